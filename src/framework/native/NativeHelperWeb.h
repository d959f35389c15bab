// The helper of the web build. Shares open the web intent page in a new tab; the hunger
// reminder is a browser notification shown at its time while the page lives (after the page
// is closed nothing can show it: that needs a push server).
#pragma once

#include "framework/native/INativeHelper.h"

#include "engine/scene/Component.h"

#include <string>

namespace Client::Framework::Native {

class NativeHelperWeb : public Engine::Component, public INativeHelper {
public:
    void SetLocalNotification(const std::string& comment, DateTime dateTime) override;
    void ClearLocalNitification() override;
    void Tweet(const std::string& text, const std::string& url, const std::string& img_file,
               const std::string& callback_obj, const std::string& callback_method) override;
    std::string GetVersion() override;
};

} // namespace Client::Framework::Native
