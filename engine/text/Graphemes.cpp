// ICU's character break iterator over the UTF-8 bytes themselves, so its boundaries are byte
// offsets. One iterator per thread: making one loads the rules.
#include "engine/text/Graphemes.h"

#include "engine/core/Console.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <algorithm>
#include <memory>

namespace Engine {
namespace {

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

// Without ICU's rules: code points, which at least never cut a byte sequence.
std::vector<std::size_t> CodePointStarts(std::string_view text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    starts.push_back(text.size());
    return starts;
}

} // namespace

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

std::size_t GraphemeCount(std::string_view text) { return GraphemeStarts(text).size() - 1; }

std::string GraphemeSlice(std::string_view text, std::size_t from, std::size_t to) {
    const std::vector<std::size_t> starts = GraphemeStarts(text);
    const std::size_t count = starts.size() - 1;
    from = std::min(from, count);
    to = std::clamp(to, from, count);
    return std::string(text.substr(starts[from], starts[to] - starts[from]));
}

} // namespace Engine
