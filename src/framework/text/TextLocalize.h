// Fills the text control on its object with the table's text for its key: before the first
// frame, and again whenever its key or arguments change.
#pragma once

#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "framework/core/SystemBehaviour.h"

#include <string>
#include <vector>

namespace Client::Framework::Text {

class TextLocalize : public SystemBehaviour {
public:
    const std::string& LocalizationKey() const { return localizationKey; }
    void SetValue(std::vector<std::string> args);
    void ReplaceTextByKey(std::string localizationKey, std::vector<std::string> args);

    // The key to show; "" leaves the control alone. Set on the component in the scene.
    std::string localizationKey;
    // Format arguments; none or empty shows the text as it is stored.
    std::vector<std::string> localizationValueList;

protected:
    void Start() override { _Refresh(); }

private:
    // A format error of the text propagates: the refresh fails, as the frame loop reports.
    void _Refresh();

    Engine::Ref<Engine::Text> _textComponent;
};

} // namespace Client::Framework::Text
