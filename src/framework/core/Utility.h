// The game's Unix clock, a few bit and text helpers, and a checked component lookup.
#pragma once

#include "engine/scene/GameObject.h"
#include "framework/core/TypeName.h"
#include "log/Debug.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Client::Framework {

class Utility {
public:
    // Whole seconds since 1970-01-01 00:00 UTC from the engine's clock; the clock of
    // every growth, hunger, advert and save timestamp of the game.
    static std::int64_t GetUnixTime();
    // Stored instants are 32-bit entries read as unsigned seconds: every save made so far
    // reads the same, and the range lasts until 2106. A time outside it is clamped.
    static std::int32_t ToStoredTime(std::int64_t unixTime);
    static std::int64_t FromStoredTime(std::int32_t stored);
    // Whether flag and bit share a set bit.
    static bool IsBit(std::int32_t flag, std::int32_t bit) { return (flag & bit) != 0; }
    static void ClearBit(std::int32_t& flag, std::int32_t bit) { flag &= ~bit; }
    // Turns every "¥n" (yen sign, lowercase n) of the master texts into a line feed.
    static std::string ConvertString(std::string_view str);

    // The component of type T on the object, or nullptr; a missing one is reported (in a
    // development build) and breaks, as an assertion does.
    template <class T>
    static T* GetSafeComponent(Engine::GameObject* obj) {
        T* found = obj ? obj->GetComponent<T>() : nullptr;
        if (!found) {
            Debug::LogError("Expected to find component of type " + FullTypeName<T>() + " but found none", obj);
            if (Debug::isDebugBuild()) Debug::Break();
        }
        return found;
    }
};

} // namespace Client::Framework
