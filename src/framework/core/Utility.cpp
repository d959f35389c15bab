#include "framework/core/Utility.h"

#include "engine/core/Clock.h"

namespace Client::Framework {

std::int64_t Utility::GetUnixTime() { return Engine::Clock::Main().UnixSeconds(); }

std::string Utility::ConvertString(std::string_view str) {
    static constexpr std::string_view kYenN = "\xC2\xA5n";  // U+00A5 in UTF-8, then 'n'
    std::string result;
    result.reserve(str.size());
    for (std::size_t at = 0; at < str.size();) {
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
