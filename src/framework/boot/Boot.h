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

    // Forgets everything the framework holds for the process, so that the next start finds
    // it as a new process would: the start-up itself, the heap, the records read once, the
    // quarter view, the clock's offset and debug time, what is reported only once, the
    // actors' ids and the debug menu's switch. The managers live in the world, which is the
    // engine's to clear, as is the store.
    static void ResetProcess();

    bool isInitialized = false;
};

} // namespace Client::Framework
