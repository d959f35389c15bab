// What the game asks of the platform it runs on: a share to Twitter, a local reminder
// notification and the application's version. One implementation per platform.
#pragma once

#include <chrono>
#include <string>

namespace Client::Framework::Native {

class INativeHelper {
public:
    // A date and time on the local wall clock.
    using DateTime = std::chrono::local_seconds;

    virtual ~INativeHelper() = default;

    virtual void SetLocalNotification(const std::string& comment, DateTime dateTime) = 0;
    virtual void ClearLocalNitification() = 0;
    // The result ("success") comes later, as the message `callback_method` to the scene
    // object named `callback_obj`.
    virtual void Tweet(const std::string& text, const std::string& url, const std::string& img_file,
                       const std::string& callback_obj, const std::string& callback_method) = 0;
    virtual std::string GetVersion() = 0;
};

} // namespace Client::Framework::Native
