#include "platform/net/WebRequestDriver.h"

#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/AsciiText.h"
#include "platform/core/Debug.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/net/UrlForLog.h"
#include "platform/net/detail/CurlLibrary.h"
#include "platform/net/detail/WebRequestState.h"

namespace net {
namespace detail {

// One running libcurl transfer. Lives in the driver from start to finish.
struct Transfer {
    std::shared_ptr<WebRequestState> state;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::uint64_t limit = 0;
    std::string statusLine;
    std::string tempPath;  // download file being written, until it replaces the target
    std::FILE* file = nullptr;
    bool tooLarge = false;
    bool fileFailed = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

}  // namespace detail

namespace {

using detail::Transfer;
using detail::WebRequestState;

constexpr std::string_view kTimeoutText = "Request timeout";
constexpr std::string_view kAbortedText = "Request aborted";
constexpr std::string_view kFileWriteText = "Cannot write downloaded data to file";

// The loaded library; only called where a transfer exists, so where it was loaded.
const detail::CurlLibrary& Curl() { return *detail::CurlLibrary::Get(); }

bool IsSuccessStatus(long code) { return code >= 200 && code < 300; }

long ResponseCode(CURL* easy) {
    long code = 0;
    Curl().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    return code;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    auto& state = *transfer.state;
    const std::size_t bytes = size * count;
    auto& received = state.response.downloadedBytes;
    if (bytes > transfer.limit - std::min(transfer.limit, received)) {
        transfer.tooLarge = true;
        return 0;
    }
    curl_off_t length = -1;
    Curl().easy_getinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    state.expectedBytes = length;

    if (!state.downloadPath.empty() && IsSuccessStatus(ResponseCode(transfer.easy))) {
        if (!transfer.file) transfer.file = std::fopen(transfer.tempPath.c_str(), "wb");
        if (!transfer.file || std::fwrite(data, 1, bytes, transfer.file) != bytes) {
            transfer.fileFailed = true;
            return 0;
        }
    } else {
        auto& buffer = state.response.downloadHandler.data;
        buffer.insert(buffer.end(), data, data + bytes);
    }
    received += bytes;
    return bytes;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    const std::string_view line = engine::TrimSpacesTabsAndLineEnds(std::string_view(data, bytes));
    if (line.starts_with("HTTP/")) {
        // A new answer (after a redirect or a 100 Continue): only the last one's headers count.
        transfer.statusLine = line;
        transfer.state->response.responseHeaders.clear();
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
        transfer.state->response.responseHeaders.emplace_back(
            std::string(engine::TrimSpacesTabsAndLineEnds(line.substr(0, colon))),
            std::string(engine::TrimSpacesTabsAndLineEnds(line.substr(colon + 1))));
    }
    return bytes;
}

bool IsTlsFailure(CURLcode code) {
    switch (code) {
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS: return true;
        default: return false;
    }
}

// Why the TLS connection failed, in words: the certificate check's verdict, or that the
// server did not answer in TLS at all.
std::string TlsFailureCause(CURLcode code, std::string_view detail) {
    constexpr std::string_view kCertificateProblem = "SSL certificate problem: ";
    if (detail.find("wrong version number") != std::string_view::npos)
        return "the server did not answer in TLS (a plain-HTTP server?)";
    if (detail.starts_with(kCertificateProblem))
        return "the server's certificate is refused: " + std::string(detail.substr(kCertificateProblem.size()));
    return detail.empty() ? std::string(Curl().easy_strerror(code)) : std::string(detail);
}

std::string ConnectionErrorText(CURLcode code, const char* detail) {
    if (IsTlsFailure(code)) return "Unable to complete SSL connection: " + TlsFailureCause(code, detail ? detail : "");
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT: return std::string(kTimeoutText);
        case CURLE_COULDNT_RESOLVE_HOST: return "Cannot resolve destination host";
        case CURLE_COULDNT_CONNECT: return "Cannot connect to destination host";
        case CURLE_TOO_MANY_REDIRECTS: return "Redirect limit exceeded";
        case CURLE_UNSUPPORTED_PROTOCOL: return "Unsupported protocol";
        case CURLE_URL_MALFORMAT: return "Malformed URL";
        default: break;
    }
    return detail && *detail ? std::string(detail) : std::string(Curl().easy_strerror(code));
}

// Sets every option; false when libcurl refuses one (the text goes to error).
bool Configure(Transfer& transfer, const WebRequestDriver::Settings& settings, std::string& error) {
    auto& state = *transfer.state;
    CURL* easy = transfer.easy;
    CURLcode rc = CURLE_OK;
    const auto set = [&](CURLoption option, auto value) {
        if (rc == CURLE_OK) rc = Curl().easy_setopt(easy, option, value);
    };

    set(CURLOPT_URL, state.url.c_str());
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, engine::StartsWithIgnoreCaseAscii(state.url, "https:") ? "https" : "http,https");
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, settings.maxRedirects);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.trustedCertificatesPem.empty()) {
        curl_blob trusted{const_cast<char*>(settings.trustedCertificatesPem.data()), settings.trustedCertificatesPem.size(),
                          CURL_BLOB_COPY};
        set(CURLOPT_CAINFO_BLOB, &trusted);
        // The blob takes the place of the CA file only: without this libcurl still accepts
        // certificates of the CAs in its built-in CA folder.
        set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    }
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_CONNECTTIMEOUT_MS, settings.connectTimeoutSeconds * 1000L);
    if (state.timeoutSeconds > 0) set(CURLOPT_TIMEOUT_MS, state.timeoutSeconds * 1000L);
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(std::min<std::uint64_t>(
                                       transfer.limit, static_cast<std::uint64_t>(INT64_MAX))));
    set(CURLOPT_ERRORBUFFER, transfer.errorBuffer);
    set(CURLOPT_PRIVATE, static_cast<void*>(&transfer));
    set(CURLOPT_WRITEFUNCTION, &OnBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&transfer));
    set(CURLOPT_HEADERFUNCTION, &OnHeader);
    set(CURLOPT_HEADERDATA, static_cast<void*>(&transfer));

    const bool sendsBody = state.method != "GET" && state.method != "HEAD" &&
                           (state.hasBody || state.method == "POST");
    if (state.method == "GET") {
        set(CURLOPT_HTTPGET, 1L);
    } else if (state.method == "HEAD") {
        set(CURLOPT_NOBODY, 1L);
    } else {
        if (state.method == "POST") set(CURLOPT_POST, 1L);
        else set(CURLOPT_CUSTOMREQUEST, state.method.c_str());
        if (sendsBody) {
            static const char empty[] = "";
            set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(state.body.size()));
            set(CURLOPT_POSTFIELDS, state.body.empty() ? empty
                                                       : reinterpret_cast<const char*>(state.body.data()));
        }
    }

    bool hasContentType = false;
    bool hasExpect = false;
    for (const auto& [name, value] : state.headers) {
        hasContentType |= engine::StartsWithIgnoreCaseAscii(name, "Content-Type") && name.size() == 12;
        hasExpect |= engine::StartsWithIgnoreCaseAscii(name, "Expect") && name.size() == 6;
        // "Name;" is libcurl's form for a header with an empty value.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        transfer.headers = Curl().slist_append(transfer.headers, line.c_str());
    }
    if (sendsBody && !hasContentType)
        transfer.headers = Curl().slist_append(transfer.headers, "Content-Type: application/octet-stream");
    if (sendsBody && !hasExpect) transfer.headers = Curl().slist_append(transfer.headers, "Expect:");
    set(CURLOPT_HTTPHEADER, transfer.headers);

    if (rc != CURLE_OK) error = Curl().easy_strerror(rc);
    return rc == CURLE_OK;
}

