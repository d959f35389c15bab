// Composite formatting of the text table's strings: "{0}" is the first argument, "{1,-6}"
// pads it to six characters on the left, "{{" and "}}" are literal braces.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Client::Framework::Text {

// A malformed format item, or one whose index has no argument.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One format argument, turned into its text when made: texts as they are, integers in
// decimal, reals in their shortest exact form, bools as "True" / "False".
class TextArg {
public:
    TextArg(std::string text) : text_(std::move(text)) {}
    TextArg(std::string_view text) : text_(text) {}
    TextArg(const char* text) : text_(text ? text : "") {}
    TextArg(bool value) : text_(value ? "True" : "False") {}
    template <class T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
    TextArg(T value) : text_(std::to_string(value)) {}
    TextArg(double value);
    TextArg(float value);

    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// Fills the format items of `format` with `args`; throws FormatError as the platform's
// formatting does. The format part after ':' is ignored: every argument is text by now.
std::string CompositeFormat(std::string_view format, const std::vector<TextArg>& args);

} // namespace Client::Framework::Text
