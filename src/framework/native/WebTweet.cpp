// The web intent share and its delayed "success".
#include "framework/native/WebTweet.h"

#include "framework/native/NativeManager.h"

#include "engine/core/Application.h"
#include "engine/core/Url.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"

namespace Client::Framework::Native {

namespace {
constexpr const char* kIntentPage = "https://twitter.com/intent/tweet";
}

std::string WebTweet::IntentAddress(const std::string& text, const std::string& url) {
    return std::string(kIntentPage) + "?text=" + Engine::Url::EscapeQueryValue(text + " " + url);
}

void WebTweet::Share(Engine::Component& host, const std::string& text, const std::string& url,
                     const std::string& callbackObject, const std::string& callbackMethod) {
    // A page that could not be opened is a "failure" at once; the application has said why.
    const bool opened = Engine::Application::OpenURL(IntentAddress(text, url));
    host.StartRoutine(SendResultLater(opened ? "success" : "failure", opened ? 1.0f : 0.0f, callbackObject,
                                      callbackMethod));
}

Engine::Routine WebTweet::SendResultLater(std::string result, float delay, std::string callbackObject,
                                          std::string callbackMethod) {
    co_await Engine::WaitSeconds(delay);
    // Looked up by name when the message is due: an object gone by then gets nothing.
    Engine::GameObject* receiver = Engine::World::Current().Find(callbackObject);
    if (!receiver) co_return;
    if (auto* manager = receiver->GetComponent<NativeManager>()) manager->SendMessage(callbackMethod, result);
}

} // namespace Client::Framework::Native
