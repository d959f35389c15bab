// The pool of HTTP workers and the workers themselves.
#include "framework/data/Restful.h"

#include "engine/scene/World.h"
#include "log/Debug.h"

namespace Client::Framework::Core {

// Serves each HTTP request on a pooled worker object whose active flag is its busy mark. Restful
// picks an inactive worker or creates one; the worker starts the engine request and a waiting
// routine on itself, and the request goes back to the caller at once. When the routine sees the
// request done or timed out, it calls back and deactivates its object, which frees it for a later
// call.
WebRequestPtr Rest::Get(const std::string& url, RequestCallback callback) {
    WebRequestPtr request = Engine::WebRequest::Get(url);
    StartRoutine(WaitForRequest(request, std::move(callback)));
    return request;
}

WebRequestPtr Rest::Post(const std::string& url, const PostFields& post, RequestCallback callback) {
    WebRequestPtr request = Engine::WebRequest::Post(url, post);
    StartRoutine(WaitForRequest(request, std::move(callback)));
    return request;
}

Engine::Routine Rest::WaitForRequest(WebRequestPtr request, RequestCallback callback) {
    Dao::RequestWait wait(request, TIME_OUT);
    while (!wait.Over()) co_await Engine::NextFrame();
    Debug::Log("Rest WaitForRequest : " + gameObject().name());
    // The worker is still active here, so a request that the callback makes through Restful goes
    // to another worker.
    if (callback) {
        callback(request);
        callback = nullptr;
    }
    // Back to the pool.
    SetActive(false);
}

Rest& Restful::GetFreeObject() {
    for (Engine::Ref<Rest>& worker : restObjectList) {
        Rest* rest = worker.get();
        if (rest != nullptr && !rest->gameObject().activeSelf()) {
            rest->SetActive(true);
            return *rest;
        }
    }
    // The list size numbers the new child: with Rest0 and Rest1 both busy, size 2 gives Rest2.
    Engine::GameObject& object = gameObject().world().CreateObject("Rest" + std::to_string(restObjectList.size()));
    object.SetParent(&gameObject());
    Rest& rest = object.AddComponent<Rest>();
    restObjectList.push_back(rest.RefTo<Rest>());
    return rest;
}

WebRequestPtr Restful::GET(const std::string& url, RequestCallback callback) {
    return GetFreeObject().Get(url, std::move(callback));
}

WebRequestPtr Restful::POST(const std::string& url, const PostFields& post, RequestCallback callback) {
    Debug::Log("Post Create:" + url);
    return GetFreeObject().Post(url, post, std::move(callback));
}

} // namespace Client::Framework::Core
