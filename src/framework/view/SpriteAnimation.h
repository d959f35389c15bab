// Frame-by-frame animators that flip through named images of a sprite sheet: one on a world
// sprite (a map cell's view) and one on a UI image. Their owner steps them each frame.
#pragma once

#include "framework/core/RectTransformBehaviour.h"
#include "framework/view/SpriteAnimationModel.h"
#include "framework/view/SpriteSheetBehaviour.h"

#include <functional>
#include <map>
#include <string>

namespace Client::Framework::View {

// What both animators keep: the playing animation and where it is.
class SpriteAnimatorState {
public:
    using Model = Client::Game::Model::SpriteAnimationModel;

    std::string currentMotionKey;
    float interval = 0.0f;  // seconds since the last frame change
    int currentIncrement = 1;
    int currentFrame = 0;
    std::map<std::string, Model> animationDict;
    const Model* currentAnimationModel = nullptr;

    // The first registration of a key stays.
    void SetAnimation(const std::string& key, const Model& motion) { animationDict.try_emplace(key, motion); }
    // False (nothing changed) for an unknown key or an empty animation.
    bool Begin(const std::string& key);
    // True when the frame changed and the image must be shown again.
    bool Advance(float spf);
    const std::string& CurrentSpriteName() const { return currentAnimationModel->spriteNameList[currentFrame]; }
};

// On the framework's sheet view, which the game's map cells (TiledView) share, so that the
// framework needs no game type.
class SpriteAnimation : public SpriteSheetBehaviour, public SpriteAnimatorState {
public:
    using SpriteSheetBehaviour::UpdateSprite;

    void Play(const std::string& key) {
        if (Begin(key)) UpdateSprite();
    }
    void OnUpdate(float spf) {
        if (Advance(spf)) UpdateSprite();
    }
    void UpdateSprite();
};

class ImageAnimation : public UIImageBehaviour, public SpriteAnimatorState {
public:
    void SetSpriteSheetFile(const std::string& file) { spriteSheetFile = file; }
    void Play(const std::string& key) {
        if (Begin(key)) UpdateSprite();
    }
    // The callbacks are accepted and never called, as the animation ends silently.
    void Play(const std::string& key, const std::function<void()>& /*onCompleted*/) { Play(key); }
    void Play(const std::string& key, const std::function<void()>& /*onKeyFrame*/,
              const std::function<void()>& /*onCompleted*/) {
        Play(key);
    }
    void OnUpdate(float spf) {
        if (Advance(spf)) UpdateSprite();
    }
    void UpdateSprite();

    std::string spriteSheetFile;
};

} // namespace Client::Framework::View
