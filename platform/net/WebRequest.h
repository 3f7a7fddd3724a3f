#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Task.h"
#include "platform/net/WebResponse.h"

namespace net {

namespace detail {
struct WebRequestState;
}

// One HTTP(S) request, driven by WebRequestDriver from the frame loop. Configure it, then
// Send it once (callback, coroutine or blocking form). Once sent, the transfer runs to its
// end even when this handle is dropped; Abort stops it. Use it from the main thread; its
// callbacks and coroutine continuations run there, inside the driver's Pump.
class WebRequest {
public:
    using Result = WebRequestResult;
    using CompletionCallback = std::function<void(const WebResponse&)>;

    // method: "GET", "POST", "HEAD", or another token sent as given.
    explicit WebRequest(std::string url, std::string method = "GET");
    static WebRequest Get(std::string url);
    static WebRequest Post(std::string url, std::vector<std::uint8_t> body);
    // A form post: fields URL-encoded in order, Content-Type application/x-www-form-urlencoded.
    static WebRequest PostForm(std::string url, const HeaderList& fields);

    WebRequest(WebRequest&&) noexcept;
    WebRequest& operator=(WebRequest&&) noexcept;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;
    ~WebRequest();

    // Headers go out in the order first set; setting a name again (case-insensitive) replaces
    // its value in place. Throws std::invalid_argument for an empty or malformed name, or a
    // value with CR, LF or NUL.
    void SetRequestHeader(std::string name, std::string value);
    const HeaderList& requestHeaders() const;
    void SetBody(std::vector<std::uint8_t> body);
    void SetBody(std::string_view body);
    // Whole-request limit in seconds; 0 (the default) means none. Negative is refused.
    void SetTimeout(int seconds);
    int timeout() const;
    // Receives a 2xx body into this file instead of memory. The data goes to a temporary file
    // beside it that replaces the file only on success; on failure the old file is untouched.
    // Error bodies (status >= 300) still go to memory.
    void SetDownloadFile(std::string path);
    // Overrides the driver's reply size limit for this request (0 = the driver's).
    void SetMaxReplyBytes(std::uint64_t bytes);

    // Starts the request; onComplete runs once when it is done. Throws std::logic_error when
    // the request was sent already.
    void Send(CompletionCallback onComplete = {});
    // Starts the request and completes with its response, on the main thread.
    engine::Task<WebResponse> SendWebRequest();
    // Tests and tools: starts the request and pumps the driver until it is done or
    // realTimeoutSeconds of wall time pass (then it is aborted). Not from a completion callback.
    const WebResponse& SendBlocking(double realTimeoutSeconds = 60.0);
    // Stops a running request: ConnectionError "Request aborted"; callbacks still run.
    void Abort();

    const std::string& url() const;
    const std::string& method() const;
    bool isDone() const;
    // Fraction of the reply body received: 0 while the length is unknown, 1 once succeeded.
    float downloadProgress() const;
    std::uint64_t downloadedBytes() const;
    const WebResponse& response() const;
    Result result() const { return response().result; }
    long responseCode() const { return response().responseCode; }
    const std::string& error() const { return response().error; }
    const DownloadHandler& downloadHandler() const { return response().downloadHandler; }

private:
    void RequireNotSent() const;
    std::shared_ptr<detail::WebRequestState> state_;
};

}  // namespace net
