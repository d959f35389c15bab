// Composite formatting: the format items of a text-table string filled with their arguments.
#include "framework/text/CompositeFormat.h"

#include <fmt/format.h>

namespace Client::Framework::Text {

namespace {

// Characters, not bytes, so that Japanese arguments pad as they read.
std::size_t CodePoints(std::string_view text) {
    // UTF-8 continuation bytes have the form 10xxxxxx, so counting all the others counts
    // characters: "あa" is four bytes and gives 2. A combining mark counts as a character of its
    // own.
    std::size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The platform's limit for an index or a width; beyond it the format is refused.
constexpr long kMaxNumber = 1'000'000;

// Leaves `at` on the first character that is not a digit. With no digit at all it returns 0
// without failing, so callers test for a digit first.
long ReadNumber(std::string_view format, std::size_t& at) {
    long value = 0;
    while (at < format.size() && IsDigit(format[at])) {
        value = value * 10 + (format[at] - '0');
        // Tested after each digit, so the value stays below ten million and cannot overflow a
        // long, however many digits follow. 999999 passes, 1000000 throws.
        if (value >= kMaxNumber) throw FormatError("format item number too large");
        ++at;
    }
    return value;
}

void SkipSpaces(std::string_view format, std::size_t& at) {
    while (at < format.size() && format[at] == ' ') ++at;
}

} // namespace

TextArg::TextArg(double value) : text_(fmt::format("{}", value)) {}
// Kept apart from the double form: widened first, 0.1f would print as 0.10000000149011612 instead
// of 0.1.
TextArg::TextArg(float value) : text_(fmt::format("{}", value)) {}

// One pass over the format. Argument text goes straight to the output and is not scanned again, so
// braces inside an argument stay as they are.
std::string CompositeFormat(std::string_view format, const std::vector<TextArg>& args) {
    std::string out;
    out.reserve(format.size());
    std::size_t at = 0;
    while (at < format.size()) {
        const char c = format[at];
        if (c == '}') {
            if (at + 1 < format.size() && format[at + 1] == '}') {
                out += '}';
                at += 2;
                continue;
            }
            throw FormatError("a lone '}' in \"" + std::string(format) + "\"");
        }
        if (c != '{') {
            out += c;
            ++at;
            continue;
        }
        // Tested before an item is opened, so "{{0}}" comes out as "{0}" and uses no argument.
        if (at + 1 < format.size() && format[at + 1] == '{') {
            out += '{';
            at += 2;
            continue;
        }
        // A format item: {index[,alignment][:format]}
        ++at;
        if (at >= format.size() || !IsDigit(format[at]))
            throw FormatError("a format item without an index in \"" + std::string(format) + "\"");
        const long index = ReadNumber(format, at);
        SkipSpaces(format, at);
        long width = 0;
        bool left = false;
        if (at < format.size() && format[at] == ',') {
            ++at;
            SkipSpaces(format, at);
            if (at < format.size() && format[at] == '-') {
                left = true;
                ++at;
            }
            if (at >= format.size() || !IsDigit(format[at]))
                throw FormatError("a format item with a bad alignment in \"" + std::string(format) + "\"");
            width = ReadNumber(format, at);
            SkipSpaces(format, at);
        }
        if (at < format.size() && format[at] == ':') {
            // The format text runs to the closing brace; "}}" inside it is a brace.
            ++at;
            while (at < format.size()) {
                if (format[at] == '}' && !(at + 1 < format.size() && format[at + 1] == '}')) break;
                if (format[at] == '{' && !(at + 1 < format.size() && format[at + 1] == '{'))
                    throw FormatError("a '{' inside a format item of \"" + std::string(format) + "\"");
                // A doubled brace is stepped over as a pair, so its second half is not taken for
                // the end: in "{0:a}}b}" the item closes at the last brace.
                at += (format[at] == '{' || format[at] == '}') ? 2 : 1;
            }
        }
        if (at >= format.size() || format[at] != '}')
            throw FormatError("an unclosed format item in \"" + std::string(format) + "\"");
        ++at;
        // Checked once the item is closed, so a malformed item is reported as such even when its
        // index is also too high.
        if (index >= static_cast<long>(args.size()))
            throw FormatError(fmt::format("format item {{{}}} has no argument ({} given) in \"{}\"", index,
                                          args.size(), format));
        const std::string& text = args[static_cast<std::size_t>(index)].text();
        const std::size_t length = CodePoints(text);
        // Compared before subtracting, because the unsigned difference would wrap. For "abc",
        // {0,5} puts two spaces before it and {0,-5} two after; a width of 2 adds none and cuts
        // nothing.
        const std::size_t pad = static_cast<std::size_t>(width) > length ? static_cast<std::size_t>(width) - length : 0;
        if (!left) out.append(pad, ' ');
        out += text;
        if (left) out.append(pad, ' ');
    }
    return out;
}

} // namespace Client::Framework::Text
