// Line breaking: Japanese breaks between characters, Latin words stay whole, "\n" breaks,
// closing punctuation and small kana never start a line nor opening brackets end one, a
// number keeps its counter and a closing particle its sentence, something wider than the
// limit still gets a line; set evenly, lines are balanced instead of leaving a short tail
// and end at phrases rather than inside words.
#include "engine/text/LineBreaking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Engine::BreakLines;
using Lines = std::vector<std::string>;

// Every character one unit wide, so that the limit counts characters.
float CountCharacters(std::string_view text) { return static_cast<float>(Engine::DecodeUtf8(text).size()); }

// width is in code points, as CountCharacters measures. 0 means no limit, and 0.5 makes even a
// single character too wide, which must still give it a line instead of looping or dropping it.
struct BreakCase {
    const char* name;
    std::string text;
    float width;
    Lines expected;
};

class BreakLinesTest : public ::testing::TestWithParam<BreakCase> {};

// The whole list of lines is compared, so a dropped character, a leftover space or an extra empty
// line fails as much as a wrong break.
TEST_P(BreakLinesTest, BreaksAsJapaneseIsSet) {
    const auto& c = GetParam();
    EXPECT_EQ(BreakLines(c.text, c.width, CountCharacters), c.expected);
}

// In LatinWordMovesDownWhole ペットは takes 4 of 7 and Mimble needs 6, so the word moves down, where で
// fills the line to 7. In MixedLatinInJapanese GoodDay has 7 letters for a limit of 6 and fits no
// line, so it is cut after GoodDa. A flag is two code points: after "ab" it would reach 4 of 3, so
// both halves go down together.
INSTANTIATE_TEST_SUITE_P(
    Cases, BreakLinesTest,
    ::testing::Values(
        BreakCase{"FitsOnOneLine", "ねこ", 5, {"ねこ"}},
        BreakCase{"JapaneseBetweenAnyCharacters", "あいうえおかきくけこさ", 4, {"あいうえ", "おかきく", "けこさ"}},
        BreakCase{"LatinWordsStayWhole", "hello big world", 9, {"hello big", "world"}},
        BreakCase{"SpacesAtABreakAreDropped", "one   two", 4, {"one", "two"}},
        BreakCase{"MixedLatinInJapanese", "今日はGoodDayです", 6, {"今日は", "GoodDa", "yです"}},
        BreakCase{"LatinWordMovesDownWhole", "ペットはMimbleです", 7, {"ペットは", "Mimbleで", "す"}},
        BreakCase{"NewlinesBreak", "あい\nう\n\nえ", 10, {"あい", "う", "", "え"}},
        BreakCase{"CarriageReturnsGo", "ab\r\ncd", 10, {"ab", "cd"}},
        BreakCase{"NoLimitBreaksOnlyAtNewlines", "とても長い一行の文章です\nつぎ", 0, {"とても長い一行の文章です", "つぎ"}},
        BreakCase{"ClosingPunctuationTakesThePreviousCharacterDown", "あいう。えお", 3, {"あい", "う。え", "お"}},
        BreakCase{"ClosingBracketAndCommaStayWithTheirCharacter", "あいう」、え", 3, {"あい", "う」、", "え"}},
        BreakCase{"SmallKanaOffTheLineStart", "がっこうにいく", 2, {"がっ", "こう", "にい", "く"}},
        BreakCase{"LongVowelMarkOffTheLineStart", "あいコーヒー", 3, {"あい", "コー", "ヒー"}},
        BreakCase{"FullWidthPunctuationOffTheLineStart", "はいそうです！？", 6, {"はいそうで", "す！？"}},
        BreakCase{"OpeningBracketOffTheLineEnd", "あい「うえ」", 3, {"あい", "「う", "え」"}},
        BreakCase{"OneCharacterWiderThanTheLimit", "猫", 0.5f, {"猫"}},
        BreakCase{"EveryCharacterWiderThanTheLimit", "猫犬", 0.5f, {"猫", "犬"}},
        BreakCase{"AWordLongerThanTheLineIsCut", "abcdefgh", 3, {"abc", "def", "gh"}},
        BreakCase{"APeriodInACutWordTakesALetterDown", "abcdef.", 3, {"abc", "de", "f."}},
        BreakCase{"IdeographicSpaceStaysWithTheTextBeforeIt", "あいう　えお", 3, {"あい", "う　え", "お"}},
        BreakCase{"AVoicingMarkStaysWithItsKana", "あいか\u3099き", 3, {"あい", "か\u3099き"}},
        BreakCase{"AFlagIsNotCutInHalf", "ab🇯🇵cd", 3, {"ab", "🇯🇵c", "d"}},
        BreakCase{"EmptyText", "", 5, {""}}),
    [](const auto& test) { return std::string(test.param.name); });