// Moves the finished download over the target; false when any step fails.
bool CommitFile(Transfer& transfer) {
    if (!transfer.file) transfer.file = std::fopen(transfer.tempPath.c_str(), "wb");  // empty body
    if (!transfer.file) return false;
    bool ok = std::fflush(transfer.file) == 0 && ::fsync(::fileno(transfer.file)) == 0;
    ok = std::fclose(transfer.file) == 0 && ok;
    transfer.file = nullptr;
    if (!ok) return false;
    std::error_code error;
    std::filesystem::rename(transfer.tempPath, transfer.state->downloadPath, error);
    if (error) return false;
    transfer.tempPath.clear();
    return true;
}

void SetOutcome(WebRequestState& state, WebRequestResult result, std::string error) {
    state.response.result = result;
    state.response.error = std::move(error);
}

}  // namespace

WebRequestDriver& WebRequestDriver::Instance() {
    static WebRequestDriver driver;
    return driver;
}

void WebRequestDriver::PreloadLibrary() { (void)detail::CurlLibrary::Get(); }

WebRequestDriver::WebRequestDriver() {
    // Without the library there is no multi handle: every request ends as a connection error.
    std::string why;
    if (!detail::CurlLibrary::Get(&why)) {
        engine::Debug::LogError("[net] " + why);
        return;
    }
    Curl().global_init(CURL_GLOBAL_DEFAULT);
    multi_ = Curl().multi_init();
    if (!multi_) engine::Debug::LogError("[net] curl_multi_init failed");
    ApplyConnectionBound(settings_.maxConnectionsPerHost);
}

