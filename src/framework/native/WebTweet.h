// The share through Twitter's web intent, which every platform's helper uses: the intent
// page opened with the message, and "success" sent back a second later, whatever the user
// does there; "failure" in the next frame when the page could not be opened.
#pragma once

#include "engine/routine/Routine.h"

#include <string>

namespace Engine {
class Component;
}

namespace Client::Framework::Native {

class WebTweet {
public:
    // The intent page's address with `text` + " " + `url` as its escaped "text" value.
    static std::string IntentAddress(const std::string& text, const std::string& url);
    // Opens the intent page and starts, on `host`, the delayed delivery of "success".
    static void Share(Engine::Component& host, const std::string& text, const std::string& url,
                      const std::string& callbackObject, const std::string& callbackMethod);

private:
    static Engine::Routine SendResultLater(std::string result, float delay, std::string callbackObject,
                                           std::string callbackMethod);
};

} // namespace Client::Framework::Native