struct EvenCase {
    const char* name;
    std::string text;
    float width;
    // Greedy fills each line as far as the rules allow; Even also weighs the lines against each
    // other. Eleven kana at a limit of 10 would leave one alone on the second line when filled
    // greedily, but Even gives 6 and 5.
    Engine::LineBalance balance;
    Lines expected;
};

class BalancedLinesTest : public ::testing::TestWithParam<EvenCase> {};

// The Greedy cases show the keep-together rules without balancing. えさは3日に1回です has room for 7,
// which would end the line on the second number; since 1 must keep its 回, the line ends after 6
// and both move down.
TEST_P(BalancedLinesTest, KeepsWordsTogetherAndBalancesTheLines) {
    const auto& c = GetParam();
    EXPECT_EQ(BreakLines(c.text, c.width, CountCharacters, c.balance), c.expected);
}

using Engine::LineBalance;
// The game's own messages at the dialog's 19 characters a line, and shorter cases.
INSTANTIATE_TEST_SUITE_P(
    Cases, BalancedLinesTest,
    ::testing::Values(
        EvenCase{"AClosingParticleStaysWithItsSentence", "新しいリスを育てますか？", 11, LineBalance::Greedy,
                 {"新しいリスを育てま", "すか？"}},
        EvenCase{"ANumberKeepsItsCounter", "えさは3日に1回です", 7, LineBalance::Greedy, {"えさは3日に", "1回です"}},
        EvenCase{"AFullWidthNumberKeepsItsCounter", "えさは３日に１回です", 7, LineBalance::Greedy, {"えさは３日に", "１回です"}},
        EvenCase{"AParticleWithoutClosingPunctuationMayStartALine", "あいうえおかきく", 5, LineBalance::Greedy,
                 {"あいうえお", "かきく"}},
        EvenCase{"TwoLinesSplitAtTheComma", "場所に移動して、新しいリスを育てますか？", 19, LineBalance::Even,
                 {"場所に移動して、", "新しいリスを育てますか？"}},
        EvenCase{"TwoLinesSplitAtTheFullStop", "お腹が一杯になったみたい。えさは3日に1回はあげましょう！", 19,
                 LineBalance::Even, {"お腹が一杯になったみたい。", "えさは3日に1回はあげましょう！"}},
        EvenCase{"NoLoneCharacterOnTheLastLine", "あいうえおかきくけこさ", 10, LineBalance::Even, {"あいうえおか", "きくけこさ"}},
        EvenCase{"NoShortTailWithoutPunctuation", "リスがお腹がすかせているみたい。", 15, LineBalance::Even,
                 {"リスがお腹が", "すかせているみたい。"}},
        EvenCase{"APauseTooNearTheEndIsNotUsed", "あいうえおかきくけこさし、す", 12, LineBalance::Even,
                 {"あいうえおかき", "くけこさし、す"}},
        EvenCase{"LatinSplitsAtItsComma", "Hello there, my friend", 15, LineBalance::Even, {"Hello there,", "my friend"}},
        EvenCase{"BalancingNeverCutsAWord", "abcdefgh ij", 10, LineBalance::Even, {"abcdefgh", "ij"}},
        EvenCase{"LinesEndBeforeAnOpeningBracket", "ねこがいう「こんにちは」", 8, LineBalance::Even, {"ねこがいう", "「こんにちは」"}},
        EvenCase{"LinesEndAfterAParticleNotInsideAVerb", "くるみがおなかをすかせてどこかに行った", 12, LineBalance::Even,
                 {"くるみがおなかを", "すかせてどこかに行った"}},
        EvenCase{"OneLineStaysAsItIs", "ねこです。", 19, LineBalance::Even, {"ねこです。"}},
        EvenCase{"EachParagraphOnItsOwn", "あいうえおかきくけこさ\nねこ", 10, LineBalance::Even, {"あいうえおか", "きくけこさ", "ねこ"}}),
    [](const auto& test) { return std::string(test.param.name); });

