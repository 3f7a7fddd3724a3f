#include "platform/core/MainThreadQueue.h"

#include <atomic>
#include <exception>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/Errors.h"
#include "platform/core/Time.h"

namespace engine {
namespace {

// Every entry remembers the drain count when it was queued: only entries queued before the
// current drain started are eligible, so work queued while draining waits a frame.
struct Entry {
    uint64_t queuedAt = 0;
    MainThreadQueue::Job job;
};

struct Condition {
    uint64_t queuedAt = 0;
    std::function<bool()> condition;
    MainThreadQueue::Job job;
};

struct QueueState {
    std::mutex mutex;
    std::vector<Entry> jobs;
    std::multimap<double, Entry> gameTimers;
    std::multimap<double, Entry> realTimers;
    std::vector<Condition> conditions;
    uint64_t drains = 0;
    bool draining = false;
};

// Never destroyed: worker threads and static destructors may still post at exit.
QueueState& State() {
    static QueueState* state = new QueueState;
    return *state;
}

std::thread::id& MainThreadId() {
    static std::thread::id id = std::this_thread::get_id();
    return id;
}
// Read once during static initialization so the default main thread is the one that started
// the program.
[[maybe_unused]] const std::thread::id initialMainThread = MainThreadId();
std::mutex mainThreadMutex;

void RunGuarded(const MainThreadQueue::Job& job) {
    try {
        if (job) job();
    } catch (...) {
        Debug::LogError("MainThreadQueue: unhandled exception in a main-thread job: " +
                        ExceptionMessage(std::current_exception()));
    }
}

void TakeDue(std::multimap<double, Entry>& timers, double now, uint64_t drain,
             std::vector<MainThreadQueue::Job>& out) {
    for (auto it = timers.begin(); it != timers.end() && it->first <= now;) {
        if (it->second.queuedAt < drain) {
            out.push_back(std::move(it->second.job));
            it = timers.erase(it);
        } else {
            ++it;
        }
    }
}

void AddTimer(bool realtime, double seconds, MainThreadQueue::Job job) {
    const double now = realtime ? Time::realtimeSinceStartup() : Time::time();
    auto& s = State();
    std::lock_guard lock(s.mutex);
    auto& timers = realtime ? s.realTimers : s.gameTimers;
    timers.emplace(now + seconds, Entry{s.drains, std::move(job)});
}

void PostTimer(bool realtime, double seconds, MainThreadQueue::Job job) {
    if (MainThreadQueue::IsMainThread()) {
        AddTimer(realtime, seconds, std::move(job));
        return;
    }
    MainThreadQueue::Post([realtime, seconds, job = std::move(job)]() mutable {
        AddTimer(realtime, seconds, std::move(job));
    });
}

}  // namespace

void MainThreadQueue::SetMainThread() {
    std::lock_guard lock(mainThreadMutex);
    MainThreadId() = std::this_thread::get_id();
}

bool MainThreadQueue::IsMainThread() {
    std::lock_guard lock(mainThreadMutex);
    return MainThreadId() == std::this_thread::get_id();
}

void MainThreadQueue::Post(Job job) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.jobs.push_back(Entry{s.drains, std::move(job)});
}

void MainThreadQueue::PostAfterSeconds(double seconds, Job job) {
    PostTimer(false, seconds, std::move(job));
}

void MainThreadQueue::PostAfterSecondsRealtime(double seconds, Job job) {
    PostTimer(true, seconds, std::move(job));
}

void MainThreadQueue::PostWhen(std::function<bool()> condition, Job job) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.conditions.push_back(Condition{s.drains, std::move(condition), std::move(job)});
}

void MainThreadQueue::Drain() {
    if (!IsMainThread()) {
        Debug::LogError("MainThreadQueue: Drain called off the main thread");
        return;
    }
    auto& s = State();
    std::vector<Job> ready;
    std::vector<Condition> waiting;
    uint64_t drain = 0;
    {
        std::lock_guard lock(s.mutex);
        if (s.draining) return;  // a job called Drain: the outer drain carries on
        s.draining = true;
        drain = ++s.drains;
        for (auto& entry : s.jobs) ready.push_back(std::move(entry.job));
        s.jobs.clear();
    }
    for (auto& job : ready) RunGuarded(job);

    ready.clear();
    const double gameNow = Time::time();
    const double realNow = Time::realtimeSinceStartup();
    {
        std::lock_guard lock(s.mutex);
        TakeDue(s.gameTimers, gameNow, drain, ready);
        TakeDue(s.realTimers, realNow, drain, ready);
        auto keep = s.conditions.begin();
        for (auto it = s.conditions.begin(); it != s.conditions.end(); ++it) {
            if (it->queuedAt < drain) {
                waiting.push_back(std::move(*it));
            } else {
                *keep++ = std::move(*it);
            }
        }
        s.conditions.erase(keep, s.conditions.end());
    }
    for (auto& job : ready) RunGuarded(job);

    std::vector<Condition> notYet;
    for (auto& entry : waiting) {
        bool met = false;
        try {
            met = !entry.condition || entry.condition();
        } catch (...) {
            Debug::LogError("MainThreadQueue: a wait condition threw, its job is dropped: " +
                            ExceptionMessage(std::current_exception()));
            continue;
        }
        if (met) {
            RunGuarded(entry.job);
        } else {
            notYet.push_back(std::move(entry));
        }
    }

    std::lock_guard lock(s.mutex);
    // Conditions still waiting keep their place ahead of the ones queued during this drain.
    s.conditions.insert(s.conditions.begin(), std::make_move_iterator(notYet.begin()),
                        std::make_move_iterator(notYet.end()));
    s.draining = false;
}

std::size_t MainThreadQueue::PendingCount() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.jobs.size() + s.gameTimers.size() + s.realTimers.size() + s.conditions.size();
}

void MainThreadQueue::Clear() {
    std::vector<Entry> jobs;
    std::multimap<double, Entry> gameTimers;
    std::multimap<double, Entry> realTimers;
    std::vector<Condition> conditions;
    auto& s = State();
    {
        std::lock_guard lock(s.mutex);
        jobs.swap(s.jobs);
        gameTimers.swap(s.gameTimers);
        realTimers.swap(s.realTimers);
        conditions.swap(s.conditions);
    }
    // Destroyed outside the lock: a captured object's destructor may post.
}

}  // namespace engine
