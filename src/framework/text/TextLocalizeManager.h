// The keyed text table in Japanese and English ("Masters/TextModel"), loaded once for the
// whole process; texts are answered in the device's language, with format arguments.
#pragma once

#include "framework/core/Singletons.h"
#include "framework/text/CompositeFormat.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Client::Framework::Text {

// One row of the text table; a member missing from the JSON stays empty.
struct TextModel {
    std::string id;
    std::string jp;
    std::string en;
};

class TextLocalizeManager : public GameSingleton<TextLocalizeManager> {
public:
    // Requests the table's load; it is read once nothing else is loading (at once when
    // nothing is). Until then every text comes back as its key.
    void Initialze();
    // The text of `key` in the chosen language; with arguments, its format items filled
    // (FormatError when they do not match). A missing key is logged and returned itself.
    std::string GetText(const std::string& key, const std::vector<TextArg>& replacement = {}) const;

    // The rows of a table's JSON text: an array of {"id", "jp", "en"} objects. Text that
    // is not JSON, or JSON of another shape, is logged and gives no rows.
    static std::vector<TextModel> ParseTable(std::string_view json, std::string_view source);
    // Whether the device's language picks the Japanese column.
    static bool UsesJapanese();

    std::string TextMasterFilePath = "Masters/TextModel";
    bool initialzed = false;
    std::map<std::string, std::string> stringDict;

private:
    void _Read();
};

} // namespace Client::Framework::Text
