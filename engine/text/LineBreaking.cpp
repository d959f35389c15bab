#include "engine/text/LineBreaking.h"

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
    U"、。，．！？：；」』）〕】〉》］｝〙〗〟’”…‥ー・ゝゞヽヾ々"
    U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ"
    U"｡｣､･ｧｨｩｪｫｬｭｮｯｰ）］｝｠";
constexpr std::u32string_view kNoLineEnd = U"([{「『（〔【〈《［｛〘〖〝‘“｢";

// Particles that close a sentence ("ですか？", "ですね。"): they stay on the line of the
// sentence when closing punctuation follows them.
constexpr std::u32string_view kClosingParticles = U"かねよなわぞぜさの";
constexpr std::u32string_view kSentenceEnd = U"？！。?!.";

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
        const std::vector<CodePoint> points = DecodeUtf8(text_);
        std::size_t unitStart = 0;
        for (std::size_t i = 1; i <= points.size(); ++i) {
            if (i < points.size() && !CanBreakBefore(points, i)) continue;
            AddUnit(points, unitStart, i);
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
    void AddUnit(const std::vector<CodePoint>& points, std::size_t first, std::size_t last) {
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
        AddCharacters(points, first, last);
    }

    // A unit too wide for a line of its own, cut between characters. A character that may
    // not start a line takes the one before it down with it.
    void AddCharacters(const std::vector<CodePoint>& points, std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) {
            const std::size_t end = points[i].offset + points[i].length;
            if (!LineEmpty() && !IsSpace(points[i].value) && !Fits(end)) {
                const bool takePrevious = NoLineStart(points[i].value) && i > first && points[i - 1].offset > lineStart_;
                const std::size_t cut = takePrevious ? points[i - 1].offset : points[i].offset;
                lineEnd_ = cut;
                EndLine(cut);
                cut_ = true;
            }
            lineEnd_ = end;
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
    const std::vector<CodePoint> points = DecodeUtf8(paragraph);
    const float whole = measure(paragraph);
    std::vector<std::string> best;
    float bestLonger = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i) {
        std::size_t pause = i - 1;
        while (pause > 0 && IsSpace(points[pause].value)) --pause;
        if (kPauses.find(points[pause].value) == std::u32string_view::npos || !CanBreakBefore(points, i)) continue;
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

// The narrowest width that sets the paragraph in as many lines as the full width does,
// found by halving; the widest line of the greedy setting bounds it from above.
void BreakEvenly(std::string_view paragraph, float maxWidth, const MeasureText& measure, std::vector<std::string>& lines) {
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

std::vector<CodePoint> DecodeUtf8(std::string_view text) {
    std::vector<CodePoint> points;
    points.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        bool valid = length > 0 && i + length <= text.size();
        char32_t value = length == 1 ? lead : length == 2 ? lead & 0x1Fu : length == 3 ? lead & 0x0Fu : lead & 0x07u;
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            value = (value << 6) | (next & 0x3Fu);
        }
        if (!valid) {
            points.push_back({U'\uFFFD', i, 1});
            ++i;
            continue;
        }
        points.push_back({value, i, length});
        i += length;
    }
    return points;
}

std::vector<std::string> BreakLines(std::string_view text, float maxWidth, const MeasureText& measure, LineBalance balance) {
    std::vector<std::string> lines;
    while (true) {
        const std::size_t newline = text.find('\n');
        std::string_view paragraph = text.substr(0, newline);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
        if (maxWidth > 0.0f && balance == LineBalance::Even) BreakEvenly(paragraph, maxWidth, measure, lines);
        else if (maxWidth > 0.0f) ParagraphBreaker(paragraph, maxWidth, measure, lines).Run();
        else lines.emplace_back(paragraph);
        if (newline == std::string_view::npos) break;
        text.remove_prefix(newline + 1);
    }
    return lines;
}

} // namespace Engine
