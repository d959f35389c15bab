#include "framework/debug/DebugLogWindow.h"

namespace Client::Framework::Debugging {

void DebugLogWindow::Log(const std::string& msg) {
    logMsg.push_back(msg);
    while (static_cast<int>(logMsg.size()) > lineCount) logMsg.pop_front();
}

void DebugLogWindow::Initialize() { SceneSingleton<DebugLogWindow>::Initialize(); }

} // namespace Client::Framework::Debugging
