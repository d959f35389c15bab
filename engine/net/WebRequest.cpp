// Web requests on the desktop: the transfers run in the HTTP module, loaded on a worker thread
// when the first request is made, so that neither the start nor its first frame waits for
// libcurl and its libraries. Requests made before it is there wait, unsent; without it they
// fail as an unreachable server's do. Everything else runs on the main thread when polled.
#include "engine/net/WebRequest.h"

#include "engine/core/Console.h"
#include "engine/core/Module.h"
#include "engine/core/Time.h"
#include "engine/net/WebTransport.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <future>

namespace Engine {

namespace {

// Queues web requests and hands them to a transport from a module that is loaded in the
// background. The first Start launches the load; until it is over, requests collect in running_
// unsent, and the first Poll after it sends or fails them through Take. From then on Start sends
// directly, and Poll advances the transport, copies ended transfers into their requests with
// Finish and drops them from the queue. The worker only returns its result through the future, so
// the queue itself is used without locks and must stay on one thread.
constexpr const char* kNetModule = "mimbleton-net.so";

struct LoadedTransport {
    std::unique_ptr<WebTransport> transport;
    std::string error;
};

// Runs on the worker thread. It reports nothing itself: a failure travels back as text with a null
// transport, and Take logs it on the polling thread.
LoadedTransport LoadTransport() {
    const Module::Entry entry = Module::Load(kNetModule, kWebTransportEntry);
    if (entry.address == nullptr) return {nullptr, entry.error};
    auto make = reinterpret_cast<WebTransportEntry>(entry.address);
    std::unique_ptr<WebTransport> transport(make(kWebTransportVersion));
    if (!transport) return {nullptr, std::string(kNetModule) + " was built for another version of the game"};
    return {std::move(transport), {}};
}

} // namespace

// The one queue behind WebRequest's static functions. Loading passes through three states: not
// begun, under way (loading_ is valid), and known (transport_ or unavailable_ is set).
class WebRequestQueue {
public:
    static WebRequestQueue& Shared() {
        static WebRequestQueue queue;
        return queue;
    }

    std::shared_ptr<WebRequest> Start(const std::string& url, const std::string* postData,
                                      const WebRequestLimits& limits, const WebRequest::Headers& headers);
    void Poll();
    // Only this function records the frame, so a direct Poll doesn't use up the frame's turn. The
    // start value of -1 lets frame 0 poll.
    void PollOncePerFrame() {
        const std::int64_t frame = Time::Main().frameCount();
        if (frame == lastPolledFrame_) return;
        lastPolledFrame_ = frame;
        Poll();
    }
    std::size_t InFlight() const { return running_.size(); }

private:
    struct Running {
        std::shared_ptr<WebRequest> request;
        // Held by pointer because the transport keeps the transfer's address, while the Running
        // around it moves when the vector grows or is compacted.
        std::unique_ptr<WebTransfer> transfer;
        bool started = false;
    };

    WebRequestQueue() = default;
    ~WebRequestQueue() {
        // Waits for a load still under way, so that its transport is destroyed here too. Started
        // transfers are dropped before running_ frees them, because the transport still points at
        // them.
        if (loading_.valid()) transport_ = std::move(loading_.get().transport);
        if (transport_)
            for (auto& running : running_)
                if (running.started) transport_->Drop(*running.transfer);
        running_.clear();
        transport_.reset();
    }

    // The module, once the worker has loaded it or failed to: the waiting requests are sent,
    // or fail.
    void Take();
    void Send(Running& running);
    static void Finish(WebRequest& request, WebTransfer& transfer);

