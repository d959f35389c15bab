// What the desktop's web requests ask of the HTTP module (mimbleton-net.so, over libcurl):
// transfers advanced by polling on the main thread, each writing what arrives into a record
// the engine keeps. The engine turns an ended record into the request's result.
#pragma once

#include "engine/net/WebRequest.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Engine {

struct WebTransfer {
    // What to send, set by the engine before the transfer starts.
    std::string url;
    bool post = false;
    std::string postData;  // a POST's form-encoded body
    WebRequestLimits limits;
    WebRequest::Headers requestHeaders;  // only lines fit to send
    std::string userAgent;

    // What came, written by the module until `ended`.
    std::string body;
    bool overLimit = false;  // the body went past limits.maxBodyBytes
    long responseCode = 0;
    std::vector<std::pair<std::string, std::string>> headers;  // of the last response, names in lower case
    std::optional<std::string> failure;  // why the transport ended it, when it failed
    bool ended = false;
};

class WebTransport {
public:
    virtual ~WebTransport() = default;
    // Starts the transfer, which stays where it is until it has ended or been dropped; why,
    // when it can't start.
    virtual std::optional<std::string> Start(WebTransfer& transfer) = 0;
    // Advances every transfer and marks those that are over; why, when they can't advance.
    virtual std::optional<std::string> Perform() = 0;
    // Forgets a transfer, ended or not.
    virtual void Drop(WebTransfer& transfer) = 0;
};

// The module's entry: `WebTransport* MimbletonWebTransport(int version)`, a new transport that
// the caller owns, or none when the version is not the one the module was built for.
inline constexpr const char* kWebTransportEntry = "MimbletonWebTransport";
inline constexpr int kWebTransportVersion = 1;
using WebTransportEntry = WebTransport* (*)(int version);

} // namespace Engine
