// The HTTP module: the web requests' transfers over one libcurl multi handle, advanced by
// polling without threads of its own. Only this module links libcurl, so a start that sends
// nothing does not load it.
#include "engine/net/WebTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string_view>

namespace {

using Engine::WebTransfer;

// Runs HTTP transfers that belong to the caller over one libcurl multi handle. Start configures an
// easy handle and joins it to the multi handle; repeated calls of Perform move the bytes, and
// meanwhile libcurl calls Receive and ReceiveHeader, which fill the WebTransfer. When a transfer
// finishes, Perform writes its result, sets ended and frees the handle. Both libcurl and the map
// hold plain pointers to the WebTransfer, so it must stay at its address until ended is set or
// Drop has been called.
class CurlTransport final : public Engine::WebTransport {
public:
    CurlTransport() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
    }
    // Order matters: an easy handle leaves the multi handle before it is freed, the multi handle
    // goes once it holds none, and the global cleanup comes last. Transfers cut off here are not
    // marked as ended.
    ~CurlTransport() override {
        for (auto& [easy, running] : running_) {
            curl_multi_remove_handle(multi_, easy);
            Release(easy, running);
        }
        running_.clear();
        curl_multi_cleanup(multi_);
        curl_global_cleanup();
    }

    std::optional<std::string> Start(WebTransfer& transfer) override;
    std::optional<std::string> Perform() override;
    void Drop(WebTransfer& transfer) override;

private:
    struct Running {
        WebTransfer* transfer = nullptr;
        curl_slist* headerList = nullptr;  // the request headers, kept alive for the transfer
        // libcurl writes its message here while the transfer runs, so the buffer must live as long
        // as the easy handle. An empty one means there are no details.
        char errorBuffer[CURL_ERROR_SIZE] = {};
    };

    static std::size_t Receive(char* data, std::size_t size, std::size_t count, void* user);
    static std::size_t ReceiveHeader(char* data, std::size_t size, std::size_t count, void* user);
    // Frees the transfer's handle and its header list.
    static void Release(CURL* easy, Running& running) {
        // The handle goes first because it still refers to the header list. Callers must already
        // have taken it out of the multi handle, if it was in it.
        curl_easy_cleanup(easy);
        curl_slist_free_all(running.headerList);
        running.headerList = nullptr;
    }

    CURLM* multi_ = nullptr;
    // libcurl is given the address of an entry's errorBuffer, so entries must not move: a std::map
    // leaves them in place when others are added or erased.
    std::map<CURL*, Running> running_;
};

std::size_t CurlTransport::Receive(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<WebTransfer*>(user);
    const std::size_t bytes = size * count;
    // Checked before appending, so the body never grows past the limit: with a limit of 1000 and
    // 900 bytes stored, a block of 200 is refused, while one of 100 still fits.
    if (transfer.body.size() + bytes > transfer.limits.maxBodyBytes) {
        transfer.overLimit = true;
        return 0;  // libcurl ends the transfer with a write error
    }
    transfer.body.append(data, bytes);
    return bytes;
}

// libcurl passes one header line per call, not null-terminated. "Content-Type: text/html\r\n" is
// stored as "content-type" and "text/html". Lines without a name, such as the blank one that ends
// the headers, are skipped, but their full byte count is still returned, since a different count
// would abort the transfer.
std::size_t CurlTransport::ReceiveHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<WebTransfer*>(user);
    const std::size_t bytes = size * count;
    std::string_view line(data, bytes);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    // Each response (a redirect, a 100 Continue) starts with its status line: only the
    // last one's headers are kept.
    if (line.starts_with("HTTP/")) {
        transfer.headers.clear();
        return bytes;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return bytes;
    std::string name(line.substr(0, colon));
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    transfer.headers.emplace_back(std::move(name), std::string(value));
    return bytes;
}

