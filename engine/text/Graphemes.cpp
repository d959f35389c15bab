// ICU's character break iterator over the UTF-8 bytes themselves, so its boundaries are byte
// offsets. One iterator per thread: making one loads the rules. In a page the browser's own
// Intl.Segmenter gives the same boundaries without shipping ICU's data.
#include "engine/text/Graphemes.h"

#include "engine/core/Console.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <unicode/brkiter.h>
#include <unicode/utext.h>
#endif

#include <algorithm>
#include <memory>

namespace Engine {
namespace {

#ifdef __EMSCRIPTEN__
// Writes the byte offset where each character starts, then the length, into `out` (room for
// length + 1); the count written, or -1 without Intl.Segmenter.
EM_JS(int, mimbleton_grapheme_starts, (const char* text, int length, int* out), {
    if (typeof Intl === 'undefined' || !Intl.Segmenter) return -1;
    const string = new TextDecoder().decode(HEAPU8.subarray(text, text + length));
    const encoder = new TextEncoder();
    let count = 0, offset = 0, last = 0;
    for (const part of new Intl.Segmenter(undefined, {granularity: 'grapheme'}).segment(string)) {
        offset += encoder.encode(string.slice(last, part.index)).length;
        last = part.index;
        HEAP32[(out >> 2) + count++] = offset;
    }
    HEAP32[(out >> 2) + count++] = length;
    return count;
});
#else
icu::BreakIterator* CharacterIterator() {
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) {
            Console::Report(LogLevel::Error, "text", std::string("no character break rules: ") + u_errorName(status));
            made.reset();
        }
        return made;
    }();
    return iterator.get();
}
#endif

// Without ICU's rules: code points, which at least never cut a byte sequence.
std::vector<std::size_t> CodePointStarts(std::string_view text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    starts.push_back(text.size());
    return starts;
}

} // namespace

#ifdef __EMSCRIPTEN__
std::vector<std::size_t> GraphemeStarts(std::string_view text) {
    if (text.empty()) return {0};
    std::vector<int> out(text.size() + 1);
    const int count = mimbleton_grapheme_starts(text.data(), static_cast<int>(text.size()), out.data());
    // Bytes the decoder had to replace would shift the offsets: code points then.
    if (count < 2 || out[static_cast<std::size_t>(count) - 1] != static_cast<int>(text.size())) return CodePointStarts(text);
    return std::vector<std::size_t>(out.begin(), out.begin() + count);
}
#else
std::vector<std::size_t> GraphemeStarts(std::string_view text) {
    if (text.empty()) return {0};
    icu::BreakIterator* iterator = CharacterIterator();
    if (!iterator) return CodePointStarts(text);
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    if (U_FAILURE(status)) return CodePointStarts(text);
    iterator->setText(utext, status);
    std::vector<std::size_t> starts;
    if (U_SUCCESS(status)) {
        for (int32_t at = iterator->first(); at != icu::BreakIterator::DONE; at = iterator->next())
            starts.push_back(static_cast<std::size_t>(at));
    }
    // The iterator keeps no pointer into a closed text.
    iterator->setText(icu::UnicodeString());
    utext_close(utext);
    if (U_FAILURE(status) || starts.empty() || starts.back() != text.size()) return CodePointStarts(text);
    return starts;
}
#endif

std::size_t GraphemeCount(std::string_view text) { return GraphemeStarts(text).size() - 1; }

std::string GraphemeSlice(std::string_view text, std::size_t from, std::size_t to) {
    const std::vector<std::size_t> starts = GraphemeStarts(text);
    const std::size_t count = starts.size() - 1;
    from = std::min(from, count);
    to = std::clamp(to, from, count);
    return std::string(text.substr(starts[from], starts[to] - starts[from]));
}

} // namespace Engine
