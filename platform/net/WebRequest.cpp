#include "platform/net/WebRequest.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <coroutine>
#include <stdexcept>

#include "platform/core/AsciiText.h"
#include "platform/net/WebRequestDriver.h"
#include "platform/net/detail/WebRequestState.h"

namespace net {
namespace detail {

void WebRequestState::Complete() {
    std::vector<std::function<void()>> waiters;
    {
        std::lock_guard lock(mutex);
        if (done) return;
        done = true;
        waiters.swap(onDone);
    }
    for (auto& waiter : waiters) waiter();
}

bool WebRequestState::AddWaiter(std::function<void()> fn) {
    std::lock_guard lock(mutex);
    if (done) return false;
    onDone.push_back(std::move(fn));
    return true;
}

}  // namespace detail

namespace {

// RFC 9110 token characters, for methods and header names.
bool IsToken(std::string_view text) {
    static constexpr std::string_view extra = "!#$%&'*+-.^_`|~";
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) || extra.find(static_cast<char>(c)) != std::string_view::npos;
    });
}

void FormEncode(std::string_view text, std::string& out) {
    static constexpr char hex[] = "0123456789ABCDEF";
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
}

// Resumes a coroutine once the request is done. Holds a plain pointer: the awaiting
// coroutine keeps the state alive, and the awaiter stays trivially destructible.
struct CompletionAwaiter {
    detail::WebRequestState* state;
    bool await_ready() const {
        std::lock_guard lock(state->mutex);
        return state->done;
    }
    bool await_suspend(std::coroutine_handle<> handle) const {
        return state->AddWaiter([handle] { handle.resume(); });
    }
    void await_resume() const noexcept {}
};

}  // namespace

WebRequest::WebRequest(std::string url, std::string method)
    : state_(std::make_shared<detail::WebRequestState>()) {
    if (!IsToken(method)) throw std::invalid_argument("WebRequest: invalid method '" + method + "'");
    state_->url = std::move(url);
    state_->method = std::move(method);
    state_->response.url = state_->url;
}

WebRequest WebRequest::Get(std::string url) { return WebRequest(std::move(url), "GET"); }

WebRequest WebRequest::Post(std::string url, std::vector<std::uint8_t> body) {
    WebRequest request(std::move(url), "POST");
    request.SetBody(std::move(body));
    return request;
}

WebRequest WebRequest::PostForm(std::string url, const HeaderList& fields) {
    std::string encoded;
    for (const auto& [name, value] : fields) {
        if (!encoded.empty()) encoded += '&';
        FormEncode(name, encoded);
        encoded += '=';
        FormEncode(value, encoded);
    }
    WebRequest request(std::move(url), "POST");
    request.SetRequestHeader("Content-Type", "application/x-www-form-urlencoded");
    request.SetBody(encoded);
    return request;
}

WebRequest::WebRequest(WebRequest&&) noexcept = default;
WebRequest& WebRequest::operator=(WebRequest&&) noexcept = default;
WebRequest::~WebRequest() = default;

void WebRequest::RequireNotSent() const {
    if (!state_) throw std::logic_error("WebRequest: used after move");
    if (state_->sent) throw std::logic_error("WebRequest: the request was sent already");
}

void WebRequest::SetRequestHeader(std::string name, std::string value) {
    RequireNotSent();
    if (!IsToken(name)) throw std::invalid_argument("WebRequest: invalid header name '" + name + "'");
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
        throw std::invalid_argument("WebRequest: header '" + name + "' has a line break or NUL");
    auto& headers = state_->headers;
    const auto it = std::find_if(headers.begin(), headers.end(),
                                 [&](const auto& header) { return engine::EqualsIgnoreCaseAscii(header.first, name); });
    if (it != headers.end()) {
        it->second = std::move(value);
    } else {
        headers.emplace_back(std::move(name), std::move(value));
    }
}

const HeaderList& WebRequest::requestHeaders() const { return state_->headers; }

void WebRequest::SetBody(std::vector<std::uint8_t> body) {
    RequireNotSent();
    state_->body = std::move(body);
    state_->hasBody = true;
}

void WebRequest::SetBody(std::string_view body) {
    SetBody(std::vector<std::uint8_t>(body.begin(), body.end()));
}

void WebRequest::SetTimeout(int seconds) {
    RequireNotSent();
    if (seconds < 0) throw std::invalid_argument("WebRequest: negative time-out");
    state_->timeoutSeconds = seconds;
}

int WebRequest::timeout() const { return state_->timeoutSeconds; }

void WebRequest::SetDownloadFile(std::string path) {
    RequireNotSent();
    state_->downloadPath = std::move(path);
}

void WebRequest::SetMaxReplyBytes(std::uint64_t bytes) {
    RequireNotSent();
    state_->maxReplyBytes = bytes;
}

void WebRequest::Send(CompletionCallback onComplete) {
    RequireNotSent();
    state_->sent = true;
    if (onComplete) {
        // The state outlives the callback list (Complete swaps it out before running it).
        detail::WebRequestState* state = state_.get();
        state_->AddWaiter([state, onComplete = std::move(onComplete)] { onComplete(state->response); });
    }
    WebRequestDriver::Instance().Enqueue(state_);
}

engine::Task<WebResponse> WebRequest::SendWebRequest() {
    auto state = state_;
    Send();
    CompletionAwaiter completion{state.get()};  // named: GCC 12 destroys co_await temporaries twice
    co_await completion;
    co_return state->response;
}

const WebResponse& WebRequest::SendBlocking(double realTimeoutSeconds) {
    Send();
    auto& driver = WebRequestDriver::Instance();
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration<double>(realTimeoutSeconds);
    while (!isDone()) {
        driver.Pump();
        if (isDone()) break;
        if (std::chrono::steady_clock::now() > deadline) {
            Abort();
            break;
        }
        driver.Wait(20);
    }
    return state_->response;
}

void WebRequest::Abort() {
    if (state_ && state_->sent) WebRequestDriver::Instance().Abort(state_);
}

const std::string& WebRequest::url() const { return state_->url; }
const std::string& WebRequest::method() const { return state_->method; }

bool WebRequest::isDone() const {
    std::lock_guard lock(state_->mutex);
    return state_->done;
}

float WebRequest::downloadProgress() const {
    if (isDone() && state_->response.succeeded()) return 1.0f;
    if (state_->expectedBytes <= 0) return 0.0f;
    const double fraction = static_cast<double>(state_->response.downloadedBytes) /
                            static_cast<double>(state_->expectedBytes);
    return static_cast<float>(std::min(fraction, 1.0));
}

std::uint64_t WebRequest::downloadedBytes() const { return state_->response.downloadedBytes; }

const WebResponse& WebRequest::response() const { return state_->response; }

}  // namespace net
