#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net/WebRequest.h"

namespace net::detail {

// What a request shares with the driver. Configuration is fixed once sent; the response is
// written only by the driver on the main thread. `mutex` guards `done` and `onDone`, which a
// coroutine may touch from another thread.
struct WebRequestState {
    std::string url;
    std::string method;
    HeaderList headers;
    std::vector<std::uint8_t> body;
    bool hasBody = false;
    int timeoutSeconds = 0;
    std::string downloadPath;
    std::uint64_t maxReplyBytes = 0;

    bool sent = false;
    WebResponse response;
    std::int64_t expectedBytes = -1;  // Content-Length of the answer, -1 when unknown
    void* transfer = nullptr;         // the driver's transfer while one runs

    std::mutex mutex;
    bool done = false;
    std::vector<std::function<void()>> onDone;

    // Marks the request done and runs the waiting callbacks once. Main thread.
    void Complete();
    // Queues fn for Complete; false (fn dropped) when the request is done already.
    bool AddWaiter(std::function<void()> fn);
};

}  // namespace net::detail
