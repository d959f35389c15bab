// Query-string escaping: game text, Japanese included, reads back exactly; broken
// escapes are refused rather than guessed.
#include "engine/core/Url.h"

#include <gtest/gtest.h>

namespace {

using Engine::Url;

// Checks Url's escaping in both directions over one table, then the refusal of broken escapes, and
// last QueryValue, which finds a key in a whole address and unescapes its value.
TEST(UrlTest, EscapedTextReadsBackExactly) {
    struct Case { const char* text; const char* escaped; };
    // A space becomes a plus, so a real plus has to become %2B. Other text is escaped byte by byte
    // in UTF-8: two kana make six escapes.
    const Case cases[] = {
        {"abc-_.~XYZ019", "abc-_.~XYZ019"},
        {"a b", "a+b"},
        {"#!&=+%?/", "%23%21%26%3D%2B%25%3F%2F"},
        {"リス", "%E3%83%AA%E3%82%B9"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Url::EscapeQueryValue(c.text), c.escaped) << c.text;
        EXPECT_EQ(Url::UnescapeQueryValue(c.escaped), c.text) << c.escaped;
    }
    const std::string message = "リスが3匹まで増えました! #ミンブルトン https://example.org/a?id=1&b=2";
    EXPECT_EQ(Url::UnescapeQueryValue(Url::EscapeQueryValue(message)), message);
}

TEST(UrlTest, BrokenEscapesAreRefused) {
    for (const char* broken : {"%", "%4", "%G1", "ab%2"}) EXPECT_FALSE(Url::UnescapeQueryValue(broken)) << broken;
    // Hex digits may be of either case, and a plus that came from an escape is not turned into a
    // space afterwards.
    EXPECT_EQ(Url::UnescapeQueryValue("%2b%2B"), "++");
}

TEST(UrlTest, AQueryValueIsFoundByItsKey) {
    const std::string address = "https://example.org/intent?lang=ja&text=a+%23b&empty&last=1#frag";
    EXPECT_EQ(Url::QueryValue(address, "text"), "a #b");
    // A key without an equals sign is present with nothing in it, unlike an absent key, which
    // gives no value at all.
    EXPECT_EQ(Url::QueryValue(address, "empty"), "");
    // The value ends before the fragment.
    EXPECT_EQ(Url::QueryValue(address, "last"), "1");
    // A key must match whole; tex is only the start of text.
    EXPECT_FALSE(Url::QueryValue(address, "tex"));
    EXPECT_FALSE(Url::QueryValue("https://example.org/", "text"));
}

} // namespace
