// A weak handle to a scene object or component. It reads as empty once its target has
// been destroyed (at the end of the frame of the request), so it can never dangle.
#pragma once

#include <memory>

namespace Engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const std::shared_ptr<T>& target) : target_(target) {}
    template <class U>
    Ref(const Ref<U>& other) : target_(other.weak()) {}

    // The target, or nullptr when it is gone. Valid until the end of the current frame.
    T* get() const {
        auto alive = target_.lock();
        if (!alive || alive->destroyed()) return nullptr;
        return alive.get();
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void Reset() { target_.reset(); }
    const std::weak_ptr<T>& weak() const { return target_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }

private:
    std::weak_ptr<T> target_;
};

} // namespace Engine
