// Web requests in a browser: the page's own fetch (Emscripten's fetch API) in place of
// libcurl, with the same limits and results. The browser calls back between frames; what
// arrived is shown only when polled, as on the desktop.
#include "engine/net/WebRequest.h"

#include "engine/core/Time.h"
#include "engine/core/Url.h"

#include <emscripten/fetch.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

namespace Engine {

// Runs web requests through Emscripten's fetch and publishes their results only when polled. Start
// opens the fetch and files the request in running_ under its fetch pointer. The browser's
// callbacks merely set flags in arrivals_ under the same pointer; Poll matches the two maps, fills
// in the request and closes the fetch. Callers therefore never see a request change between polls.
// A request refused in Start is returned already done and enters neither map.
class WebRequestQueue {
public:
    static WebRequestQueue& Shared() {
        static WebRequestQueue queue;
        return queue;
    }

    std::shared_ptr<WebRequest> Start(const std::string& url, const std::string* postData,
                                      const WebRequestLimits& limits, const WebRequest::Headers& headers = {});
    void Poll();
    // Skips the poll if this function already ran in the current frame; a direct Poll isn't
    // counted. Starting from -1 lets frame 0 through.
    void PollOncePerFrame() {
        const std::int64_t frame = Time::Main().frameCount();
        if (frame == lastPolledFrame_) return;
        lastPolledFrame_ = frame;
        Poll();
    }
    std::size_t InFlight() const { return running_.size(); }

private:
    // What the browser said of one request, until the next poll hands it on.
    struct Arrival {
        bool ended = false;
        bool failed = false;
        bool overLimit = false;
    };

    // The callbacks are plain function pointers without an object, so they reach the queue through
    // Shared() and know the request by its fetch pointer.
    static void Succeeded(emscripten_fetch_t* fetch);
    static void Failed(emscripten_fetch_t* fetch);
    static void Progressed(emscripten_fetch_t* fetch);
    static void ReadHeaders(WebRequest& request, emscripten_fetch_t* fetch);

    // Shares ownership, so a request and the POST data inside it stay alive while the browser
    // works, even if the caller has let go of it.
    std::map<emscripten_fetch_t*, std::shared_ptr<WebRequest>> running_;
    std::map<emscripten_fetch_t*, Arrival> arrivals_;
    std::int64_t lastPolledFrame_ = -1;
};

void WebRequestQueue::ReadHeaders(WebRequest& request, emscripten_fetch_t* fetch) {
    const std::size_t length = emscripten_fetch_get_response_headers_length(fetch);
    // One byte more than the reported length, for the terminating null. Building the view from
    // c_str() then ends it at the first null.
    std::string all(length + 1, '\0');
    emscripten_fetch_get_response_headers(fetch, all.data(), all.size());
    std::string_view rest(all.c_str());
    request.headers_.clear();
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // Moves on before the line is examined, so the `continue` below can't loop on the same
        // line. A last line without a line break empties the rest.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) continue;
        // "Content-Type: text/html" becomes "content-type" and "text/html"; names are kept in
        // lower case.
        std::string name(line.substr(0, colon));
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        request.headers_.emplace_back(std::move(name), std::string(value));
    }
}

// The lookup creates the arrival or reuses the one Progressed made, so an overLimit flag set
// earlier survives.
void WebRequestQueue::Succeeded(emscripten_fetch_t* fetch) { Shared().arrivals_[fetch].ended = true; }

void WebRequestQueue::Failed(emscripten_fetch_t* fetch) {
    Arrival& arrival = Shared().arrivals_[fetch];
    arrival.ended = true;
    arrival.failed = true;
}

void WebRequestQueue::Progressed(emscripten_fetch_t* fetch) {
    auto found = Shared().running_.find(fetch);
    if (found == Shared().running_.end()) return;
    const std::uint64_t announced = fetch->totalBytes;
    const std::uint64_t received = fetch->dataOffset + fetch->numBytes;
    // Taking the larger value catches a body early by its announced size: with a limit of 16777216
    // bytes, an announced 20000000 is over at the first progress call, even if just 65536 have
    // come. When no size is announced, the received count decides.
    if (std::max(announced, received) > found->second->maxBodyBytes_) Shared().arrivals_[fetch].overLimit = true;
}

