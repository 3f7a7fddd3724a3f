#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "login/LoginFlowData.h"
#include "platform/core/Value.h"

namespace Project {

// Reports the login flow's steps to its three sinks under one naming scheme: a marker of the
// mobile analytics SDK, a backend event with capitalised keys and a publisher event of the
// same name with lower-case keys. Common values: "userid" (the signed-in player), "utcticks"
// (ticks of the flow's start mark), "url" (the content server in use), "retrycount" (the
// step's failures so far) and "time" (seconds since the start mark).
class LoginEvents {
public:
    using Extra = std::pair<std::string_view, engine::Value>;

    explicit LoginEvents(const LoginFlowData& flow) : flow_(flow) {}

    // The publisher SDK's app id sent with every publisher event; a build setting.
    std::string uloappId;

    // A marker with the one parameter "time" = seconds since the application started.
    void Marker(const std::string& name) const;
    // The backend event with `backendKeys` and the publisher event with `publisherKeys`, in
    // the order given; a key names a common value (case-insensitively) or one of `extras`
    // (looked up by the lower-case key). An empty key list skips that sink.
    void Send(const std::string& name, std::initializer_list<std::string_view> backendKeys,
              std::initializer_list<std::string_view> publisherKeys, std::initializer_list<Extra> extras = {}) const;

    // Ticks (100 ns since 0001-01-01) of the start mark, and seconds from it to now.
    [[nodiscard]] std::int64_t UtcTicks() const;
    [[nodiscard]] double Elapsed() const;

private:
    [[nodiscard]] engine::Value ValueOf(std::string_view key, std::initializer_list<Extra> extras) const;

    const LoginFlowData& flow_;
};

}  // namespace Project
