#include "platform/net/UrlForLog.h"

#include <algorithm>

namespace net {

std::string UrlForLog(std::string_view url) {
    url = url.substr(0, url.find_first_of("?#"));
    const auto schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) return std::string(url);
    const auto authorityStart = schemeEnd + 3;
    const auto authorityEnd = std::min(url.find('/', authorityStart), url.size());
    const auto authority = url.substr(authorityStart, authorityEnd - authorityStart);
    const auto at = authority.rfind('@');
    if (at == std::string_view::npos) return std::string(url);
    std::string stripped(url.substr(0, authorityStart));
    stripped += authority.substr(at + 1);
    stripped += url.substr(authorityEnd);
    return stripped;
}

}  // namespace net
