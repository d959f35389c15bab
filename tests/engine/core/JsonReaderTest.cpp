// Outside JSON: any depth or size a hostile file chooses is refused cleanly, a key given
// twice is named where it sits, and ordinary text reads as nlohmann reads it.
#include "engine/core/JsonReader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Engine::JsonReader;

// Feeds JsonReader::Parse ordinary, too deep, repeated-key and broken text, and checks the value,
// error or key path in its Result. Nested builds that many opening brackets and as many closing
// ones: valid JSON whose only trouble is its depth.
std::string Nested(std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

TEST(JsonReaderTest, OrdinaryTextReadsAsTheLibraryReadsIt) {
    const std::string text = R"({"a": [1, -2, 3.5, "リス", true, null, {}], "b": {"c": {"d": []}}})";
    const JsonReader::Result read = JsonReader::Parse(text);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.value, nlohmann::json::parse(text));
}

TEST(JsonReaderTest, DepthIsHeldToTheLimit) {
    EXPECT_TRUE(JsonReader::Parse(Nested(100)).ok());
    // 101 is the first depth over the limit; 100,000 could exhaust the stack of code that recurses
    // once a level.
    for (std::size_t levels : {101u, 512u, 100000u}) {
        const JsonReader::Result read = JsonReader::Parse(Nested(levels));
        EXPECT_FALSE(read.ok()) << levels;
        EXPECT_EQ(read.error, "nested deeper than 100 levels");
        EXPECT_TRUE(read.value.is_null());
    }
    // Objects count as levels too: two objects and an array make three, over the limit of 2.
    EXPECT_FALSE(JsonReader::Parse(R"({"a":{"b":[1]}})", 2).ok());
}

TEST(JsonReaderTest, AKeyGivenTwiceIsNamedFromTheTop) {
    struct Case { const char* text; std::vector<std::string> path; };
    // The path holds object keys only, so the array between y and k adds nothing. In the third
    // text the finished key a has left the path before b is entered.
    const Case cases[] = {
        {R"({"a":1,"a":2})", {"a"}},
        {R"({"x":{"y":[{"k":1,"k":1}]}})", {"x", "y", "k"}},
        {R"([{"a":{}}, {"b":{"c":0,"c":0}}])", {"b", "c"}},
    };
    for (const Case& c : cases) {
        const JsonReader::Result read = JsonReader::Parse(c.text);
        EXPECT_FALSE(read.ok()) << c.text;
        EXPECT_EQ(read.repeatedKey, c.path) << c.text;
        EXPECT_NE(read.error.find("given twice"), std::string::npos);
    }
    // Keys must be unique within one object, not across its neighbours.
    EXPECT_TRUE(JsonReader::Parse(R"([{"a":1},{"a":1}])").ok());
}

TEST(JsonReaderTest, BrokenTextSaysWhere) {
    // The last text is quoted properly, but its bytes C0 AF are not valid UTF-8.
    for (const char* broken : {"", "{", "[1,]", "{\"a\" 1}", "[1] 2", "\"\xC0\xAF\""}) {
        const JsonReader::Result read = JsonReader::Parse(broken);
        EXPECT_FALSE(read.ok()) << broken;
        EXPECT_NE(read.error.find("not valid JSON"), std::string::npos) << read.error;
    }
    // Bytes count from one, so the fourth is the bracket where a value was due.
    EXPECT_EQ(JsonReader::Parse("[1,]").error, "not valid JSON (at byte 4)");
}

} // namespace
