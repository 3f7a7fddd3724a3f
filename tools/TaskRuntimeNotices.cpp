// The scheduler's notices: the chat webhook (external data set), the engine log (internal), and
// the notification service.
#include <algorithm>
#include <memory>

#include "platform/core/Debug.h"
#include "platform/net/EndpointPolicy.h"
#include "platform/net/WebRequest.h"
#include "tools/TaskRuntime.h"

namespace {

// Posts a notice; `done` is set once the request has finished, whatever its outcome.
void SendNotice(net::WebRequest request, int timeoutSeconds, std::shared_ptr<bool> done) {
    // A timeout of 0 or less is raised to 1 second.
    request.SetTimeout(std::max(1, timeoutSeconds));
    request.Send([done](const net::WebResponse&) { *done = true; });
}

}  // namespace

// Routes by the data set chosen at this moment and returns without waiting for delivery. A caller
// that needs the notice to be finished must await `sendDiscordMessageCorutine` itself, as
// `quitMessage` does.
void TaskRuntime::sendRemoteMessage(const std::string& message) {
    if (server() != 0)
        engine::Routines::Start(*this, sendDiscordMessageCorutine(message));
    else
        engine::Debug::Log(message);
}

// Takes the message by value because the routine outlives the caller's string. It ends once the
// request has finished, delivered or not, since the response is not examined.
engine::Routine TaskRuntime::sendDiscordMessageCorutine(std::string message) {
    // Absent settings give an empty address, so the check below also guarantees that `settings`
    // can be dereferenced after it.
    const std::string url = settings ? settings->webhookUrl : std::string();
    if (url.empty() || !net::EndpointPolicy::IsAllowed(url)) {
        engine::Debug::LogWarning("No usable chat webhook address is set (it must be https); the notice is dropped");
        co_return;
    }
    auto done = std::make_shared<bool>(false);
    SendNotice(net::WebRequest::PostForm(url, {{"content", message}}), settings->noticeTimeoutSeconds, done);
    engine::RoutineWaitUntil until{[done] { return *done; }};
    co_await until;
}

engine::Routine TaskRuntime::sendLineMessageCorutine(std::string message) {
    const std::string url = settings ? settings->notifyUrl : std::string();
    // The token is tested last: with absent settings the empty address has already decided the
    // condition, and `settings` is not dereferenced.
    if (url.empty() || !net::EndpointPolicy::IsAllowed(url) || settings->notifyToken.empty()) {
        engine::Debug::LogWarning("No usable notification service address and token are set; the notice is dropped");
        co_return;
    }
    auto done = std::make_shared<bool>(false);
    net::WebRequest request = net::WebRequest::PostForm(url, {{"message", message}});
    request.SetRequestHeader("Authorization", "Bearer " + settings->notifyToken);
    SendNotice(std::move(request), settings->noticeTimeoutSeconds, done);
    engine::RoutineWaitUntil until{[done] { return *done; }};
    co_await until;
}
