#include "engine/text/LineBreaking.h"

#include "engine/text/Graphemes.h"

#include <algorithm>
#include <array>

namespace Engine {
namespace {

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t'; }

bool IsCjk(char32_t c) {
    struct Range {
        char32_t first, last;
    };
    static constexpr std::array<Range, 12> kRanges{{
        {0x1100, 0x11FF},    // Hangul jamo
        {0x2E80, 0x2FFF},    // CJK radicals, ideographic description
        {0x3000, 0x303F},    // CJK symbols and punctuation
        {0x3040, 0x30FF},    // hiragana, katakana
        {0x3100, 0x33FF},    // bopomofo, compatibility jamo, kanbun, enclosed, compatibility
        {0x3400, 0x4DBF},    // ideographs, extension A
        {0x4E00, 0x9FFF},    // unified ideographs
        {0xAC00, 0xD7AF},    // Hangul syllables
        {0xF900, 0xFAFF},    // compatibility ideographs
        {0xFE30, 0xFE4F},    // CJK compatibility forms
        {0xFF00, 0xFFEF},    // full-width and half-width forms
        {0x20000, 0x3FFFF},  // supplementary ideographs
    }};
    return std::any_of(kRanges.begin(), kRanges.end(), [c](Range r) { return c >= r.first && c <= r.last; });
}

constexpr std::u32string_view kNoLineStart =
    U")]},.!?:;"
    U"\u3000、。，．！？：；」』）〕】〉》］｝〙〗〟’”…‥ー・ゝゞヽヾ々"
    U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ"
    U"｡｣､･ｧｨｩｪｫｬｭｮｯｰ）］｝｠";
constexpr std::u32string_view kNoLineEnd = U"([{「『（〔【〈《［｛〘〖〝‘“｢";

// Particles that close a sentence ("ですか？", "ですね。"): they stay on the line of the
// sentence when closing punctuation follows them.
constexpr std::u32string_view kClosingParticles = U"かねよなわぞぜさの";
constexpr std::u32string_view kSentenceEnd = U"？！。?!.";

// Which decoded code points start a character (a grapheme cluster): nothing breaks or cuts
// inside one, a flag or a kana and its voicing mark.
std::vector<bool> CharacterStarts(std::string_view text, const std::vector<CodePoint>& points) {
    std::vector<bool> starts(points.size(), false);
    std::size_t next = 0;
    const std::vector<std::size_t> offsets = GraphemeStarts(text);
    for (std::size_t i = 0; i < points.size(); ++i) {
        while (next < offsets.size() && offsets[next] < points[i].offset) ++next;
        starts[i] = next < offsets.size() && offsets[next] == points[i].offset;
    }
    return starts;
}

// The code points and where a line may end before each.
struct Opportunities {
    explicit Opportunities(std::string_view text) : points(DecodeUtf8(text)), starts(CharacterStarts(text, points)) {}
    bool Before(std::size_t at) const { return at < points.size() && starts[at] && CanBreakBefore(points, at); }
    std::vector<CodePoint> points;
    std::vector<bool> starts;
};

bool NoLineStart(char32_t c) { return kNoLineStart.find(c) != std::u32string_view::npos; }
bool IsDigit(char32_t c) { return (c >= U'0' && c <= U'9') || (c >= U'０' && c <= U'９'); }
bool NoLineEnd(char32_t c) { return kNoLineEnd.find(c) != std::u32string_view::npos; }

std::string_view TrimRight(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Fills lines from one paragraph (no "\n" in it), greedily, unit by unit: a unit runs from
// one break opportunity to the next.
class ParagraphBreaker {
public:
    ParagraphBreaker(std::string_view paragraph, float maxWidth, const MeasureText& measure,
                     std::vector<std::string>& lines)
        : text_(paragraph), maxWidth_(maxWidth), measure_(measure), lines_(lines) {}

    void Run() {
        const Opportunities breaks(text_);
        const std::vector<CodePoint>& points = breaks.points;
        std::size_t unitStart = 0;
        for (std::size_t i = 1; i <= points.size(); ++i) {
            if (i < points.size() && !breaks.Before(i)) continue;
            AddUnit(breaks, unitStart, i);
            unitStart = i;
        }
        lines_.emplace_back(TrimRight(text_.substr(lineStart_, lineEnd_ - lineStart_)));
    }
    // Whether something had to be cut between characters that may not break.
    bool cut() const { return cut_; }

private:
    bool Fits(std::size_t end) const {
        return measure_(TrimRight(text_.substr(lineStart_, end - lineStart_))) <= maxWidth_;
    }
    bool LineEmpty() const { return lineEnd_ == lineStart_; }
    void EndLine(std::size_t nextStart) {
        lines_.emplace_back(TrimRight(text_.substr(lineStart_, lineEnd_ - lineStart_)));
        lineStart_ = lineEnd_ = nextStart;
    }

    // Code points [first, last) as one unit.
    void AddUnit(const Opportunities& breaks, std::size_t first, std::size_t last) {
        const std::vector<CodePoint>& points = breaks.points;
        const std::size_t end = last < points.size() ? points[last].offset : text_.size();
        if (Fits(end)) {
            lineEnd_ = end;
            return;
        }
        if (!LineEmpty()) EndLine(points[first].offset);
        if (Fits(end)) {
            lineEnd_ = end;
            return;
        }
        AddCharacters(breaks, first, last);
    }

    // A unit too wide for a line of its own, cut between characters. A character that may
    // not start a line takes the one before it down with it.
    void AddCharacters(const Opportunities& breaks, std::size_t first, std::size_t last) {
        const std::vector<CodePoint>& points = breaks.points;
        std::size_t previous = first;  // where the character before this one starts
        for (std::size_t i = first; i < last;) {
            std::size_t next = i + 1;
            while (next < last && !breaks.starts[next]) ++next;
            const std::size_t end = next < points.size() ? points[next].offset : text_.size();
            if (!LineEmpty() && !IsSpace(points[i].value) && !Fits(end)) {
                const bool takePrevious = NoLineStart(points[i].value) && i > first && points[previous].offset > lineStart_;
                const std::size_t cut = takePrevious ? points[previous].offset : points[i].offset;
                lineEnd_ = cut;
                EndLine(cut);
                cut_ = true;
            }
            lineEnd_ = end;
            previous = i;
            i = next;
        }
    }

    std::string_view text_;
    float maxWidth_;
    const MeasureText& measure_;
    std::vector<std::string>& lines_;
    std::size_t lineStart_ = 0;
    std::size_t lineEnd_ = 0;
    bool cut_ = false;
};

// Two lines read best split after a comma or a full stop, when that leaves the shorter one
// at least a quarter of the whole: the split nearest the middle, or none.
std::vector<std::string> SplitAtPunctuation(std::string_view paragraph, float maxWidth, const MeasureText& measure) {
    constexpr std::u32string_view kPauses = U"、。，．！？!?,";
    const Opportunities breaks(paragraph);
    const std::vector<CodePoint>& points = breaks.points;
    const float whole = measure(paragraph);
    std::vector<std::string> best;
    float bestLonger = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i) {
        std::size_t pause = i - 1;
        while (pause > 0 && IsSpace(points[pause].value)) --pause;
        if (kPauses.find(points[pause].value) == std::u32string_view::npos || !breaks.Before(i)) continue;
        const std::string_view first = TrimRight(paragraph.substr(0, points[i].offset));
        const std::string_view second = paragraph.substr(points[i].offset);
        const float a = measure(first), b = measure(second);
        if (std::max(a, b) > maxWidth || std::min(a, b) * 4 < whole) continue;
        if (best.empty() || std::max(a, b) < bestLonger) {
            best = {std::string(first), std::string(second)};
            bestLonger = std::max(a, b);
        }
    }
    return best;
}

bool IsHiragana(char32_t c) { return c >= 0x3041 && c <= 0x309F; }
bool IsKatakana(char32_t c) { return (c >= 0x30A0 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F); }
bool IsKanji(char32_t c) {
    return c == U'々' || c == U'〆' || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}
bool IsLatin(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'ａ' && c <= U'ｚ') || (c >= U'Ａ' && c <= U'Ｚ') ||
           IsDigit(c);
}
// A word of its own script: kanji, katakana, Latin letters or digits.
bool IsWordScript(char32_t c) { return IsKanji(c) || IsKatakana(c) || IsLatin(c); }
// 1 kanji, 2 katakana, 3 Latin and digits, 0 anything else.
int ScriptOf(char32_t c) { return IsKanji(c) ? 1 : IsKatakana(c) ? 2 : IsLatin(c) ? 3 : 0; }

constexpr std::u32string_view kPhraseEnds = U"、。，．！？!?,…‥」』）〕】〉》］｝〙〗〟’”)]}｣､｡";
constexpr std::u32string_view kOpening = U"「『（〔【〈《［｛〘〖〝‘“｢([{";
// Particles that end a phrase after a word of kanji or katakana ("リスが", "名前を", "本当に").
constexpr std::u32string_view kParticles = U"がをにはでとへもやの";
// After "て" a new verb or phrase begins ("すかせて｜どこかに", "行って｜しまいました"), unless
// the verb goes on ("している", "していた") or a closing particle follows.
constexpr std::u32string_view kAfterTeGoesOn = U"いるたねよなんぁぃぅぇぉっゃゅょ";
// What "の" runs on into ("なのに", "ので", "のか").
constexpr std::u32string_view kAfterNoGoesOn = U"にでかよねだうんはがぁぃぅぇぉっゃゅょ";

bool In(std::u32string_view set, char32_t c) { return set.find(c) != std::u32string_view::npos; }

// How well a line reads when it ends before `at` (a break opportunity): at the end of a
// sentence or clause, after a particle, between two words of different scripts, or only
// between two characters of a word.
enum class BreakQuality { Phrase, Particle, Word, Character };

BreakQuality QualityOfBreak(const std::vector<CodePoint>& points, std::size_t at) {
    if (at == 0 || at >= points.size()) return BreakQuality::Phrase;  // the paragraph's own ends
    const char32_t before = points[at - 1].value, after = points[at].value;
    const char32_t next = at + 1 < points.size() ? points[at + 1].value : U'\0';
    const char32_t earlier = at >= 2 ? points[at - 2].value : U'\0';
    if (In(kPhraseEnds, before) || In(kOpening, after)) return BreakQuality::Phrase;
    if (IsSpace(before)) return BreakQuality::Word;
    // "お" and "ご" before kanji are part of its word ("お腹", "ご飯").
    const bool prefix = (after == U'お' || after == U'ご') && IsKanji(next);
    if (IsHiragana(before) && prefix) return BreakQuality::Word;
    if ((before == U'お' || before == U'ご') && IsKanji(after)) return BreakQuality::Character;
    if (In(kParticles, before) && before != U'の' && IsWordScript(earlier)) return BreakQuality::Particle;
    if (before == U'を' || before == U'へ') return BreakQuality::Particle;
    // "この", "その", "あの", "どの" lead into the words after them ("このまま").
    const bool demonstrative = (earlier == U'こ' || earlier == U'そ' || earlier == U'あ' || earlier == U'ど') &&
                               (at < 3 || !IsHiragana(points[at - 3].value));
    if (before == U'の' && at >= 2 && !demonstrative && !In(kAfterNoGoesOn, after)) return BreakQuality::Particle;
    if (before == U'て' && IsHiragana(after) && !In(kAfterTeGoesOn, after)) return BreakQuality::Particle;
    if (IsHiragana(before) && IsWordScript(after)) return BreakQuality::Word;
    // Kanji, katakana and Latin next to each other are words of their own ("リス全員", "10cm仲間").
    const int scriptBefore = ScriptOf(before), scriptAfter = ScriptOf(after);
    if (scriptBefore > 0 && scriptAfter > 0 && scriptBefore != scriptAfter) return BreakQuality::Word;
    return BreakQuality::Character;
}

// Sets the paragraph in `lineCount` lines or one more (when `extraLine`), choosing among the break
// opportunities the setting that reads best: lines ending at phrases, then between words, a
// break inside a word only where nothing else fits, and lines near the same width with no
// character left alone on the last one. Empty when a piece between two opportunities is
// wider than a line.
std::vector<std::string> BreakAtPhrases(std::string_view paragraph, float maxWidth, const MeasureText& measure,
                                        std::size_t lineCount, bool extraLine) {
    // Costs in squared fractions of the width from the mean line: a break inside a word weighs
    // about as much as two lines a full width apart, so it is taken only where the phrases
    // would leave the lines very uneven.
    constexpr float kParticleBreak = 0.05f, kWordBreak = 0.1f, kCharacterBreak = 0.6f, kExtraLine = 0.3f;
    constexpr float kLoneCharacter = 1.0f;
    constexpr float kBalance = 1.0f;
    const Opportunities breaks(paragraph);
    const std::vector<CodePoint>& points = breaks.points;
    std::vector<std::size_t> stops{0};  // code point indexes a line may start at
    for (std::size_t i = 1; i < points.size(); ++i)
        if (breaks.Before(i)) stops.push_back(i);
    stops.push_back(points.size());
    const std::size_t count = stops.size();
    auto offset = [&](std::size_t stop) { return stops[stop] < points.size() ? points[stops[stop]].offset : paragraph.size(); };
    auto lineText = [&](std::size_t from, std::size_t to) {
        return TrimRight(paragraph.substr(offset(from), offset(to) - offset(from)));
    };
    // Widths of the lines that fit, from each stop to each later one.
    std::vector<std::vector<float>> width(count);
    for (std::size_t from = 0; from + 1 < count; ++from)
        for (std::size_t to = from + 1; to < count; ++to) {
            const float w = measure(lineText(from, to));
            if (w > maxWidth) break;
            width[from].push_back(w);
        }
    auto fits = [&](std::size_t from, std::size_t to) { return to - from <= width[from].size(); };
    auto widthOf = [&](std::size_t from, std::size_t to) { return width[from][to - from - 1]; };
    const float whole = measure(paragraph);
    std::vector<std::string> best;
    float bestCost = 0.0f;
    for (std::size_t lines = lineCount; lines <= lineCount + (extraLine ? 1 : 0); ++lines) {
        const float target = whole / static_cast<float>(lines);
        constexpr float kNone = 1e30f;
        // cost[n][s]: the best n lines ending at stop s; from[n][s] the stop its last line starts at.
        std::vector<std::vector<float>> cost(lines + 1, std::vector<float>(count, kNone));
        std::vector<std::vector<std::size_t>> from(lines + 1, std::vector<std::size_t>(count, 0));
        cost[0][0] = 0.0f;
        for (std::size_t n = 1; n <= lines; ++n)
            for (std::size_t end = 1; end < count; ++end) {
                // The last line ends the paragraph, and only the last one does.
                if ((n == lines) != (end == count - 1)) continue;
                for (std::size_t start = 0; start < end; ++start) {
                    if (cost[n - 1][start] >= kNone || !fits(start, end)) continue;
                    const float slack = (widthOf(start, end) - target) / maxWidth;
                    float c = cost[n - 1][start] + kBalance * slack * slack;
                    if (n < lines) {
                        const BreakQuality quality = QualityOfBreak(points, stops[end]);
                        c += quality == BreakQuality::Phrase     ? 0.0f
                             : quality == BreakQuality::Particle ? kParticleBreak
                             : quality == BreakQuality::Word     ? kWordBreak
                                                                 : kCharacterBreak;
                    } else {
                        if (stops[end] - stops[start] == 1 && lines > 1) c += kLoneCharacter;
                        c += 1e-4f * widthOf(start, end) / maxWidth;  // a tie goes to the longer first lines
                    }
                    if (c < cost[n][end]) {
                        cost[n][end] = c;
                        from[n][end] = start;
                    }
                }
            }
        float total = cost[lines][count - 1];
        if (total >= kNone) continue;
        total += kExtraLine * static_cast<float>(lines - lineCount);
        if (!best.empty() && total >= bestCost) continue;
        best.assign(lines, {});
        std::size_t end = count - 1;
        for (std::size_t n = lines; n > 0; --n) {
            const std::size_t start = from[n][end];
            best[n - 1] = std::string(lineText(start, end));
            end = start;
        }
        bestCost = total;
    }
    return best;
}

// Two lines split at a comma or full stop near the middle; else lines ending at phrases;
// else, when a word has to be cut anyway, the narrowest width that sets the paragraph in as
// many lines as the full width does, found by halving (the widest greedy line bounds it).
// `spare`: how many lines the paragraph may take at most (below zero: no limit).
void BreakEvenly(std::string_view paragraph, float maxWidth, const MeasureText& measure, int spare,
                 std::vector<std::string>& lines) {
    std::vector<std::string> best;
    ParagraphBreaker greedy(paragraph, maxWidth, measure, best);
    greedy.Run();
    if (best.size() == 2) {
        if (auto pause = SplitAtPunctuation(paragraph, maxWidth, measure); !pause.empty()) {
            lines.insert(lines.end(), pause.begin(), pause.end());
            return;
        }
    }
    if (best.size() < 2) {
        lines.insert(lines.end(), best.begin(), best.end());
        return;
    }
    if (!greedy.cut()) {
        if (auto phrases = BreakAtPhrases(paragraph, maxWidth, measure, best.size(),
                                      spare < 0 || static_cast<int>(best.size()) < spare); !phrases.empty()) {
            lines.insert(lines.end(), phrases.begin(), phrases.end());
            return;
        }
    }
    float high = 0.0f;
    for (const auto& line : best) high = std::max(high, measure(line));
    float low = high / static_cast<float>(best.size());
    const float precision = std::max(0.5f, high / 256.0f);
    while (high - low > precision) {
        const float middle = (low + high) / 2;
        std::vector<std::string> trial;
        ParagraphBreaker breaker(paragraph, middle, measure, trial);
        breaker.Run();
        // Narrower must not cut a word that the full width kept whole.
        if (trial.size() <= best.size() && (greedy.cut() || !breaker.cut())) {
            high = middle;
            best = std::move(trial);
        } else {
            low = middle;
        }
    }
    lines.insert(lines.end(), best.begin(), best.end());
}

} // namespace

