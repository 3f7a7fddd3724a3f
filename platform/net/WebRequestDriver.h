#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace net {

namespace detail {
struct WebRequestState;
struct Transfer;
}  // namespace detail

// Runs every WebRequest of the process over one libcurl multi handle. Sending a request
// schedules a recurring job on engine::MainThreadQueue that pumps once per frame (Drain)
// while transfers run and stops when none are left, so the frame loop needs no extra call.
// Pump may also be called directly (tools, blocking waits). If MainThreadQueue::Clear drops
// the job, transfers resume at the next Send or Pump.
//
// Every transfer verifies the TLS peer and host, speaks only http and https, follows at most
// maxRedirects redirects (from https only to https), gives up connecting after
// connectTimeoutSeconds and stops a reply larger than maxReplyBytes. At most
// maxConnectionsPerHost connections to one host are open at once; further transfers to it wait
// for one of them, so a burst of requests (a patch download) does not flood one server.
class WebRequestDriver {
public:
    struct Settings {
        long connectTimeoutSeconds = 30;
        long maxRedirects = 10;
        std::uint64_t maxReplyBytes = 512ull * 1024 * 1024;
        // PEM certificates trusted in place of the system's store; empty: the system's store.
        std::string trustedCertificatesPem;
        long maxConnectionsPerHost = 8;  // 0: no bound
    };

    static WebRequestDriver& Instance();
    // Loads the transfer library now (the driver otherwise loads it when it is first made), so
    // a thread of its own can take that time off the first request. Any thread, any number of
    // times.
    static void PreloadLibrary();

    WebRequestDriver(const WebRequestDriver&) = delete;
    WebRequestDriver& operator=(const WebRequestDriver&) = delete;

    // Applies to requests started after the call.
    void SetSettings(const Settings& settings);
    Settings settings() const;

    // Starts queued requests, moves running transfers on, and completes finished ones (their
    // callbacks run here, after the transfer work). Call on the main thread.
    void Pump();
    // Blocks up to `milliseconds` until a transfer has something to do (blocking helpers).
    void Wait(int milliseconds);
    // Requests sent and not yet done.
    std::size_t ActiveCount() const;

    // Used by WebRequest.
    void Enqueue(std::shared_ptr<detail::WebRequestState> state);
    void Abort(const std::shared_ptr<detail::WebRequestState>& state);
    // Aborts every queued and running request; each completes as aborted, so what waits on it
    // resumes (used when a run or a test tears the application down).
    void AbortAll();

private:
    WebRequestDriver();
    ~WebRequestDriver();

    void SchedulePump();
    // Needs pumpMutex_ (or the constructor); 0 lifts the bound.
    void ApplyConnectionBound(long connectionsPerHost);
    void PumpJob(std::uint64_t generation);
    void StartQueued(std::vector<std::shared_ptr<detail::WebRequestState>>& finished);
    void Finish(detail::Transfer& transfer, int curlCode);
    void Release(detail::Transfer& transfer);

    mutable std::recursive_mutex pumpMutex_;  // the multi handle and transfers_
    void* multi_ = nullptr;
    std::map<void*, std::unique_ptr<detail::Transfer>> transfers_;

    mutable std::mutex queueMutex_;  // queued_ and settings_
    std::vector<std::shared_ptr<detail::WebRequestState>> queued_;
    Settings settings_;

    std::atomic<std::uint64_t> pumpGeneration_{0};
    std::uint64_t nextTempId_ = 0;
};

}  // namespace net
