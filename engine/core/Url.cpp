// Query-string escaping, byte by byte, so that UTF-8 text passes through unchanged.
#include "engine/core/Url.h"

namespace Engine {
namespace {

bool Alphanumeric(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

std::string Url::EscapeQueryValue(std::string_view value) { return Escape(value, "-_.~"); }

std::string Url::Escape(std::string_view value, std::string_view plainMarks) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Room for the worst case, in which every byte becomes three characters.
    out.reserve(value.size() * 3);
    for (const char ch : value) {
        // Unsigned, so that a byte from 0x80 up gives a valid index into kHex: 0xE3 picks entries
        // 14 and 3 and becomes "%E3".
        const auto c = static_cast<unsigned char>(ch);
        if (Alphanumeric(c) || plainMarks.find(ch) != std::string_view::npos) out.push_back(ch);
        else if (c == ' ') out.push_back('+');
        else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0f]);
        }
    }
    return out;
}

std::optional<std::string> Url::UnescapeQueryValue(std::string_view escaped) {
    std::string out;
    out.reserve(escaped.size());
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        const char c = escaped[i];
        if (c == '+') out.push_back(' ');
        else if (c != '%') out.push_back(c);
        else {
            // Two characters must follow the "%". "%4" stops here, while "%41" goes on to 4 * 16 +
            // 1 = 65, the letter "A".
            if (i + 2 >= escaped.size()) return std::nullopt;
            const int high = HexValue(escaped[i + 1]), low = HexValue(escaped[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            out.push_back(static_cast<char>(high * 16 + low));
            // Skips the two digits; the loop's own step passes the "%".
            i += 2;
        }
    }
    return out;
}

std::optional<std::string> Url::QueryValue(std::string_view address, std::string_view key) {
    const std::size_t mark = address.find('?');
    if (mark == std::string_view::npos) return std::nullopt;
    std::string_view query = address.substr(mark + 1);
    // Cuts off the fragment. Without a "#", find gives npos and substr keeps the whole query.
    query = query.substr(0, query.find('#'));
    while (!query.empty()) {
        const std::size_t end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        const std::size_t equals = pair.find('=');
        // The key is compared as it stands in the address, still escaped, and the first match
        // decides even if its value is broken.
        if (pair.substr(0, equals) == key) {
            // A key without "=" is present but empty, which differs from an absent one.
            if (equals == std::string_view::npos) return std::string();
            return UnescapeQueryValue(pair.substr(equals + 1));
        }
        if (end == std::string_view::npos) break;
        // A trailing "&" leaves nothing here, which ends the loop.
        query.remove_prefix(end + 1);
    }
    return std::nullopt;
}

} // namespace Engine
