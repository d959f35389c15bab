// The main scene's debug menu: the shared items and two trial text fields.
#pragma once

#include "framework/debug/CommonSceneDebug.h"

namespace Client::Framework::Debugging {

class MainSceneDebug : public CommonSceneDebug {
public:
    void SetupDebugMenu() override;
};

} // namespace Client::Framework::Debugging
