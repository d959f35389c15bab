/*
 * Keeps one list of all awakened players, steps the active ones in the order they woke, and sends
 * the events a step has crossed. Receivers run inside a step and may change playback, so
 * SendEvents looks for such changes after each event.
 */
#include "engine/animation/AnimationPlayer.h"

#include "engine/core/Console.h"
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <exception>
#include <fmt/format.h>
#include <memory>

namespace Engine {
namespace {

std::vector<std::weak_ptr<AnimationPlayer>>& Players() {
    // Weak pointers, so that being listed does not keep a player alive.
    static std::vector<std::weak_ptr<AnimationPlayer>> players;
    return players;
}

} // namespace

void AnimationPlayer::Awake() {
    Players().push_back(std::static_pointer_cast<AnimationPlayer>(shared_from_this()));
}

void AnimationPlayer::StepAll(float deltaTime) {
    auto& players = Players();
    std::erase_if(players, [](const auto& weak) {
        auto player = weak.lock();
        return !player || player->destroyed();
    });
    // A step can wake new players, which append to the list and may reallocate it. Hence the fixed
    // count and the indexing instead of iterators.
    const std::size_t count = players.size();
    for (std::size_t i = 0; i < count; ++i) {
        auto player = players[i].lock();
        if (!player || player->destroyRequested() || !player->isActiveAndEnabled()) continue;
        try {
            player->Step(deltaTime);
        } catch (const std::exception& e) {
            Console::Report(LogLevel::Error, "animation", fmt::format("step of '{}' failed: {}", player->name(), e.what()));
        }
    }
}

AnimationPlayer::SendResult AnimationPlayer::SendEvents(const std::vector<CrossedEvent>& crossed,
                                                        std::uint64_t generation) {
    GameObject& object = gameObject();
    for (const auto& entry : crossed) {
        SendAnimationEvent(object, *entry.event);
        // Tested first: a receiver that both replaces the playback and hides the object counts as
        // Replaced, so the caller leaves the new playback alone.
        if (generation_ != generation) return {Outcome::Replaced, entry.at};
        if (destroyRequested() || !object.activeInHierarchy()) return {Outcome::Interrupted, entry.at};
    }
    return {};
}

} // namespace Engine
