#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Value.h"

// What every in-process stand-in of an outside SDK shares: how tests script its answers, the
// record of the calls it received, and multicast callbacks.
namespace standin {

enum class Outcome { Success, Failure, Cancel };

// How the stand-in answers the next call of one operation: the outcome, after how many
// seconds of game time (0: at the next drain of the main-thread queue, never during the call),
// and the error text of a failure.
struct Answer {
    Outcome outcome = Outcome::Success;
    double delaySeconds = 0.0;
    std::string error = "Scripted failure";
};

// Runs `deliver` on the main thread once the answer's delay has passed.
void DeliverOnMainThread(const Answer& answer, std::function<void()> deliver);
// Runs `deliver` on a worker thread after the answer's delay (real time).
void DeliverOnWorker(const Answer& answer, std::function<void()> deliver);

struct Call {
    std::string name;
    std::vector<engine::Value> args;
};

// The calls a stand-in received, in order. Thread-safe.
class CallLog {
public:
    void Record(std::string name, std::vector<engine::Value> args = {});
    [[nodiscard]] std::vector<Call> Calls() const;
    [[nodiscard]] std::vector<Call> CallsTo(std::string_view name) const;
    [[nodiscard]] std::size_t Count(std::string_view name) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};

// A multicast callback of a stand-in.
template <class... Args>
using Event = engine::Event<Args...>;

}  // namespace standin
