// The game's messages as the message box sets them (500 canvas units wide, a font of 26,
// 150 high): lines end at phrases, never inside the words a reader takes in at once.
#include "engine/text/FontLibrary.h"
#include "engine/text/TextCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Engine;

struct MessageCase {
    const char* name;
    std::string text;
    std::vector<std::string> keptWhole;  // words no line may end inside
};

class MessageLinesTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(MessageLinesTest, LinesEndAtPhrasesNotInsideWords) {
    const auto& c = GetParam();
    FontLibrary fonts;
    // The box at the layout's size and at half of it, as a smaller window renders it.
    for (const int scale : {2, 1}) {
        ASSERT_NE(fonts.Get(13 * scale), nullptr);
        TextRequest request;
        request.text = c.text;
        request.pixelSize = 13 * scale;
        request.wrapWidth = 250 * scale;
        request.maxHeight = 75 * scale;
        const std::vector<std::string> lines = LaidOutLines(fonts, request);
        std::string joined, shown;
        std::vector<std::size_t> breaks;  // byte offsets in the text where a line ends
        for (const auto& line : lines) {
            if (!joined.empty()) breaks.push_back(joined.size());
            joined += line;
            shown += (shown.empty() ? "" : "／") + line;
        }
        ASSERT_EQ(joined, c.text) << "every character shown, once";
        for (const auto& word : c.keptWhole) {
            const std::size_t at = c.text.find(word);
            ASSERT_NE(at, std::string::npos) << word;
            for (std::size_t end : breaks)
                EXPECT_FALSE(end > at && end < at + word.size()) << word << " cut in " << shown << " at " << request.pixelSize;
        }
    }
}

// The names in the messages are the ones a player gave in the playtest.
INSTANTIATE_TEST_SUITE_P(
    GameMessages, MessageLinesTest,
    ::testing::Values(
        MessageCase{"Reset", "今育てているリスと二度と会えなくなりますが、本当にいいですか？", {"会えなくなりますが", "二度と", "本当に"}},
        MessageCase{"MoveOn", "場所に移動して、新しいリスを育てますか？", {"移動して", "育てますか？"}},
        MessageCase{"GrowthTip", "ちなみに、身長が10cmくらいになると仲間がやってくるよ！あと少しがんばって育ててみましょう！",
                    {"10cmくらいになると", "仲間が", "やってくるよ！", "あと", "少し", "がんばって", "育てて", "みましょう"}},
        MessageCase{"Full", "お腹が一杯になったみたい。えさは3日に1回はあげましょう！", {"なったみたい", "3日に", "1回は", "あげましょう"}},
        MessageCase{"Hungry", "リスがお腹がすかせているみたい。餌をあげてみましょう！", {"すかせている", "みましょう"}},
        MessageCase{"Hurry", "リスがおなかをすかせています。急いでえさをあげてください！", {"おなかを", "すかせています", "ください"}},
        MessageCase{"OneLeft", "くるみがおなかをすかせてどこかに行ってしまいました…", {"すかせて", "どこかに", "行ってしまいました"}},
        MessageCase{"LongNameLeft", "まつぼっくりのながいなまえがおなかをすかせてどこかに行ってしまいました…",
                    {"まつぼっくりの", "ながいなまえ", "すかせて", "どこかに", "行ってしまいました"}},
        MessageCase{"TwoLeft", "くるみ、まつぼっくりのながいなまえがおなかをすかせてどこかに行ってしまいました…",
                    {"まつぼっくりの", "ながいなまえ", "すかせて", "どこかに", "行ってしまいました"}},
        MessageCase{"SomeLeft", "3匹のリスがおなかをすかせてどこかに行ってしまいました…", {"3匹の", "すかせて", "行ってしまいました"}},
        MessageCase{"AllLeft", "リスが全員おなかを空かせてどこかに行ってしまいました…新しい場所に移動します",
                    {"空かせて", "どこかに", "行ってしまいました", "新しい", "移動します"}},
        MessageCase{"Newcomer", "リスの子供がやってきました！名前をつけてあげましょう！", {"やってきました", "つけて", "あげましょう"}},
        MessageCase{"SaveFailed", "いまはデータを保存できないみたい…このままだとリスたちの成長が残らないよ。",
                    {"できないみたい", "このままだと", "リスたちの", "残らないよ"}},
        MessageCase{"SaveWhere", "保存先のフォルダや空き容量を確かめてね！", {"保存先の", "フォルダや", "空き容量を", "確かめてね"}}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