WebRequestDriver::~WebRequestDriver() {
    std::lock_guard lock(pumpMutex_);
    while (!transfers_.empty()) Release(*transfers_.begin()->second);
    if (!detail::CurlLibrary::Get()) return;
    if (multi_) Curl().multi_cleanup(multi_);
    Curl().global_cleanup();
}

void WebRequestDriver::SetSettings(const Settings& settings) {
    {
        std::lock_guard lock(queueMutex_);
        settings_ = settings;
    }
    std::lock_guard lock(pumpMutex_);
    ApplyConnectionBound(settings.maxConnectionsPerHost);
}

void WebRequestDriver::ApplyConnectionBound(long connectionsPerHost) {
    if (multi_ && Curl().multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, std::max(0L, connectionsPerHost)) != CURLM_OK)
        engine::Debug::LogError("[net] the bound of connections per host is refused");
}

WebRequestDriver::Settings WebRequestDriver::settings() const {
    std::lock_guard lock(queueMutex_);
    return settings_;
}

std::size_t WebRequestDriver::ActiveCount() const {
    std::lock_guard pumpLock(pumpMutex_);
    std::lock_guard queueLock(queueMutex_);
    return transfers_.size() + queued_.size();
}

void WebRequestDriver::Enqueue(std::shared_ptr<detail::WebRequestState> state) {
    {
        std::lock_guard lock(queueMutex_);
        queued_.push_back(std::move(state));
    }
    SchedulePump();
}

void WebRequestDriver::SchedulePump() {
    // A newer job replaces any earlier one, so at most one job pumps per frame.
    const auto generation = ++pumpGeneration_;
    engine::MainThreadQueue::Post([this, generation] { PumpJob(generation); });
}

void WebRequestDriver::PumpJob(std::uint64_t generation) {
    if (generation != pumpGeneration_.load()) return;
    Pump();
    if (ActiveCount() > 0 && generation == pumpGeneration_.load())
        engine::MainThreadQueue::Post([this, generation] { PumpJob(generation); });
}

void WebRequestDriver::StartQueued(std::vector<std::shared_ptr<detail::WebRequestState>>& finished) {
    std::vector<std::shared_ptr<WebRequestState>> starting;
    Settings settings;
    {
        std::lock_guard lock(queueMutex_);
        starting.swap(queued_);
        settings = settings_;
    }
    for (auto& state : starting) {
        auto transfer = std::make_unique<Transfer>();
        transfer->state = state;
        transfer->limit = state->maxReplyBytes ? state->maxReplyBytes : settings.maxReplyBytes;
        if (!state->downloadPath.empty())
            transfer->tempPath = state->downloadPath + ".download-" + std::to_string(++nextTempId_);
        transfer->easy = multi_ ? Curl().easy_init() : nullptr;
        std::string error = "Cannot create the transfer";
        if (!multi_ || !transfer->easy || !Configure(*transfer, settings, error) ||
            Curl().multi_add_handle(multi_, transfer->easy) != CURLM_OK) {
            if (transfer->easy) Curl().easy_cleanup(transfer->easy);
            if (transfer->headers) Curl().slist_free_all(transfer->headers);
            SetOutcome(*state, WebRequestResult::ConnectionError, error);
            finished.push_back(state);
            continue;
        }
        state->transfer = transfer.get();
        transfers_.emplace(transfer->easy, std::move(transfer));
    }
}

