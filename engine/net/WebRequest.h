// The engine's web request: an HTTP or HTTPS GET, or a form-encoded POST, run on the desktop
// by libcurl's multi interface in the game's HTTP module (loaded by the first request), in the
// page by the browser's fetch. Requests advance only when polled, once a frame on the main
// thread; each is cut off by its own time limit and body size limit.
// Every request names the game and its version as its User-Agent and accepts gzip.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

// How far one request may go before the engine ends it with an error.
struct WebRequestLimits {
    // Whole transfer, connection included, in real seconds.
    double timeLimitSeconds = 30.0;
    // Largest response body accepted; a larger one ends the request with an error.
    std::size_t maxBodyBytes = 16u * 1024u * 1024u;
};

class WebRequest {
public:
    using FormFields = std::vector<std::pair<std::string, std::string>>;
    // Extra request headers, name and value; a name or value holding a line break is not sent.
    using Headers = std::vector<std::pair<std::string, std::string>>;

    // Start a request and return it at once; nothing has been sent yet. A request that
    // can't even start (an address that is not http or https) is done with an error.
    static std::shared_ptr<WebRequest> Get(const std::string& url, const WebRequestLimits& limits = {},
                                           const Headers& headers = {});
    // The fields are sent form-encoded, in the order given.
    static std::shared_ptr<WebRequest> Post(const std::string& url, const FormFields& fields,
                                            const WebRequestLimits& limits = {});

    // Advances every request in flight and finishes those that ended. PollOncePerFrame does
    // so at most once per frame (by the frame count), whoever asks first.
    static void Poll();
    static void PollOncePerFrame();
    static std::size_t InFlight();

    // application/x-www-form-urlencoded text of one name or value, and of all the fields.
    static std::string FormEscape(std::string_view text);
    static std::string FormBody(const FormFields& fields);
    // "Mimbleton/<version>", sent with every request.
    static std::string UserAgent();
    // An HTTP date in any of the three forms HTTP allows (IMF-fixdate, RFC 850, asctime),
    // as Unix seconds; nothing for a text that is not a date.
    static std::optional<std::int64_t> ParseHttpDate(std::string_view text);

    const std::string& url() const { return url_; }
    bool isDone() const { return done_; }
    // None while running and after a success; the reason after a failure (a transport
    // error, a body over the limit, or an HTTP status of 400 or above).
    const std::optional<std::string>& error() const { return error_; }
    // The response body; empty until the request is done.
    const std::string& text() const { return text_; }
    // The HTTP status, 0 until a response has come.
    long responseCode() const { return responseCode_; }
    // A header of the last response (after redirects), by name in any case; the first one
    // when it came more than once. None until the request is done, or when it is absent.
    std::optional<std::string> header(std::string_view name) const;

    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;
    ~WebRequest();

private:
    friend class WebRequestQueue;
    WebRequest() = default;

    std::string url_;
    std::string postData_;  // kept alive for the browser's transfer
    std::size_t maxBodyBytes_ = 0;
    bool done_ = false;
    std::optional<std::string> error_;
    std::string text_;
    long responseCode_ = 0;
    std::vector<std::pair<std::string, std::string>> headers_;  // names in lower case
    void* easy_ = nullptr;  // the browser's transfer while it runs
};

} // namespace Engine
