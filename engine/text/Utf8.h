// Reading UTF-8 strictly: overlong forms, surrogates, code points past U+10FFFF and broken
// sequences are not text. Display shows each of them as U+FFFD; storage refuses them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// A code point of UTF-8 text with its byte offset and length; each byte that starts no
// well-formed sequence reads as U+FFFD (valid == false) and the next byte is read afresh.
struct CodePoint {
    char32_t value;
    std::size_t offset;
    std::size_t length;
    bool valid = true;
};
std::vector<CodePoint> DecodeUtf8(std::string_view text);

// Whether every byte of the text belongs to a well-formed UTF-8 sequence.
bool IsValidUtf8(std::string_view text);
// The text with each malformed sequence replaced by U+FFFD; valid text comes back as it was.
std::string ValidUtf8(std::string_view text);
// The UTF-8 bytes of one code point; U+FFFD for a surrogate or a value past U+10FFFF.
std::string EncodeUtf8(char32_t value);

} // namespace Engine
