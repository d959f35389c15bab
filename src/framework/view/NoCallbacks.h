// The do-nothing callbacks that observers and dialogs start with.
#pragma once

#include <functional>
#include <string>

namespace Client::Framework::View {

const std::function<void(const std::string&)>& NoKeyFrame();
const std::function<void()>& NoCompletion();

} // namespace Client::Framework::View
