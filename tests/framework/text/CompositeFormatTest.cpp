// Composite formatting of text-table strings: items, alignment, escaped braces, faults.
#include "framework/text/CompositeFormat.h"

#include <gtest/gtest.h>

namespace {

using Client::Framework::Text::CompositeFormat;
using Client::Framework::Text::FormatError;
using Client::Framework::Text::TextArg;

// Checks the formatter with a table of formats, arguments and expected texts, and with a list of
// malformed formats that must throw FormatError.
struct FormatCase {
    const char* format;
    std::vector<TextArg> args;
    const char* expected;
};

TEST(CompositeFormatTest, FillsItems) {
    // An item may repeat or come out of order. A positive width pads on the left and a negative
    // one on the right.
    const FormatCase cases[] = {
        {"{0}日目", {5}, "5日目"},
        {"{1}と{0}と{1}", {"A", "B"}, "BとAとB"},
        {"[{0,4}]", {7}, "[   7]"},
        {"[{0,-4}]", {7}, "[7   ]"},
        {"[{0,3}]", {"リス"}, "[ リス]"},  // padded by characters, not bytes
        {"{0:D3} {0:yyyy}", {"x"}, "x x"},  // a format part is ignored for a text
        {"{{0}} {0}", {1}, "{0} 1"},
        {"{0} {1} {2}", {1.5, true, -3L}, "1.5 True -3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompositeFormat(c.format, c.args), c.expected) << c.format;
    }
    // A space between the index and the closing brace is accepted.
    EXPECT_EQ(CompositeFormat("{0 }", {1}), "1");
}

TEST(CompositeFormatTest, MismatchedItemsThrow) {
    // With a single argument only index 0 exists, so {1} fails too. The others break the syntax:
    // unclosed or stray braces, or an index or width that is missing or not a number.
    const char* bad[] = {"{1}", "{0", "{}", "{a}", "x}", "{0,}", "{0:{}", "{0,-x}"};
    for (const char* format : bad) EXPECT_THROW(CompositeFormat(format, {"only"}), FormatError) << format;
    EXPECT_THROW(CompositeFormat("{0}", {}), FormatError);
}

} // namespace