bool CanBreakBetween(char32_t before, char32_t after) {
    // Spaces stay at the end of the line they follow.
    if (IsSpace(after)) return false;
    if (NoLineStart(after) || NoLineEnd(before)) return false;
    if (IsSpace(before)) return true;
    // A number and its counter ("3日", "1回") are one word.
    if (IsDigit(before) && IsCjk(after)) return false;
    return IsCjk(before) || IsCjk(after);
}

bool CanBreakBefore(const std::vector<CodePoint>& points, std::size_t at) {
    if (at == 0 || at >= points.size()) return false;
    if (!CanBreakBetween(points[at - 1].value, points[at].value)) return false;
    const bool closingParticle = kClosingParticles.find(points[at].value) != std::u32string_view::npos &&
                                 at + 1 < points.size() && kSentenceEnd.find(points[at + 1].value) != std::u32string_view::npos;
    return !closingParticle;
}

std::vector<std::string> BreakLines(std::string_view text, float maxWidth, const MeasureText& measure, LineBalance balance,
                                    int maxLines) {
    std::vector<std::string> lines;
    while (true) {
        const std::size_t newline = text.find('\n');
        std::string_view paragraph = text.substr(0, newline);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
        // A paragraph may take one line more than it needs only where the lines after it still fit.
        const auto later = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
        const int spare = maxLines <= 0 ? -1 : std::max(0, maxLines - static_cast<int>(lines.size()) - later);
        if (maxWidth > 0.0f && balance == LineBalance::Even) BreakEvenly(paragraph, maxWidth, measure, spare, lines);
        else if (maxWidth > 0.0f) ParagraphBreaker(paragraph, maxWidth, measure, lines).Run();
        else lines.emplace_back(paragraph);
        if (newline == std::string_view::npos) break;
        text.remove_prefix(newline + 1);
    }
    return lines;
}

std::string FitWithEllipsis(std::string_view text, float maxWidth, const MeasureText& measure) {
    const std::size_t newline = text.find('\n');
    const bool more = newline != std::string_view::npos;
    std::string_view line = text.substr(0, newline);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!more && measure(line) <= maxWidth) return std::string(line);
    const std::string_view kEllipsis = "…";
    // Cut only between whole characters: a flag, a joined emoji or a keycap stays whole.
    const std::vector<std::size_t> starts = GraphemeStarts(line);
    std::string best(kEllipsis);
    for (std::size_t i = 1; i < starts.size(); ++i) {
        if (i + 1 == starts.size() && !more) break;  // the whole line did not fit, so not with "…" either
        std::string trial(TrimRight(line.substr(0, starts[i])));
        trial += kEllipsis;
        if (measure(trial) > maxWidth) break;
        best = std::move(trial);
    }
    return best;
}

} // namespace Engine
