// Query-string escaping for web addresses built from game text: a value escaped here
// reads back as exactly the same bytes (Japanese, spaces, "#" and "!" included).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class Url {
public:
    // Letters, digits and "-_.~" stay; a space becomes "+"; every other byte is "%XX".
    static std::string EscapeQueryValue(std::string_view value);
    // The same escaping, with `plainMarks` the punctuation that stays as it is (letters and
    // digits always do): a form's text keeps "-._*" (WebRequest::FormEscape).
    static std::string Escape(std::string_view value, std::string_view plainMarks);
    // The reverse: "+" is a space, "%XX" a byte. Nothing for a broken "%" sequence.
    static std::optional<std::string> UnescapeQueryValue(std::string_view escaped);
    // The value of one key of an address's query ("...?a=1&text=..."), unescaped; nothing
    // when the key is absent or its value is broken.
    static std::optional<std::string> QueryValue(std::string_view address, std::string_view key);
};

} // namespace Engine
