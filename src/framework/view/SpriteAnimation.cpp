// The animators' frame step and how each shows its frame.
#include "framework/view/SpriteAnimation.h"

#include "framework/resource/ResourceManager.h"
#include "log/Debug.h"

namespace Client::Framework::View {

using PlayType = Client::Game::Model::SpriteAnimationModel::PlayType;

// An unknown key or an empty sprite list changes nothing, so the previous motion goes on. The
// model pointer refers into animationDict, so the entry must stay there while it plays. The time
// already gathered in interval is kept and counts towards the first step.
bool SpriteAnimatorState::Begin(const std::string& key) {
    auto found = animationDict.find(key);
    if (found == animationDict.end() || found->second.spriteNameList.empty()) return false;
    currentMotionKey = key;
    currentIncrement = 1;
    currentFrame = 0;
    currentAnimationModel = &found->second;
    return true;
}

// Returns true when there is a frame to show anew. A call moves at most one frame however long spf
// is: with an interval of 0.1, an spf of 0.35 still steps once.
bool SpriteAnimatorState::Advance(float spf) {
    if (!currentAnimationModel) return false;
    interval += spf;
    if (interval < currentAnimationModel->interval) return false;
    interval = 0.0f;  // the remainder is dropped
    const int before = currentFrame;
    currentFrame += currentIncrement;
    const int count = static_cast<int>(currentAnimationModel->spriteNameList.size());
    if (currentFrame < 0 || currentFrame >= count) {
        // With three frames, Return shows 0, 1, 2, 2, 1, 0, 0, 1, and Loop goes from 2 straight to
        // 0.
        switch (currentAnimationModel->playType) {
        case PlayType::Return:
            // The end frame shows twice before the run back.
            currentIncrement = -currentIncrement;
            currentFrame = before;
            break;
        case PlayType::Loop:
            currentFrame = 0;
            break;
        case PlayType::Once:
            currentFrame = before;
            // Ends the motion: later calls stop at the first check until Begin succeeds again, and
            // currentFrame stays on the last frame.
            currentAnimationModel = nullptr;
            return false;
        }
    }
    return true;
}

void SpriteAnimation::UpdateSprite() {
    // Before a motion begins, or after a Once motion has ended, the sprite on display is left as
    // it is.
    if (!currentAnimationModel) return;
    const std::string& name = CurrentSpriteName();
    Debug::Log("spriteSheetFile:" + spriteSheetFile + "frame:" + std::to_string(currentFrame) + " / sprite:" + name);
    UpdateSprite(Resource::ResourceManager::Instance().GetSprite(spriteSheetFile, name));
}

void ImageAnimation::UpdateSprite() {
    if (!currentAnimationModel) return;
    SetImage(Resource::ResourceManager::Instance().GetSprite(spriteSheetFile, CurrentSpriteName()));
}

} // namespace Client::Framework::View
