// The debug menu every scene of the game shares: close, clear the saved data, and show or
// hide the log window.
#pragma once

#include "framework/debug/DebugMenuBase.h"

namespace Client::Framework::Debugging {

class CommonSceneDebug : public DebugMenuBase {
public:
    void SetupDebugMenu() override;

    // Deletes every entry of the platform store at once, durably (the save store's checks
    // go with them), empties the key-to-object cache, closes the menu and loads the scene
    // again, so that nothing still in memory writes the old game back.
    void SaveClear();
};

} // namespace Client::Framework::Debugging
