// The native bridge's facade: forwards to the platform's helper and receives its results.
#include "framework/native/NativeManager.h"

#include "framework/core/LocalDate.h"
#include "framework/native/NativeHelperAndroid.h"
#ifdef __EMSCRIPTEN__
#include "framework/native/NativeHelperWeb.h"
#else
#include "framework/native/NativeHelperDesktop.h"
#endif

#include "engine/core/Application.h"

namespace Client::Framework::Native {

// The callback is stored before the helper is called. Only the names of the object and the method
// travel with the share, so the receiver is looked up later. When two shares through WebTweet
// overlap, both results reach the second one's callback.
void NativeManager::Tweet(const std::string& text, const std::string& url, const std::string& imgFile,
                          ResultDelegate callback) {
    resultCallback = std::move(callback);
    helper().Tweet(text, url, imgFile, gameObject().name(), "TweetCallback");
}

void NativeManager::TweetCallback(const std::string& result) {
    // Kept after use: a later result of the same share finds it too.
    if (resultCallback) resultCallback(result);
}

// The accepted name must match the literal that Tweet hands to the helper.
bool NativeManager::SendMessage(std::string_view method, const std::string& argument) {
    if (method != "TweetCallback") return false;
    TweetCallback(argument);
    return true;
}

// The desktop and web helpers read the clock again to turn this back into a wait, so 3600 may come
// out as 3599 if a second passes in between.
void NativeManager::SetLocalNitificationAddTime(const std::string& comment, std::int64_t addTime) {
    const DateTime now{std::chrono::seconds{LocalDate::LocalNow()}};
    SetLocalNotification(comment, now + std::chrono::seconds{addTime});
}

void NativeManager::SetLocalNotification(const std::string& comment, DateTime dateTime) {
    helper().SetLocalNotification(comment, dateTime);
}

void NativeManager::ClearLocalNitification() { helper().ClearLocalNitification(); }

std::string NativeManager::GetVersion() { return helper().GetVersion(); }

// Android is told apart at run time, web and desktop when the program is built. The component
// belongs to the game object; _helper only points to it.
INativeHelper& NativeManager::helper() {
    if (!_helper) {
        if (Engine::Application::platform() == "Android") _helper = &gameObject().AddComponent<NativeHelperAndroid>();
#ifdef __EMSCRIPTEN__
        else _helper = &gameObject().AddComponent<NativeHelperWeb>();
#else
        else _helper = &gameObject().AddComponent<NativeHelperDesktop>();
#endif
    }
    return *_helper;
}

} // namespace Client::Framework::Native
