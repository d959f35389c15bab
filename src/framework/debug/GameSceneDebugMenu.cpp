// The battle scene's debug menu items.
#include "framework/debug/GameSceneDebugMenu.h"

namespace Client::Framework::Debugging {

void GameSceneDebugMenu::SetupDebugMenu() {
    DebugMenuBase::SetupDebugMenu();
    AddLabel("バトルメニュー");
    // There is no battle in this game: winning only closes the menu.
    AddButton("Win", [this] { SwitchDebugWindow(false); });
}

} // namespace Client::Framework::Debugging
