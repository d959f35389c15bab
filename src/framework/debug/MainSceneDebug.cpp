// The main scene's debug menu items.
#include "framework/debug/MainSceneDebug.h"

namespace Client::Framework::Debugging {

void MainSceneDebug::SetupDebugMenu() {
    CommonSceneDebug::SetupDebugMenu();
    // Trial fields: what is typed reaches a handler that does nothing with it yet.
    AddInputField("hoge1", [](const std::string&) {});
    AddInputField("hoge2", [](const std::string&) {});
}

} // namespace Client::Framework::Debugging
