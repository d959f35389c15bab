/*
 * Cross-fades between the clips of an Animation and detects a clip's end by polling in Update. A
 * stored completion arms the poll: once the current clip no longer plays, the completion runs,
 * then it and the key are cleared.
 */
#include "framework/view/LegacyAnimationObserver.h"

#include "log/Debug.h"

#include "engine/animation/Animation.h"
#include "engine/core/Console.h"

namespace Client::Framework::View {

LegacyAnimationObserver::LegacyAnimationObserver() = default;

Engine::Animation* LegacyAnimationObserver::animation() {
    if (!_animation) {
        auto* found = gameObject().GetComponent<Engine::Animation>();
        if (!found) {
            Engine::Console::Report(Engine::LogLevel::Warning, "view", "'" + name() + "' has no Animation");
            return nullptr;
        }
        _animation = found->RefTo<Engine::Animation>();
    }
    return _animation.get();
}

void LegacyAnimationObserver::PlayTransition(const std::string& key, bool force) {
    if (!force && currentAnimationKey == key) return;
    // Drops the earlier clip's completion so that Update cannot report it for the new clip.
    onCompleted = nullptr;
    currentAnimationKey = key;
    if (auto* player = animation()) player->CrossFade(key);
}

void LegacyAnimationObserver::PlayTransition(const std::string& key, Callback completed, bool force) {
    // Must come first, because it clears onCompleted and would discard a completion installed
    // before it. When it ignores a repeat, the clip is not restarted, yet the new completion still
    // replaces the old one.
    PlayTransition(key, force);
    onCompleted = std::move(completed);
}

void LegacyAnimationObserver::PlayTransition(const std::string& key, KeyFrameCallback keyFrameFunction,
                                             Callback completed, bool force) {
    PlayTransition(key, force);
    keyFrameNotify = std::move(keyFrameFunction);
    onCompleted = std::move(completed);
}

void LegacyAnimationObserver::AnimationEnd() {
    Debug::Log("AnimationEnd");
    AnimationObserverBase::AnimationEnd();
}

void LegacyAnimationObserver::Update() {
    if (!onCompleted || !currentAnimationKey || currentAnimationKey->empty()) return;
    auto* player = animation();
    // Without an Animation the clip counts as ended, so the completion still runs.
    if (player && player->IsPlaying(*currentAnimationKey)) return;
    AnimationEnd();
    // Also drops what the callback itself installed by starting the next clip: that clip
    // plays on without an end report, and asking for it again is not a repeat.
    onCompleted = nullptr;
    currentAnimationKey = std::string();
}

} // namespace Client::Framework::View
