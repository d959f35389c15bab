// The helper of the Android build: shares through the web intent and ignores reminder
// requests, which that platform does not deliver here.
#pragma once

#include "framework/native/INativeHelper.h"

#include "engine/scene/Component.h"

namespace Client::Framework::Native {

class NativeHelperAndroid : public Engine::Component, public INativeHelper {
public:
    void SetLocalNotification(const std::string& comment, DateTime dateTime) override;
    void ClearLocalNitification() override;
    // The image file is not used: the intent page takes text only.
    void Tweet(const std::string& text, const std::string& url, const std::string& img_file,
               const std::string& callback_obj, const std::string& callback_method) override;
    std::string GetVersion() override;
};

} // namespace Client::Framework::Native
