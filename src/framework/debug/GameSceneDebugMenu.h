// The debug menu of a battle scene: the default items and a button that ends the battle.
#pragma once

#include "framework/debug/DebugMenuBase.h"

namespace Client::Framework::Debugging {

class GameSceneDebugMenu : public DebugMenuBase {
public:
    void SetupDebugMenu() override;
};

} // namespace Client::Framework::Debugging
