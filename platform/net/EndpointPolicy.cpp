#include "platform/net/EndpointPolicy.h"

#include <atomic>
#include <cctype>

#include "platform/core/AsciiText.h"
#include "platform/net/UrlForLog.h"

namespace net {
namespace {

#ifdef BG_DEVELOPMENT_BUILD
constexpr bool kDevelopmentBuild = true;
#else
constexpr bool kDevelopmentBuild = false;
#endif

std::atomic<int> overrideValue{-1};  // -1 none, 0 release, 1 development

// The scheme before "://", lower-cased; empty when there is none.
std::string SchemeOf(std::string_view address) {
    const auto colon = address.find("://");
    if (colon == std::string_view::npos) return {};
    const std::string_view scheme = address.substr(0, colon);
    for (const char c : scheme)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
    return engine::ToLowerAscii(std::string(scheme));
}

// The host of "scheme://[user@]host[:port][/...]", brackets of an IPv6 literal removed.
std::string HostOf(std::string_view address) {
    std::string_view rest = address.substr(address.find("://") + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const auto at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
    if (!rest.empty() && rest.front() == '[') {
        const auto close = rest.find(']');
        return close == std::string_view::npos ? std::string() : engine::ToLowerAscii(std::string(rest.substr(1, close - 1)));
    }
    return engine::ToLowerAscii(std::string(rest.substr(0, rest.find(':'))));
}

}  // namespace

bool EndpointPolicy::developmentBuild() {
    const int value = overrideValue.load();
    return value < 0 ? kDevelopmentBuild : value == 1;
}

void EndpointPolicy::OverrideDevelopmentBuild(std::optional<bool> development) {
    overrideValue.store(development ? (*development ? 1 : 0) : -1);
}

std::string EndpointPolicy::WithDefaultScheme(std::string_view address) {
    if (!SchemeOf(address).empty()) return std::string(address);
    return "https://" + std::string(address);
}

bool EndpointPolicy::IsLoopbackHttp(std::string_view address) {
    if (SchemeOf(address) != "http") return false;
    const std::string host = HostOf(address);
    return host == "127.0.0.1" || host == "::1" || host == "localhost";
}

bool EndpointPolicy::IsAllowed(std::string_view address, std::string* reason) {
    const std::string scheme = SchemeOf(address);
    auto refuse = [&](const std::string& why) {
        if (reason) *reason = why;
        return false;
    };
    if (scheme == "https") {
        if (HostOf(address).empty()) return refuse("The address '" + UrlForLog(address) + "' names no host");
        return true;
    }
    if (scheme == "http") {
        if (!IsLoopbackHttp(address)) return refuse("Plain HTTP is refused for '" + UrlForLog(address) + "': use https");
        if (!developmentBuild()) return refuse("Plain HTTP to the local machine is for development builds only: '" + UrlForLog(address) + "'");
        return true;
    }
    return refuse("The address '" + UrlForLog(address) + "' is not https");
}

}  // namespace net
