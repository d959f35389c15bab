/*
 * Each function builds its do-nothing callback on first use and returns a reference to that one
 * instance ever after.
 */
#include "framework/view/NoCallbacks.h"

namespace Client::Framework::View {

const std::function<void(const std::string&)>& NoKeyFrame() {
    static const std::function<void(const std::string&)> nothing = [](const std::string&) {};
    return nothing;
}

const std::function<void()>& NoCompletion() {
    static const std::function<void()> nothing = [] {};
    return nothing;
}

} // namespace Client::Framework::View
