// The text table: read from its packaged JSON once, then answered by key.
#include "framework/text/TextLocalizeManager.h"

#include "engine/core/Application.h"
#include "engine/core/JsonReader.h"
#include "engine/resource/Resources.h"
#include "framework/resource/ResourceManager.h"

#include <nlohmann/json.hpp>

namespace Client::Framework::Text {

namespace {

// A member of a row: absent or null leaves it empty; any other kind than text is a table
// of the wrong shape.
bool ReadMember(const nlohmann::json& row, const char* name, std::string& into, std::string& error) {
    auto found = row.find(name);
    if (found == row.end() || found->is_null()) return true;
    if (!found->is_string()) {
        error = std::string("member \"") + name + "\" is not a text";
        return false;
    }
    into = found->get<std::string>();
    return true;
}

} // namespace

bool TextLocalizeManager::UsesJapanese() { return Engine::Application::systemLanguage() == "ja"; }

std::vector<TextModel> TextLocalizeManager::ParseTable(std::string_view json, std::string_view source) {
    const Engine::JsonReader::Result read = Engine::JsonReader::Parse(json);
    if (!read.ok()) {
        Debug::LogError("text table " + std::string(source) + " is " + read.error + "; no texts are loaded");
        return {};
    }
    const nlohmann::json& parsed = read.value;
    if (!parsed.is_array()) {
        Debug::LogError("text table " + std::string(source) + " is not a JSON array; no texts are loaded");
        return {};
    }
    std::vector<TextModel> rows;
    rows.reserve(parsed.size());
    for (std::size_t i = 0; i < parsed.size(); ++i) {
        const nlohmann::json& row = parsed[i];
        std::string error = "is not an object";
        TextModel model;
        if (!row.is_object() || !ReadMember(row, "id", model.id, error) || !ReadMember(row, "jp", model.jp, error) ||
            !ReadMember(row, "en", model.en, error)) {
            Debug::LogError("text table " + std::string(source) + ": row " + std::to_string(i) + " " + error +
                            "; no texts are loaded");
            return {};
        }
        rows.push_back(std::move(model));
    }
    return rows;
}

void TextLocalizeManager::Initialze() {
    if (initialzed) return;  // read once; never reloaded or changed afterwards
    auto& resources = Resource::ResourceManager::Instance();
    resources.LoadTextAssets({TextMasterFilePath});
    // The manager may go with its world before a pending load ends.
    resources.ResourcesLoaded([self = RefTo<TextLocalizeManager>()] {
        if (TextLocalizeManager* manager = self.get()) manager->_Read();
    });
}

void TextLocalizeManager::_Read() {
    if (initialzed) return;  // a second request made before the first load ended
    auto asset = Resource::ResourceManager::Instance().Get<Engine::TextAsset>(TextMasterFilePath);
    std::vector<TextModel> rows;
    if (asset) rows = ParseTable(asset->text(), TextMasterFilePath);
    else Debug::LogError("text table " + TextMasterFilePath + " was not found; no texts are loaded");
    const bool japanese = UsesJapanese();
    for (auto& row : rows) stringDict[row.id] = japanese ? std::move(row.jp) : std::move(row.en);
    initialzed = true;
}

std::string TextLocalizeManager::GetText(const std::string& key, const std::vector<TextArg>& replacement) const {
    auto found = stringDict.find(key);
    if (found == stringDict.end()) {
        Debug::Log("テキストマスタに" + key + "が存在しません");
        return key;
    }
    if (replacement.empty()) return found->second;
    return CompositeFormat(found->second, replacement);
}

} // namespace Client::Framework::Text
