// The strict decoder: the second byte's range depends on the lead byte, which is what rules
// out overlong forms (C0, C1, E0 80..9F, F0 80..8F), surrogates (ED A0..BF) and values past
// U+10FFFF (F4 90.., F5..FF).
#include "engine/text/Utf8.h"

namespace Engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

struct Lead {
    std::size_t length;   // 0: never starts a sequence
    unsigned char low;    // the second byte's range
    unsigned char high;
};

// E0, ED, F0 and F4 have narrower second bytes than their neighbours. ED must be tested before the
// range E1 to EF that contains it. Continuation bytes 80 to BF fall through to length 0.
Lead LeadOf(unsigned char b) {
    if (b < 0x80) return {1, 0, 0};
    if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
    if (b == 0xE0) return {3, 0xA0, 0xBF};
    if (b == 0xED) return {3, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
    if (b == 0xF0) return {4, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
    if (b == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

} // namespace

// The points cover the text without gaps, in order, each with its byte offset and length, so
// callers can cut the original text by them. There is at most one point per byte, which is what
// the reservation counts on.
std::vector<CodePoint> DecodeUtf8(std::string_view text) {
    std::vector<CodePoint> points;
    points.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const Lead form = LeadOf(lead);
        if (form.length == 1) {
            points.push_back({lead, i, 1});
            ++i;
            continue;
        }
        std::size_t taken = 1;
        char32_t value = form.length == 2 ? lead & 0x1Fu : form.length == 3 ? lead & 0x0Fu : lead & 0x07u;
        while (form.length > 0 && taken < form.length && i + taken < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + taken]);
            const unsigned char low = taken == 1 ? form.low : 0x80, high = taken == 1 ? form.high : 0xBF;
            if (next < low || next > high) break;
            // Each continuation byte adds six bits: E3 81 82 starts as 3, becomes C1 and ends as
            // 3042. A sequence cut short by the end of the text leaves `taken` below the length
            // and counts as broken.
            value = (value << 6) | (next & 0x3Fu);
            ++taken;
        }
        // A broken sequence costs its lead byte alone: the bytes after it are read afresh.
        if (form.length > 0 && taken == form.length) {
            points.push_back({value, i, taken});
            i += taken;
        } else {
            // E3 81 41 gives three points: a replacement for E3, another for the stray 81, then
            // the letter A.
            points.push_back({kReplacement, i, 1, false});
            ++i;
        }
    }
    return points;
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        // Four bytes are enough for the longest sequence, and at least one is left, so front()
        // exists. ASCII is skipped above to spare it a vector per byte.
        const CodePoint first = DecodeUtf8(text.substr(i, 4)).front();
        if (!first.valid) return false;
        i += first.length;
    }
    return true;
}

std::string ValidUtf8(std::string_view text) {
    if (IsValidUtf8(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    for (const CodePoint& point : DecodeUtf8(text)) {
        // A broken byte grows to the three bytes of U+FFFD, one for each such byte.
        if (point.valid) out.append(text.substr(point.offset, point.length));
        else out += EncodeUtf8(kReplacement);
    }
    return out;
}

std::string EncodeUtf8(char32_t c) {
    // Surrogates and values past the last code point are replaced first, so the result is always
    // valid UTF-8.
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = kReplacement;
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // U+1F600 becomes F0 9F 98 80: the top three bits are 0, then come 1F, 18 and 0 in groups
        // of six.
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

} // namespace Engine
