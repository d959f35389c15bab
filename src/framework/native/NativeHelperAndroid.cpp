// The Android helper: the web intent share, the version, reminders accepted and ignored.
#include "framework/native/NativeHelperAndroid.h"

#include "framework/native/WebTweet.h"

#include "engine/core/Application.h"
#include "log/Debug.h"

namespace Client::Framework::Native {

// Passes shares to WebTweet and reads the version from the engine, while both reminder calls have
// empty bodies, so that callers can ask for reminders without first testing the platform.
void NativeHelperAndroid::SetLocalNotification(const std::string&, DateTime) {}

void NativeHelperAndroid::ClearLocalNitification() {}

void NativeHelperAndroid::Tweet(const std::string& text, const std::string& url, const std::string& /*img_file*/,
                                const std::string& callback_obj, const std::string& callback_method) {
    // The helper hands itself over along with the object and method names for the result.
    WebTweet::Share(*this, text, url, callback_obj, callback_method);
}

std::string NativeHelperAndroid::GetVersion() {
    const std::string version = Engine::Application::version();
    Debug::Log("GetVertion : " + version);
    return version;
}

} // namespace Client::Framework::Native
