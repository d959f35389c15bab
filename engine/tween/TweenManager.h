// The process's tweens: starts them, advances them once a frame (through TweenSystem) and
// applies the operations on all of them at once.
#pragma once

#include "engine/math/Vector.h"
#include "engine/tween/Tween.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Engine {

class GameObject;

// Names one tween without keeping it alive.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<Tween> tween) : tween_(std::move(tween)) {}

    // Ends the tween where it is, without its callback.
    void Kill();
    bool isActive() const;

private:
    std::weak_ptr<Tween> tween_;
};

class TweenManager {
public:
    static TweenManager& Shared();

    // Tweens of the object's local position / local scale to a target over duration
    // seconds of game time. Tweens started while others advance run from the next advance.
    TweenHandle MoveLocal(GameObject& target, Vector3 to, float duration, TweenOptions options = {});
    TweenHandle ScaleLocal(GameObject& target, Vector3 to, float duration, TweenOptions options = {});

    // Steps every tween, in the order they were started (so the later of two tweens of one
    // property wins), then runs the callbacks of those that reached their end.
    void Advance(float delta);

    void PauseAll();
    void PlayAll();
    // Every live tween from its beginning: start values back, delays included, running.
    void RestartAll();
    // Every live tween jumps to its end value and is removed; no callbacks run.
    void CompleteAll();
    // Drops every tween where it is (tests, shutdown).
    void KillAll();

    std::size_t count() const;

private:
    TweenHandle Add(std::shared_ptr<Tween> tween);

    std::vector<std::shared_ptr<Tween>> tweens_;
};

} // namespace Engine
