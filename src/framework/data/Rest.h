// The process-wide HTTP helper of the master data: GET and form POST, each request waited
// for on this object, its result logged, then handed to the callback.
#pragma once

#include "engine/routine/Routine.h"
#include "framework/core/Singletons.h"
#include "framework/data/RequestWait.h"

#include <string>

namespace Client::Framework::Dao {

class Rest : public Client::Framework::GameSingleton<Rest> {
public:
    static constexpr float TIME_OUT = 5.0f;

    // Each returns the request at once, before anything has been received.
    WebRequestPtr GET(const std::string& url, RequestCallback callback);
    // A GET with extra request headers (a conditional one, for instance).
    WebRequestPtr GET(const std::string& url, const Engine::WebRequest::Headers& headers, RequestCallback callback);
    WebRequestPtr POST(const std::string& url, const PostFields& post, RequestCallback callback);

protected:
    // Keeps requests that nobody waits for any more moving to their end.
    void Update() override { Engine::WebRequest::PollOncePerFrame(); }

private:
    Engine::Routine WaitForRequest(WebRequestPtr request, RequestCallback callback);
};

} // namespace Client::Framework::Dao
