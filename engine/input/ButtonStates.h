// Per-frame state of a set of buttons or keys: which are held, which went down and which
// came up in the present frame. Used for the mouse buttons and the keyboard.
#pragma once

#include <cstdint>
#include <set>

namespace Engine {

class ButtonStates {
public:
    // Called at the start of each frame, before that frame's events: the edges of the last
    // frame are forgotten; what is held stays held.
    void BeginFrame() {
        down_.clear();
        up_.clear();
    }
    // A press of a button already held (a key repeat) is no new edge.
    void Press(std::int32_t button) {
        if (held_.insert(button).second) down_.insert(button);
    }
    // A release of a button never seen going down (held when the window got focus) is ignored.
    void Release(std::int32_t button) {
        if (held_.erase(button) > 0) up_.insert(button);
    }
    // A control took this frame's press: nobody after it sees the button go down.
    void Use(std::int32_t button) { down_.erase(button); }
    void Clear() {
        held_.clear();
        BeginFrame();
    }

    bool held(std::int32_t button) const { return held_.contains(button); }
    bool wentDown(std::int32_t button) const { return down_.contains(button); }
    bool cameUp(std::int32_t button) const { return up_.contains(button); }

private:
    std::set<std::int32_t> held_;
    std::set<std::int32_t> down_;
    std::set<std::int32_t> up_;
};

} // namespace Engine
