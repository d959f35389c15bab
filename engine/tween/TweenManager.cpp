/*
 * Owns the running tweens in one list and steps them in starting order. Handles hold weak
 * references, so they turn inactive by themselves once a tween leaves the list. Ending a tween
 * only marks it; the sweep at the end of Advance removes it.
 */
#include "engine/tween/TweenManager.h"

#include "engine/core/Console.h"

#include <algorithm>
#include <exception>

namespace Engine {

void TweenHandle::Kill() {
    if (auto tween = tween_.lock()) tween->Kill();
}

bool TweenHandle::isActive() const {
    auto tween = tween_.lock();
    return tween && !tween->finished();
}

TweenManager& TweenManager::Shared() {
    static TweenManager manager;
    return manager;
}

TweenHandle TweenManager::Add(std::shared_ptr<Tween> tween) {
    // Made before the pointer is moved into the list.
    TweenHandle handle(tween);
    tweens_.push_back(std::move(tween));
    return handle;
}

TweenHandle TweenManager::MoveLocal(GameObject& target, Vector3 to, float duration, TweenOptions options) {
    return Add(std::make_shared<Tween>(target, Tween::Property::LocalPosition, to, duration, std::move(options)));
}

TweenHandle TweenManager::ScaleLocal(GameObject& target, Vector3 to, float duration, TweenOptions options) {
    return Add(std::make_shared<Tween>(target, Tween::Property::LocalScale, to, duration, std::move(options)));
}

void TweenManager::Advance(float delta) {
    // A copy: callbacks may start, kill or complete tweens while we walk.
    const auto batch = tweens_;
    // The batch shares ownership, so a tween killed by an earlier callback still exists here and
    // just reports Ended.
    for (const auto& tween : batch) {
        if (tween->Advance(delta) != Tween::Status::Reached) continue;
        auto callback = tween->TakeCallback();
        if (!callback) continue;
        try {
            // Runs before the later tweens of the batch are stepped. Exceptions stop here, so one
            // failing callback can't keep the others from advancing.
            callback();
        } catch (const std::exception& e) {
            Console::Report(LogLevel::Error, "tween", std::string("completion callback failed: ") + e.what());
        } catch (...) {
            Console::Report(LogLevel::Error, "tween", "completion callback failed");
        }
    }
    std::erase_if(tweens_, [](const auto& tween) { return tween->finished(); });
}

void TweenManager::PauseAll() {
    // Affects only tweens already in the list; ones added later start running.
    for (const auto& tween : tweens_) tween->SetPaused(true);
}

void TweenManager::PlayAll() {
    for (const auto& tween : tweens_) tween->SetPaused(false);
}

void TweenManager::RestartAll() {
    for (const auto& tween : tweens_) tween->Restart();
}

void TweenManager::CompleteAll() {
    // The list is emptied first, so count() is already 0 while the tweens write their end values.
    const auto batch = std::exchange(tweens_, {});
    for (const auto& tween : batch) tween->Complete();
}

void TweenManager::KillAll() {
    const auto batch = std::exchange(tweens_, {});
    for (const auto& tween : batch) tween->Kill();
}

// Leaves out tweens that have ended but await the next sweep.
std::size_t TweenManager::count() const {
    return static_cast<std::size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& tween) { return !tween->finished(); }));
}

} // namespace Engine