// A line more is taken when it lets every line end at a phrase, and only where it fits.
TEST(BalancedLinesTest, TakesALineMoreToEndAtPhrasesOnlyWithinTheLimit) {
    // The phrases are 13, 14 and 11 characters long, 38 in all, which is exactly two lines of 19.
    // Two lines therefore fit, but only by cutting inside 行って, and three let each line end at a
    // phrase.
    const std::string text = "リスが全員おなかを空かせてどこかに行ってしまいました…新しい場所に移動します";
    EXPECT_EQ(BreakLines(text, 19, CountCharacters, LineBalance::Even),
              (Lines{"リスが全員おなかを空かせて", "どこかに行ってしまいました…", "新しい場所に移動します"}));
    // With at most two lines the third isn't available, so the text falls back to 19 and 19 with
    // the cut inside the verb, rather than dropping characters.
    EXPECT_EQ(BreakLines(text, 19, CountCharacters, LineBalance::Even, 2),
              (Lines{"リスが全員おなかを空かせてどこかに行っ", "てしまいました…新しい場所に移動します"}));
    // おわり needs the third line, so the first paragraph gets two. Had it taken three as above, the
    // total would be 4.
    EXPECT_EQ(BreakLines(text + "\nおわり", 19, CountCharacters, LineBalance::Even, 3).size(), 3u)
        << "the lines of the paragraphs after it count";
}

struct EllipsisCase {
    const char* name;
    std::string text;
    // The limit includes the ellipsis, which counts as one character itself: at 6, five characters
    // of the text stay and the sixth place is the ellipsis.
    float width;
    std::string expected;
};

class EllipsisTest : public ::testing::TestWithParam<EllipsisCase> {};

// When even the ellipsis is wider than the limit it still comes back alone, so the result can be
// wider than asked. Text cut at a newline gets the ellipsis as well, even if its first line fits.
TEST_P(EllipsisTest, ATextTooWideEndsWithAnEllipsisAtAWholeCharacter) {
    const auto& c = GetParam();
    EXPECT_EQ(Engine::FitWithEllipsis(c.text, c.width, CountCharacters), c.expected);
}

// The limits are chosen so that cutting by code point would split something. ab, the thumb and the
// ellipsis make exactly 4, but the skin tone belongs to the thumb and makes 5, so both go. The
// keycap is three code points: 2 + 3 + 1 is 6, over the limit of 5. In Chocolate Chip the space
// would fit as the tenth of 11, yet it is dropped before the ellipsis.
INSTANTIATE_TEST_SUITE_P(
    Cases, EllipsisTest,
    ::testing::Values(EllipsisCase{"FitsAsItIs", "くるみ", 3, "くるみ"},
                      EllipsisCase{"CutToTheWidthWithTheEllipsis", "まつぼっくりのながいなまえ", 6, "まつぼっく…"},
                      EllipsisCase{"AnEmojiWithItsModifierStaysWhole", "ab👍🏽cd", 4, "ab…"},
                      EllipsisCase{"AJoinedEmojiStaysWhole", "a👨‍👩b", 4, "a…"},
                      EllipsisCase{"SpacesBeforeTheEllipsisGo", "Chocolate Chip", 11, "Chocolate…"},
                      EllipsisCase{"OnlyTheFirstLine", "あい\nう", 10, "あい…"},
                      EllipsisCase{"NoRoomLeavesTheEllipsisAlone", "あいう", 0.5f, "…"},
                      EllipsisCase{"AFlagStaysWhole", "ab🇯🇵cd", 4, "ab…"},
                      EllipsisCase{"AKeycapStaysWhole", "ab1️⃣cd", 5, "ab…"},
                      EllipsisCase{"AFamilyStaysWhole", "a👨‍👩‍👧‍👦b", 6, "a…"},
                      EllipsisCase{"AVoicingMarkStaysWithItsKana", "あか\u3099いう", 3, "あ…"},
                      EllipsisCase{"ADevanagariVowelSignStaysWithItsConsonant", "aकिbc", 3, "a…"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(DecodeUtf8Test, MalformedBytesReadAsReplacementCharacters) {
    // The literal is split before b because a hex escape takes every hex digit that follows, and b
    // is one. The bytes are a, a three-byte sequence that breaks off after two, b, a byte that is
    // never valid, and a complete あ.
    const auto points = Engine::DecodeUtf8("a\xE3\x81" "b\xFF" "\xE3\x81\x82");
    std::u32string values;
    for (const auto& p : points) values.push_back(p.value);
    // Each malformed byte gives its own U+FFFD, two for the broken sequence, and reading goes on
    // at b, which isn't swallowed as part of it.
    EXPECT_EQ(values, U"a\uFFFD\uFFFDb\uFFFDあ");
    // Offsets count bytes of the input, not decoded characters: a is at 0, the broken pair at 1
    // and 2, b at 3, FF at 4, so あ starts at 5 though it is the sixth value, and its length is its
    // three bytes.
    EXPECT_EQ(points.back().offset, 5u);
    EXPECT_EQ(points.back().length, 3u);
}

} // namespace
