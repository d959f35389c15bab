// Web requests: one libcurl multi handle for the process, advanced by polling on the main
// thread; a request holds the body until it ends and only then shows it as its text.
#include "engine/net/WebRequest.h"

#include "engine/core/Application.h"
#include "engine/core/Console.h"
#include "engine/core/Time.h"
#include "engine/core/Url.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>

namespace Engine {

class WebRequestQueue {
public:
    static WebRequestQueue& Shared() {
        static WebRequestQueue queue;
        return queue;
    }

    std::shared_ptr<WebRequest> Start(const std::string& url, const std::string* postData,
                                      const WebRequestLimits& limits, const WebRequest::Headers& headers);
    void Poll();
    void PollOncePerFrame() {
        const std::int64_t frame = Time::Main().frameCount();
        if (frame == lastPolledFrame_) return;
        lastPolledFrame_ = frame;
        Poll();
    }
    std::size_t InFlight() const { return running_.size(); }

private:
    WebRequestQueue() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
    }
    ~WebRequestQueue() {
        for (auto& [easy, request] : running_) {
            curl_multi_remove_handle(multi_, easy);
            Release(*request);
        }
        running_.clear();
        curl_multi_cleanup(multi_);
        curl_global_cleanup();
    }

    static std::size_t Receive(char* data, std::size_t size, std::size_t count, void* user);
    static std::size_t ReceiveHeader(char* data, std::size_t size, std::size_t count, void* user);
    static void Finish(WebRequest& request, CURLcode result);
    // Frees the transfer's handle and its header list.
    static void Release(WebRequest& request) {
        curl_easy_cleanup(static_cast<CURL*>(request.easy_));
        curl_slist_free_all(static_cast<curl_slist*>(request.headerList_));
        request.easy_ = nullptr;
        request.headerList_ = nullptr;
    }

    CURLM* multi_ = nullptr;
    // The queue keeps each request alive while it runs, whether anyone still waits for it.
    std::map<CURL*, std::shared_ptr<WebRequest>> running_;
    std::int64_t lastPolledFrame_ = -1;
};

std::size_t WebRequestQueue::Receive(char* data, std::size_t size, std::size_t count, void* user) {
    auto& request = *static_cast<WebRequest*>(user);
    const std::size_t bytes = size * count;
    if (request.body_.size() + bytes > request.maxBodyBytes_) {
        request.overLimit_ = true;
        return 0;  // libcurl ends the transfer with a write error
    }
    request.body_.append(data, bytes);
    return bytes;
}

std::size_t WebRequestQueue::ReceiveHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& request = *static_cast<WebRequest*>(user);
    const std::size_t bytes = size * count;
    std::string_view line(data, bytes);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    // Each response (a redirect, a 100 Continue) starts with its status line: only the
    // last one's headers are kept.
    if (line.starts_with("HTTP/")) {
        request.headers_.clear();
        return bytes;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return bytes;
    std::string name(line.substr(0, colon));
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    request.headers_.emplace_back(std::move(name), std::string(value));
    return bytes;
}

void WebRequestQueue::Finish(WebRequest& request, CURLcode result) {
    curl_easy_getinfo(static_cast<CURL*>(request.easy_), CURLINFO_RESPONSE_CODE, &request.responseCode_);
    if (request.overLimit_ || result == CURLE_FILESIZE_EXCEEDED) {
        request.error_ = fmt::format("response larger than {} bytes", request.maxBodyBytes_);
        request.body_.clear();
    } else if (result != CURLE_OK) {
        request.error_ = request.errorBuffer_[0] != '\0' ? std::string(request.errorBuffer_)
                                                         : std::string(curl_easy_strerror(result));
    } else if (request.responseCode_ >= 400) {
        request.error_ = fmt::format("HTTP {}", request.responseCode_);
    }
    request.text_ = std::move(request.body_);
    request.body_.clear();
    request.done_ = true;
}

std::shared_ptr<WebRequest> WebRequestQueue::Start(const std::string& url, const std::string* postData,
                                                   const WebRequestLimits& limits, const WebRequest::Headers& headers) {
    std::shared_ptr<WebRequest> request(new WebRequest());
    request->url_ = url;
    request->maxBodyBytes_ = limits.maxBodyBytes;
    CURL* easy = curl_easy_init();
    if (easy == nullptr) {
        request->error_ = "can't create a request";
        request->done_ = true;
        return request;
    }
    request->easy_ = easy;
    const auto limitMs = static_cast<long>(std::max(1.0, limits.timeLimitSeconds * 1000.0));
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    // Only the web: no file://, no other scheme, not even through a redirect.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limitMs);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request->errorBuffer_);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequestQueue::Receive);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WebRequestQueue::ReceiveHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, request.get());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, request.get());
    const std::string agent = WebRequest::UserAgent();
    curl_easy_setopt(easy, CURLOPT_USERAGENT, agent.c_str());  // libcurl keeps its own copy
    // The body limit counts the unpacked bytes, so a small packed answer can't grow past it.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip");
    curl_slist* list = nullptr;
    for (const auto& [name, value] : headers) {
        const bool oneLine = (name + value).find_first_of("\r\n") == std::string::npos;
        if (!oneLine || name.empty() || name.find(':') != std::string::npos) continue;
        if (curl_slist* longer = curl_slist_append(list, (name + ": " + value).c_str())) list = longer;
    }
    if (list != nullptr) {
        request->headerList_ = list;
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
    }
    if (postData != nullptr) {
        request->postData_ = *postData;
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request->postData_.c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request->postData_.size()));
    }
    const CURLMcode added = curl_multi_add_handle(multi_, easy);
    if (added != CURLM_OK) {
        request->error_ = curl_multi_strerror(added);
        request->done_ = true;
        Release(*request);
        return request;
    }
    running_.emplace(easy, request);
    return request;
}

void WebRequestQueue::Poll() {
    if (running_.empty()) return;
    int stillRunning = 0;
    const CURLMcode performed = curl_multi_perform(multi_, &stillRunning);
    if (performed != CURLM_OK)
        Console::Report(LogLevel::Error, "net", std::string("web requests can't advance: ") + curl_multi_strerror(performed));
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        CURL* easy = message->easy_handle;
        const CURLcode result = message->data.result;
        auto found = running_.find(easy);
        if (found == running_.end()) continue;
        std::shared_ptr<WebRequest> request = found->second;
        running_.erase(found);
        Finish(*request, result);
        curl_multi_remove_handle(multi_, easy);
        Release(*request);
    }
}

WebRequest::~WebRequest() = default;

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url, const WebRequestLimits& limits,
                                            const Headers& headers) {
    return WebRequestQueue::Shared().Start(url, nullptr, limits, headers);
}

std::shared_ptr<WebRequest> WebRequest::Post(const std::string& url, const FormFields& fields,
                                             const WebRequestLimits& limits) {
    const std::string data = FormBody(fields);
    return WebRequestQueue::Shared().Start(url, &data, limits, {});
}

void WebRequest::Poll() { WebRequestQueue::Shared().Poll(); }
void WebRequest::PollOncePerFrame() { WebRequestQueue::Shared().PollOncePerFrame(); }
std::size_t WebRequest::InFlight() { return WebRequestQueue::Shared().InFlight(); }

} // namespace Engine
