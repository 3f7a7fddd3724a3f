#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {

// How a web request ended.
enum class WebRequestResult {
    InProgress,
    Success,
    // No usable answer: refused, unresolved, TLS failure, time-out, aborted, bad redirect.
    ConnectionError,
    // The server answered with HTTP status >= 400.
    ProtocolError,
    // The reply could not be kept: over the size limit, or the download file failed.
    DataProcessingError,
};

const char* ToString(WebRequestResult result);

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// The reply body, when it was received into memory.
struct DownloadHandler {
    std::vector<std::uint8_t> data;
    std::string text() const { return std::string(data.begin(), data.end()); }
};

// The outcome of a request: filled while it runs, final once it is done.
struct WebResponse {
    std::string url;  // the address that was requested
    WebRequestResult result = WebRequestResult::InProgress;
    long responseCode = 0;  // HTTP status of the last answer, 0 when none arrived
    std::string error;      // empty on success; "Request timeout" when the time-out passed
    DownloadHandler downloadHandler;
    HeaderList responseHeaders;  // headers of the last answer, in the order received
    std::uint64_t downloadedBytes = 0;

    bool succeeded() const { return result == WebRequestResult::Success; }
    // The first header of that name (case-insensitive); empty when absent.
    std::string GetResponseHeader(std::string_view name) const;
};

}  // namespace net
