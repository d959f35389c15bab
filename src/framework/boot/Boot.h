// The one-time start-up of the application, run by every scene's start hook: the first
// call brings up the framework's managers and then the game's own services; later calls
// do nothing.
#pragma once

#include "framework/core/Singletons.h"

#include <functional>

namespace Client::Framework {

class Boot : public Singleton<Boot> {
public:
    using GameInitializeFunction = std::function<void()>;

    // An empty function is skipped.
    void Initialize(const GameInitializeFunction& gameInitialize);

    bool isInitialized = false;
};

} // namespace Client::Framework
