// The master data's HTTP helper.
#include "framework/data/Rest.h"

#include "log/Debug.h"

namespace Client::Framework::Dao {

WebRequestPtr Rest::GET(const std::string& url, RequestCallback callback) { return GET(url, {}, std::move(callback)); }

WebRequestPtr Rest::GET(const std::string& url, const Engine::WebRequest::Headers& headers, RequestCallback callback) {
    WebRequestPtr request = Engine::WebRequest::Get(url, {}, headers);
    StartRoutine(WaitForRequest(request, std::move(callback)));
    return request;
}

WebRequestPtr Rest::POST(const std::string& url, const PostFields& post, RequestCallback callback) {
    WebRequestPtr request = Engine::WebRequest::Post(url, post);
    StartRoutine(WaitForRequest(request, std::move(callback)));
    return request;
}

Engine::Routine Rest::WaitForRequest(WebRequestPtr request, RequestCallback callback) {
    RequestWait wait(request, TIME_OUT);
    while (!wait.Over()) co_await Engine::NextFrame();
    // An abandoned request has no error and no text yet: it logs as an empty success.
    if (request->error()) Debug::Log("WWW Error: " + *request->error());
    else Debug::Log("WWW Success: " + request->text());
    if (callback) callback(request);
}

} // namespace Client::Framework::Dao
