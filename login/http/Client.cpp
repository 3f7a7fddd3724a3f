#include "login/http/Client.h"

#include <algorithm>
#include <cmath>

#include "login/http/RequestHeaders.h"
#include "login/http/SendException.h"
#include "platform/core/Debug.h"
#include "platform/core/Guid.h"
#include "platform/core/Wait.h"
#include "platform/net/EndpointPolicy.h"
#include "platform/net/UrlForLog.h"
#include "platform/net/WebRequest.h"
#include "platform/sdk/backend/BackendWire.h"

namespace Project::Http {
namespace {

// The address as logs and errors show it: no query, no user information.
std::string Shown(const std::string& url) { return net::UrlForLog(url); }

std::string GiveUpMessage(const std::string& url, int attempts) {
    return "Http send '" + Shown(url) + "' (重試 " + std::to_string(attempts) + " 次都失敗)";
}

}  // namespace

const std::shared_ptr<Client>& Client::Default() {
    static const std::shared_ptr<Client> client = std::make_shared<Client>();
    return client;
}

engine::Task<Bytes> Client::Send(std::string url, std::string method, Bytes payload, std::vector<SendOptions::Option> options) {
    const SendOptions opts(options);
    const int allowed = std::max<int>(opts.MaxRetries, 1);
    const std::string idempotencyKey = engine::Guid::NewGuid();

    std::string refused;
    if (!net::EndpointPolicy::IsAllowed(url, &refused)) {
        engine::Debug::LogError("Http send '" + Shown(url) + "' (" + refused + ")");
        throw SendException(GiveUpMessage(url, allowed));
    }

    net::HeaderList headers{{std::string(playfab::wire::kIdempotencyKeyHeader), idempotencyKey}};
    for (const auto& [name, value] : opts.Headers) headers.emplace_back(name, value);

    for (int n = 0; n < allowed;) {
        if (n >= 1) {
            const double wait = std::max(std::pow(2.0, n) - 2.0, 0.0);
            if (wait > 0) {
                engine::WaitForSecondsRealtime backOff(wait);
                co_await backOff;
            }
        }
        net::WebRequest request(url, method);
        request.SetBody(std::vector<std::uint8_t>(payload));
        request.SetTimeout(std::max<int>(opts.Timeout, 0));
        ApplyRequestHeaders(request, headers);
        engine::Task<net::WebResponse> sending = request.SendWebRequest();
        const net::WebResponse response = co_await sending;

        if (response.result != net::WebRequestResult::Success) {
            if (response.responseCode == 500) {
                engine::Debug::LogError("Http send '" + Shown(url) + "' (停止重試，後端遭遇不可預期的錯誤(500))");
                break;
            }
            ++n;
            continue;
        }
        if (response.responseCode == 202) {
            ++n;
            continue;
        }
        co_return response.downloadHandler.data;
    }
    throw SendException(GiveUpMessage(url, allowed));
}

}  // namespace Project::Http