void WebRequestDriver::Pump() {
    std::vector<std::shared_ptr<WebRequestState>> finished;
    {
        std::lock_guard lock(pumpMutex_);
        StartQueued(finished);
        if (!transfers_.empty()) {
            int running = 0;
            const CURLMcode rc = Curl().multi_perform(multi_, &running);
            if (rc != CURLM_OK)
                engine::Debug::LogError(std::string("[net] curl_multi_perform: ") + Curl().multi_strerror(rc));
            int left = 0;
            while (CURLMsg* message = Curl().multi_info_read(multi_, &left)) {
                if (message->msg != CURLMSG_DONE) continue;
                const CURLcode result = message->data.result;
                const auto it = transfers_.find(message->easy_handle);
                if (it == transfers_.end()) continue;
                finished.push_back(it->second->state);
                Finish(*it->second, result);
            }
        }
    }
    // Callbacks run with no transfer work in progress: they may send or abort requests.
    for (auto& state : finished) state->Complete();
}

void WebRequestDriver::Finish(detail::Transfer& transfer, int curlCode) {
    auto& state = *transfer.state;
    const auto code = static_cast<CURLcode>(curlCode);
    state.response.responseCode = ResponseCode(transfer.easy);
    const long status = state.response.responseCode;

    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        SetOutcome(state, WebRequestResult::DataProcessingError,
                   "Reply exceeds the size limit of " + std::to_string(transfer.limit) + " bytes");
    } else if (transfer.fileFailed) {
        SetOutcome(state, WebRequestResult::DataProcessingError, std::string(kFileWriteText));
    } else if (code != CURLE_OK) {
        SetOutcome(state, WebRequestResult::ConnectionError, ConnectionErrorText(code, transfer.errorBuffer));
        // A refused peer is worth a line of its own: callers often only say that a send failed.
        if (IsTlsFailure(code)) engine::Debug::LogWarning("[net] " + UrlForLog(state.url) + ": " + state.response.error);
    } else if (status >= 400) {
        SetOutcome(state, WebRequestResult::ProtocolError,
                   transfer.statusLine.empty() ? "HTTP " + std::to_string(status) : transfer.statusLine);
    } else if (!state.downloadPath.empty() && IsSuccessStatus(status) && !CommitFile(transfer)) {
        SetOutcome(state, WebRequestResult::DataProcessingError, std::string(kFileWriteText));
    } else {
        SetOutcome(state, WebRequestResult::Success, {});
    }
    Release(transfer);
}

void WebRequestDriver::Release(detail::Transfer& transfer) {
    Curl().multi_remove_handle(multi_, transfer.easy);
    Curl().easy_cleanup(transfer.easy);
    Curl().slist_free_all(transfer.headers);
    if (transfer.file) std::fclose(transfer.file);
    if (!transfer.tempPath.empty()) {
        std::error_code ignored;
        std::filesystem::remove(transfer.tempPath, ignored);
    }
    transfer.state->transfer = nullptr;
    transfers_.erase(transfer.easy);  // destroys transfer
}

void WebRequestDriver::Abort(const std::shared_ptr<detail::WebRequestState>& state) {
    bool stopped = false;
    {
        std::lock_guard lock(pumpMutex_);
        if (state->transfer) {
            Release(*static_cast<Transfer*>(state->transfer));
            stopped = true;
        } else {
            std::lock_guard queueLock(queueMutex_);
            const auto it = std::find(queued_.begin(), queued_.end(), state);
            if (it != queued_.end()) {
                queued_.erase(it);
                stopped = true;
            }
        }
        if (stopped) SetOutcome(*state, WebRequestResult::ConnectionError, std::string(kAbortedText));
    }
    if (stopped) state->Complete();
}

void WebRequestDriver::AbortAll() {
    std::vector<std::shared_ptr<detail::WebRequestState>> states;
    {
        std::lock_guard pumpLock(pumpMutex_);
        std::lock_guard queueLock(queueMutex_);
        for (const auto& [easy, transfer] : transfers_) states.push_back(transfer->state);
        states.insert(states.end(), queued_.begin(), queued_.end());
    }
    for (const auto& state : states) Abort(state);
}

void WebRequestDriver::Wait(int milliseconds) {
    std::lock_guard lock(pumpMutex_);
    if (multi_ && !transfers_.empty()) Curl().multi_poll(multi_, nullptr, 0, milliseconds, nullptr);
}

}  // namespace net