    std::future<LoadedTransport> loading_;
    std::unique_ptr<WebTransport> transport_;
    std::optional<std::string> unavailable_;  // why there is no module, once that is known
    // The queue keeps each request alive while it runs, whether anyone still waits for it.
    std::vector<Running> running_;
    std::int64_t lastPolledFrame_ = -1;
};

// The first matching cause wins: a 404 whose body is over the limit reports the size, not "HTTP
// 404". With an HTTP error alone, the body is kept and can be read through text().
void WebRequestQueue::Finish(WebRequest& request, WebTransfer& transfer) {
    request.responseCode_ = transfer.responseCode;
    request.headers_ = std::move(transfer.headers);
    if (transfer.overLimit) {
        request.error_ = fmt::format("response larger than {} bytes", request.maxBodyBytes_);
        transfer.body.clear();
    } else if (transfer.failure) {
        request.error_ = std::move(transfer.failure);
    } else if (request.responseCode_ >= 400) {
        request.error_ = fmt::format("HTTP {}", request.responseCode_);
    }
    request.text_ = std::move(transfer.body);
    request.done_ = true;
}

void WebRequestQueue::Take() {
    // get() also makes the future invalid, so Poll won't call Take again.
    LoadedTransport loaded = loading_.get();
    transport_ = std::move(loaded.transport);
    if (!transport_) {
        unavailable_ = "no HTTP module: " + loaded.error;
        Console::Report(LogLevel::Error, "net", "the HTTP module can't be loaded, web requests fail: " + loaded.error);
    }
    for (auto& running : running_) Send(running);
}

// A failure only marks the transfer as ended; Start or Poll then calls Finish. Thus requests that
// waited for a failed load are done within the same Poll.
void WebRequestQueue::Send(Running& running) {
    if (!transport_) {
        running.transfer->failure = unavailable_.value_or("no HTTP module");
        running.transfer->ended = true;
        return;
    }
    if (std::optional<std::string> why = transport_->Start(*running.transfer)) {
        running.transfer->failure = std::move(why);
        running.transfer->ended = true;
        return;
    }
    running.started = true;
}

std::shared_ptr<WebRequest> WebRequestQueue::Start(const std::string& url, const std::string* postData,
                                                   const WebRequestLimits& limits, const WebRequest::Headers& headers) {
    std::shared_ptr<WebRequest> request(new WebRequest());
    request->url_ = url;
    request->maxBodyBytes_ = limits.maxBodyBytes;
    auto transfer = std::make_unique<WebTransfer>();
    transfer->url = url;
    transfer->limits = limits;
    transfer->userAgent = WebRequest::UserAgent();
    for (const auto& [name, value] : headers) {
        // A line break would begin another header line, and a colon in the name would move the
        // point where name and value divide. Such pairs are left out silently and the request
        // still goes ahead.
        const bool oneLine = (name + value).find_first_of("\r\n") == std::string::npos;
        if (oneLine && !name.empty() && name.find(':') == std::string::npos) transfer->requestHeaders.emplace_back(name, value);
    }
    if (postData != nullptr) {
        transfer->post = true;
        transfer->postData = *postData;
    }
    Running running{request, std::move(transfer)};
    const bool known = transport_ || unavailable_;
    // A second request made during the load finds the future valid and just queues. The async
    // policy is needed: a deferred task would never become ready under the zero wait in Poll.
    if (!known && !loading_.valid()) loading_ = std::async(std::launch::async, &LoadTransport);
    if (known) {
        Send(running);
        // A request that can't even start is done at once.
        if (running.transfer->ended) {
            Finish(*request, *running.transfer);
            return request;
        }
    }
    running_.push_back(std::move(running));
    return request;
}

void WebRequestQueue::Poll() {
    if (running_.empty()) return;
    if (loading_.valid()) {
        // A wait of zero only looks, so the frame isn't held up. The time limit isn't running yet
        // either, as the transport gets the transfer only in Send.
        if (loading_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        Take();
    }
    if (transport_)
        if (std::optional<std::string> trouble = transport_->Perform())
            Console::Report(LogLevel::Error, "net", "web requests can't advance: " + *trouble);
    for (auto& running : running_)
        if (running.transfer->ended) Finish(*running.request, *running.transfer);
    // Finish leaves `ended` set, so it still marks the entries to remove.
    std::erase_if(running_, [](const Running& running) { return running.transfer->ended; });
}

WebRequest::~WebRequest() = default;

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url, const WebRequestLimits& limits,
                                            const Headers& headers) {
    return WebRequestQueue::Shared().Start(url, nullptr, limits, headers);
}

std::shared_ptr<WebRequest> WebRequest::Post(const std::string& url, const FormFields& fields,
                                             const WebRequestLimits& limits) {
    // A local is enough, because Start copies the text into the transfer. The non-null pointer is
    // what makes it a POST, even when there are no fields.
    const std::string data = FormBody(fields);
    return WebRequestQueue::Shared().Start(url, &data, limits, {});
}

void WebRequest::Poll() { WebRequestQueue::Shared().Poll(); }
void WebRequest::PollOncePerFrame() { WebRequestQueue::Shared().PollOncePerFrame(); }
std::size_t WebRequest::InFlight() { return WebRequestQueue::Shared().InFlight(); }

} // namespace Engine
