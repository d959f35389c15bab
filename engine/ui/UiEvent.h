// A list of callbacks a UI control calls when something happens to it (a click, a new
// value). Listeners added or removed while it fires take effect from the next time.
#pragma once

#include <functional>
#include <vector>

namespace Engine {

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    void AddListener(Listener listener) {
        if (listener) listeners_.push_back(std::move(listener));
    }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        const auto listeners = listeners_;
        for (const auto& listener : listeners) listener(args...);
    }

private:
    std::vector<Listener> listeners_;
};

} // namespace Engine
