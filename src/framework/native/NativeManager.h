// The game's one door to the platform: shares, reminders and the version, forwarded to
// the platform's helper, which is made on first use on this manager's own object.
#pragma once

#include "framework/core/Singletons.h"
#include "framework/native/INativeHelper.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Client::Framework::Native {

class NativeManager : public GameSingleton<NativeManager> {
public:
    using ResultDelegate = std::function<void(const std::string&)>;
    using DateTime = INativeHelper::DateTime;

    // Keeps `callback` (the latest one wins) and asks the helper to share; the result
    // comes to TweetCallback.
    void Tweet(const std::string& text, const std::string& url, const std::string& imgFile, ResultDelegate callback);
    void TweetCallback(const std::string& result);

    // A reminder `addTime` seconds from the present local time.
    void SetLocalNitificationAddTime(const std::string& comment, std::int64_t addTime);
    void SetLocalNotification(const std::string& comment, DateTime dateTime);
    void ClearLocalNitification();
    std::string GetVersion();

    // A message sent to this object by name, as the helpers' delayed results are. False
    // when this manager has no receiver of that name.
    bool SendMessage(std::string_view method, const std::string& argument);

    // The platform's helper, made on first use: the Android one on Android, else ours.
    INativeHelper& helper();

    ResultDelegate resultCallback;

private:
    INativeHelper* _helper = nullptr;
};

} // namespace Client::Framework::Native
