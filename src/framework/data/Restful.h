// HTTP requests on a pool of worker objects: Restful hands each request to a free
// Core::Rest worker (a child object Rest0, Rest1, ...), which waits for it, calls back and
// goes back to the pool. The pool grows to the most requests in flight at once.
#pragma once

#include "engine/routine/Routine.h"
#include "framework/core/Singletons.h"
#include "framework/core/SystemBehaviour.h"
#include "framework/data/RequestWait.h"

#include <string>
#include <vector>

namespace Client::Framework::Core {

using Dao::PostFields;
using Dao::RequestCallback;
using Dao::WebRequestPtr;

// One worker: its object is active while it serves a request, inactive while it is free.
class Rest : public Client::Framework::SystemBehaviour {
public:
    static constexpr float TIME_OUT = 5.0f;

    WebRequestPtr Get(const std::string& url, RequestCallback callback);
    WebRequestPtr Post(const std::string& url, const PostFields& post, RequestCallback callback);

private:
    Engine::Routine WaitForRequest(WebRequestPtr request, RequestCallback callback);
};

class Restful : public Client::Framework::GameSingleton<Restful> {
public:
    WebRequestPtr GET(const std::string& url, RequestCallback callback);
    WebRequestPtr POST(const std::string& url, const PostFields& post, RequestCallback callback);

    // The workers, in creation order.
    std::vector<Engine::Ref<Rest>> restObjectList;

protected:
    void Update() override { Engine::WebRequest::PollOncePerFrame(); }

private:
    // The first free worker, activated, or a new one.
    Rest& GetFreeObject();
};

} // namespace Client::Framework::Core
