/*
 * Reads the engine's clock, packs times into 32 bits and back, and rewrites line-break marks in
 * text.
 */
#include "framework/core/Utility.h"

#include "engine/core/Clock.h"

#include <algorithm>
#include <limits>

namespace Client::Framework {

std::int64_t Utility::GetUnixTime() { return Engine::Clock::Main().UnixSeconds(); }

std::int32_t Utility::ToStoredTime(std::int64_t unixTime) {
    // Past 2147483647 the stored entry turns negative: 2147483648 is kept as -2147483648, and the
    // unsigned cast in FromStoredTime restores it.
    const auto seconds = static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(unixTime, 0, std::numeric_limits<std::uint32_t>::max()));
    return static_cast<std::int32_t>(seconds);
}

std::int64_t Utility::FromStoredTime(std::int32_t stored) { return static_cast<std::uint32_t>(stored); }

std::string Utility::ConvertString(std::string_view str) {
    static constexpr std::string_view kYenN = "\xC2\xA5n";  // U+00A5 in UTF-8, then 'n'
    std::string result;
    result.reserve(str.size());
    for (std::size_t at = 0; at < str.size();) {
        // substr shortens near the end, so a cut-off mark does not match and its bytes are copied
        // unchanged.
        if (str.substr(at, kYenN.size()) == kYenN) {
            result.push_back('\n');
            at += kYenN.size();
        } else {
            result.push_back(str[at++]);
        }
    }
    return result;
}

} // namespace Client::Framework
