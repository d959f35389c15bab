// What both HTTP helpers share: the callback and form types, and the time-out check that
// their waiting routines run once a frame.
#pragma once

#include "engine/net/WebRequest.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Client::Framework::Dao {

using WebRequestPtr = std::shared_ptr<Engine::WebRequest>;
// Takes the finished, or abandoned, request; may be empty.
using RequestCallback = std::function<void(const WebRequestPtr&)>;
// Form fields, sent in this order.
using PostFields = std::vector<std::pair<std::string, std::string>>;

// The time-out check: started when the waiting begins, asked once a frame whether to stop
// waiting. It polls the engine's requests (at most once a frame) before it looks, and logs
// "TimeOut" when it gives up. Unscaled time, so a paused time scale cannot stall it.
class RequestWait {
public:
    RequestWait(WebRequestPtr request, float timeOut);
    // True when the request is done or the time is up.
    bool Over();

private:
    WebRequestPtr request_;
    float timeOut_;
    double start_;
};

} // namespace Client::Framework::Dao