std::optional<std::string> CurlTransport::Start(WebTransfer& transfer) {
    CURL* easy = curl_easy_init();
    if (easy == nullptr) return "can't create a request";
    Running& running = running_[easy];
    running.transfer = &transfer;
    // 30 seconds become 30000. The floor of 1 ms matters because libcurl takes a timeout of 0 as
    // no timeout.
    const auto limitMs = static_cast<long>(std::max(1.0, transfer.limits.timeLimitSeconds * 1000.0));
    curl_easy_setopt(easy, CURLOPT_URL, transfer.url.c_str());
    // Only the web: no file://, no other scheme, not even through a redirect.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limitMs);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.limits.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, running.errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlTransport::Receive);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &CurlTransport::ReceiveHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, transfer.userAgent.c_str());  // libcurl keeps its own copy
    // The body limit counts the unpacked bytes, so a small packed answer can't grow past it.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip");
    // The append returns null when it fails and leaves the old list intact, so that header is
    // dropped and the list isn't lost.
    for (const auto& [name, value] : transfer.requestHeaders)
        if (curl_slist* longer = curl_slist_append(running.headerList, (name + ": " + value).c_str()))
            running.headerList = longer;
    if (running.headerList != nullptr) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, running.headerList);
    if (transfer.post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // libcurl doesn't copy this data; it reads it from the transfer while sending.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer.postData.c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer.postData.size()));
    }
    const CURLMcode added = curl_multi_add_handle(multi_, easy);
    if (added != CURLM_OK) {
        // The handle never joined the multi handle, so it needs no removal. The entry is erased
        // last because `running` refers into it.
        Release(easy, running);
        running_.erase(easy);
        return std::string(curl_multi_strerror(added));
    }
    return std::nullopt;
}

std::optional<std::string> CurlTransport::Perform() {
    if (running_.empty()) return std::nullopt;
    int stillRunning = 0;
    std::optional<std::string> trouble;
    const CURLMcode performed = curl_multi_perform(multi_, &stillRunning);
    // Trouble is only remembered here, so that transfers which have finished are still collected
    // below.
    if (performed != CURLM_OK) trouble = curl_multi_strerror(performed);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        // The handle and result are copied out because the message is no longer valid once the
        // handle is removed from the multi handle.
        CURL* easy = message->easy_handle;
        const CURLcode result = message->data.result;
        auto found = running_.find(easy);
        if (found == running_.end()) continue;
        Running& running = found->second;
        WebTransfer& transfer = *running.transfer;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &transfer.responseCode);
        // libcurl gives this result when it enforces the size limit itself. A body stopped by
        // Receive ends with a write error instead, so it has both overLimit and failure set.
        if (result == CURLE_FILESIZE_EXCEEDED) transfer.overLimit = true;
        else if (result != CURLE_OK)
            transfer.failure = running.errorBuffer[0] != '\0' ? std::string(running.errorBuffer)
                                                              : std::string(curl_easy_strerror(result));
        transfer.ended = true;
        curl_multi_remove_handle(multi_, easy);
        Release(easy, running);
        running_.erase(found);
    }
    return trouble;
}

// Ends a transfer early, without setting ended, so that its owner can free it. The map is keyed by
// handle, hence the search; a transfer that isn't running is left alone.
void CurlTransport::Drop(WebTransfer& transfer) {
    for (auto it = running_.begin(); it != running_.end(); ++it) {
        if (it->second.transfer != &transfer) continue;
        curl_multi_remove_handle(multi_, it->first);
        Release(it->first, it->second);
        running_.erase(it);
        return;
    }
}

} // namespace

// The version is compared before anything is created, so a mismatch yields null and no libcurl
// setup. Otherwise the caller owns the returned object.
extern "C" [[gnu::visibility("default")]] Engine::WebTransport* MimbletonWebTransport(int version) {
    if (version != Engine::kWebTransportVersion) return nullptr;
    return new CurlTransport();
}
