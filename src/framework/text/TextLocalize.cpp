// The localised label component.
#include "framework/text/TextLocalize.h"

#include "framework/core/Utility.h"
#include "framework/text/TextLocalizeManager.h"

namespace Client::Framework::Text {

void TextLocalize::SetValue(std::vector<std::string> args) {
    localizationValueList = std::move(args);
    _Refresh();
}

// Key and arguments are both replaced before the one refresh, so the new text is not filled with
// the old key's arguments.
void TextLocalize::ReplaceTextByKey(std::string key, std::vector<std::string> args) {
    localizationKey = std::move(key);
    localizationValueList = std::move(args);
    _Refresh();
}

void TextLocalize::_Refresh() {
    if (localizationKey.empty()) return;
    // The control is looked up once and then kept. When none is found nothing is stored, so the
    // next refresh looks again.
    if (!_textComponent) {
        Engine::Text* found = Utility::GetSafeComponent<Engine::Text>(&gameObject());
        if (!found) return;
        _textComponent = found->RefTo<Engine::Text>();
    }
    // An empty list makes GetText return the stored text unformatted, doubled braces included.
    std::vector<TextArg> args(localizationValueList.begin(), localizationValueList.end());
    std::string text = TextLocalizeManager::Instance().GetText(localizationKey, args);
    _textComponent->SetText(std::move(text));
}

} // namespace Client::Framework::Text
