// The web helper: the intent share, the version, and reminders through the page's
// Notification API (the page script keeps one pending reminder, as the desktop's timer does).
#include "framework/native/NativeHelperWeb.h"

#include "framework/core/LocalDate.h"
#include "framework/native/WebTweet.h"

#include "engine/core/Application.h"

#include <emscripten.h>

#include <algorithm>

namespace Client::Framework::Native {

void NativeHelperWeb::SetLocalNotification(const std::string& comment, DateTime dateTime) {
    const DateTime now{std::chrono::seconds{LocalDate::LocalNow()}};
    const double seconds = static_cast<double>(std::max<std::int64_t>(1, (dateTime - now).count()));
    MAIN_THREAD_EM_ASM(
        {
            if (Module.mimbletonRemind) Module.mimbletonRemind(UTF8ToString($0), $1);
        },
        comment.c_str(), seconds);
}

void NativeHelperWeb::ClearLocalNitification() {
    MAIN_THREAD_EM_ASM({
        if (Module.mimbletonRemind) Module.mimbletonRemind(null, 0);
    });
}

void NativeHelperWeb::Tweet(const std::string& text, const std::string& url, const std::string& /*img_file*/,
                            const std::string& callback_obj, const std::string& callback_method) {
    WebTweet::Share(*this, text, url, callback_obj, callback_method);
}

std::string NativeHelperWeb::GetVersion() { return Engine::Application::version(); }

} // namespace Client::Framework::Native
