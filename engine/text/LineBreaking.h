// Breaking text into lines that fit a width, the way Japanese is set: a line may end
// between any two CJK characters, Latin words stay whole where they fit, and closing
// punctuation and small kana never start a line, nor opening brackets end one; a number
// keeps its counter and a closing particle ("か？") its sentence. Balanced lines end at
// phrases where they can; a one-line text too wide is cut with "…".
#pragma once

#include "engine/text/Utf8.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// The width of a run of UTF-8 text, in the same unit as the width limit.
using MeasureText = std::function<float(std::string_view)>;

// The lines of the text (UTF-8) no wider than maxWidth by the measure, breaking at "\n"
// as well. Spaces at a break stay on the line before it and are dropped. Something too wide
// to fit alone (a long word, one wide character) is cut between characters, at least one
// per line. A maxWidth of zero or less means no limit: only "\n" breaks.
// Greedy fills each line as far as it goes. Even sets lines of near the same width with no
// character alone on the last one, ending them where a reader expects: two lines split after
// a comma or full stop when one lies near enough to the middle; otherwise lines end at
// phrases (after punctuation, before an opening bracket, where hiragana turns to kanji,
// katakana or Latin, after a particle), and inside a word only when no phrase leaves the
// lines even enough. Even takes the greedy count of lines, or one more when that lets the
// lines end at phrases and the text keeps within `maxLines` (0: no limit).
enum class LineBalance { Greedy, Even };
std::vector<std::string> BreakLines(std::string_view text, float maxWidth, const MeasureText& measure,
                                    LineBalance balance = LineBalance::Greedy, int maxLines = 0);

// The text on one line no wider than maxWidth: as it is when it fits, else cut at a whole
// character (a flag, a joined emoji, a keycap, a letter with its marks stay whole) and ended
// with "…". Only its first line is kept.
std::string FitWithEllipsis(std::string_view text, float maxWidth, const MeasureText& measure);

// Whether a line may end between the two characters (code points).
bool CanBreakBetween(char32_t before, char32_t after);

// Whether a line may end before the code point at index `at` of the decoded text: the pair
// rule, and a closing particle stays with its sentence. (Callers also keep a character's
// marks and joined parts with it.)
bool CanBreakBefore(const std::vector<CodePoint>& points, std::size_t at);

} // namespace Engine