std::shared_ptr<WebRequest> WebRequestQueue::Start(const std::string& url, const std::string* postData,
                                                   const WebRequestLimits& limits, const WebRequest::Headers& headers) {
    std::shared_ptr<WebRequest> request(new WebRequest());
    request->url_ = url;
    request->maxBodyBytes_ = limits.maxBodyBytes;
    // Only the web: no other scheme, as on the desktop.
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        request->error_ = "Unsupported protocol";
        request->done_ = true;
        return request;
    }
    emscripten_fetch_attr_t attr;
    // Must come before the other settings, as it resets the whole structure.
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, postData ? "POST" : "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    // 30 seconds become 30000. At least 1 ms is passed, because the browser takes 0 as no time
    // limit.
    attr.timeoutMSecs = static_cast<unsigned long>(std::max(1.0, limits.timeLimitSeconds * 1000.0));
    attr.onsuccess = &WebRequestQueue::Succeeded;
    attr.onerror = &WebRequestQueue::Failed;
    attr.onprogress = &WebRequestQueue::Progressed;
    // Read by the browser while the request is opened, below. The browser sends its own
    // User-Agent and refuses to have it replaced.
    std::vector<const char*> sent;
    auto clean = [](const std::string& text) { return text.find_first_of("\r\n") == std::string::npos; };
    // A pair with a line break in its name or value is left out silently, and the request goes
    // ahead without it. The pointers refer to the caller's strings, which outlive this call.
    for (const auto& [name, value] : headers)
        if (clean(name) && clean(value)) sent.insert(sent.end(), {name.c_str(), value.c_str()});
    if (postData) {
        // The browser reads the body after this function has returned, when the caller's string
        // may be gone, so the request holds its own copy and the pointer refers to that.
        request->postData_ = *postData;
        attr.requestData = request->postData_.data();
        attr.requestDataSize = request->postData_.size();
        sent.insert(sent.end(), {"Content-Type", "application/x-www-form-urlencoded"});
    }
    // The list alternates names and values and ends with a null pointer. data() is taken only
    // after this last insertion, since growing the vector may move it.
    sent.push_back(nullptr);
    attr.requestHeaders = sent.data();
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, url.c_str());
    if (!fetch) {
        request->error_ = "can't create a request";
        request->done_ = true;
        return request;
    }
    request->easy_ = fetch;
    running_.emplace(fetch, request);
    return request;
}

void WebRequestQueue::Poll() {
    for (auto it = arrivals_.begin(); it != arrivals_.end();) {
        emscripten_fetch_t* fetch = it->first;
        // Copied, because the entry is erased before its flags are used below.
        const Arrival arrival = it->second;
        auto found = running_.find(fetch);
        // An arrival with progress alone stays for a later poll. One over the limit is finished
        // now, without waiting for the browser to end it.
        if (found == running_.end() || (!arrival.ended && !arrival.overLimit)) {
            ++it;
            continue;
        }
        // Takes a share of the request first, as the one in running_ may be the last.
        std::shared_ptr<WebRequest> request = found->second;
        running_.erase(found);
        it = arrivals_.erase(it);
        request->responseCode_ = fetch->status;
        // The size test comes first, so with a limit of 1000 bytes a 404 answer of 1200 reports
        // the size and not "HTTP 404".
        if (arrival.overLimit || fetch->numBytes > request->maxBodyBytes_) {
            request->error_ = fmt::format("response larger than {} bytes", request->maxBodyBytes_);
        } else if (arrival.failed && fetch->status == 0) {
            // The browser tells scripts no more: no connection, a time-out or a refused CORS check.
            request->error_ = fetch->readyState < 4 ? "Timeout was reached" : "Couldn't connect to server";
        } else if (fetch->status >= 400) {
            request->error_ = fmt::format("HTTP {}", fetch->status);
        } else {
            request->text_.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
        }
        // Status 0 means that no response came, so there are no headers to read.
        if (fetch->status != 0) ReadHeaders(*request, fetch);
        request->done_ = true;
        request->easy_ = nullptr;
        // Closing frees the fetch with its data, so the status, text and headers must have been
        // copied out by now.
        emscripten_fetch_close(fetch);
    }
}

WebRequest::~WebRequest() = default;

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url, const WebRequestLimits& limits,
                                            const Headers& headers) {
    return WebRequestQueue::Shared().Start(url, nullptr, limits, headers);
}

std::shared_ptr<WebRequest> WebRequest::Post(const std::string& url, const FormFields& fields,
                                             const WebRequestLimits& limits) {
    // May be a local, since Start copies it into the request. Passing a pointer at all selects
    // POST, even for an empty form.
    const std::string data = FormBody(fields);
    return WebRequestQueue::Shared().Start(url, &data, limits);
}

void WebRequest::Poll() { WebRequestQueue::Shared().Poll(); }
void WebRequest::PollOncePerFrame() { WebRequestQueue::Shared().PollOncePerFrame(); }
std::size_t WebRequest::InFlight() { return WebRequestQueue::Shared().InFlight(); }

} // namespace Engine
