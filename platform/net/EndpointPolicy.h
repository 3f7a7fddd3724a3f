#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace net {

// The one rule for backend, content, ingestion and notice addresses. Every such base is
// https. In development builds (never in release) a base may instead be plain http to the
// loopback address (127.0.0.1, ::1 or localhost), so a local server can stand in for any of
// them; every other plain-http base, and every other scheme, is refused.
class EndpointPolicy {
public:
    // Whether this build is a development build (the debug and sanitizer presets).
    [[nodiscard]] static bool developmentBuild();
    // Tests: plays a release build (false) or a development build (true); none restores.
    static void OverrideDevelopmentBuild(std::optional<bool> development);

    // "https://" in front of an address that has no scheme ("fn.example" -> "https://fn.example").
    [[nodiscard]] static std::string WithDefaultScheme(std::string_view address);
    // Whether the address may be used; otherwise `reason` says why.
    [[nodiscard]] static bool IsAllowed(std::string_view address, std::string* reason = nullptr);
    // Whether the address is plain http to the loopback address.
    [[nodiscard]] static bool IsLoopbackHttp(std::string_view address);
};

}  // namespace net
