#include "platform/net/WebResponse.h"

#include <algorithm>

#include "platform/core/AsciiText.h"

namespace net {

const char* ToString(WebRequestResult result) {
    switch (result) {
        case WebRequestResult::InProgress: return "InProgress";
        case WebRequestResult::Success: return "Success";
        case WebRequestResult::ConnectionError: return "ConnectionError";
        case WebRequestResult::ProtocolError: return "ProtocolError";
        case WebRequestResult::DataProcessingError: return "DataProcessingError";
    }
    return "Unknown";
}

std::string WebResponse::GetResponseHeader(std::string_view name) const {
    const auto sameName = [name](const std::pair<std::string, std::string>& header) {
        return engine::EqualsIgnoreCaseAscii(header.first, name);
    };
    const auto it = std::find_if(responseHeaders.begin(), responseHeaders.end(), sameName);
    return it == responseHeaders.end() ? std::string() : it->second;
}

}  // namespace net
