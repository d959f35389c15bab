// Characters as a reader sees them (extended grapheme clusters): a flag, a skin-toned or
// joined emoji, a keycap, a kana with its voicing mark, a Devanagari syllable's marks are
// each one character. Carets, erasing, length limits and cuts work on these.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// The byte offset where each character of the UTF-8 text starts, then the text's length.
std::vector<std::size_t> GraphemeStarts(std::string_view text);
std::size_t GraphemeCount(std::string_view text);
// Characters [from, to) of the text, clamped to it.
std::string GraphemeSlice(std::string_view text, std::size_t from, std::size_t to);

} // namespace Engine
