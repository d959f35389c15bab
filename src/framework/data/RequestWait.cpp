// The time-out check of the HTTP helpers.
#include "framework/data/RequestWait.h"

#include "engine/core/Time.h"
#include "log/Debug.h"

namespace Client::Framework::Dao {

RequestWait::RequestWait(WebRequestPtr request, float timeOut)
    : request_(std::move(request)), timeOut_(timeOut), start_(Engine::Time::Main().unscaledTime()) {}

bool RequestWait::Over() {
    Engine::WebRequest::PollOncePerFrame();
    if (request_->isDone()) return true;
    if (Engine::Time::Main().unscaledTime() - start_ >= timeOut_) {
        // Not cancelled: the engine ends it by its own limits; nobody waits for it any more.
        Debug::LogWarning("TimeOut");
        return true;
    }
    return false;
}

} // namespace Client::Framework::Dao
