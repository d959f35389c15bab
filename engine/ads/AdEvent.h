// An advert event: listeners that the SDK calls from its worker thread, as a phone's
// advertising SDK may. Listeners should only record what happened.
#pragma once

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace Engine::Ads {

template <class... Args>
class AdEvent {
public:
    using Listener = std::function<void(Args...)>;

    void AddListener(Listener listener) {
        std::lock_guard lock(mutex_);
        listeners_.push_back(std::move(listener));
    }
    void RemoveAllListeners() {
        std::lock_guard lock(mutex_);
        listeners_.clear();
    }
    // Calls a copy of the listeners, so that a listener may add another.
    void Raise(Args... args) const {
        std::vector<Listener> listeners;
        {
            std::lock_guard lock(mutex_);
            listeners = listeners_;
        }
        for (const auto& listener : listeners) listener(args...);
    }

private:
    mutable std::mutex mutex_;
    std::vector<Listener> listeners_;
};

} // namespace Engine::Ads
