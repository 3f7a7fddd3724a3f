// One task of the scheduler: its arguments, its players, one call per player, the run log.
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/text/StringFormat.h"
#include "platform/core/Debug.h"
#include "platform/sdk/json/JsonSerializer.h"
#include "tools/TaskRunLog.h"
#include "tools/TaskRuntimeCallOutcome.h"

using Morvant::Utility::StringFormat;

// Runs one task as a coroutine: parse the arguments, sign in, find the players, then call the
// function once per target. `failure` is the gate between the stages: the first one to fill it
// makes the later ones fall through to the log line at the end. A null `totalLog` marks a run
// started by itself rather than as part of a longer log.
engine::Routine TaskRuntime::runTask(QueueTask queueTask, std::shared_ptr<std::string> totalLog, SharedDatas* sharedDatas) {
    // Stays raised until the end of the method, and OnGUI hides the data-set switch while it is
    // above zero. A new early exit would have to lower it too, which is why failures are carried
    // in `failure` instead.
    ++runningTaskCoroutineCount;
    const bool immediate = !totalLog;
    if (immediate) totalLog = std::make_shared<std::string>();
    // Read once, before the first co_await, so the sign-in and the log lines name the same data
    // set throughout the run.
    const int32_t dataSet = server();
    const std::shared_ptr<ExecuteTask> task = queueTask.task;
    const std::string function = task ? task->functionName : std::string();
    bool ok = false;
    std::string failure;

    engine::Value arguments;
    std::optional<std::vector<std::string>> players;  // none: once for the title
    bool playerSet = false;
    if (!task) {
        failure = "no task";
    } else {
        try {
            if (!task->functionArguments.empty())
                arguments = typedjson::JsonSerializer::Deserialize<engine::Value>(task->functionArguments);
            // Only option 1 is certain to be per player at this point, so it can fail before any
            // sign-in. A segment task is checked further down, once `playerSet` is known.
            if (!arguments.IsAbsent() && !arguments.IsTable() && task->multiPlayerOption == 1)
                failure = "the arguments of a per-player task must be a JSON object";
        } catch (const std::exception& e) {
            failure = std::string("the arguments are not JSON: ") + e.what();
        }
    }
    // A routine hands back no value, so the answer comes through a shared bool that both
    // coroutines keep alive.
    auto signedIn = std::make_shared<bool>(false);
    if (failure.empty()) {
        const engine::RoutineHandle handle = engine::Routines::Start(*this, ensureSignedIn(dataSet, signedIn));
        co_await handle;
        if (!*signedIn) failure = "the administrative sign-in failed";
    }
    if (failure.empty()) {
        // Option 0 with an empty segment id matches no branch: `playerSet` stays false and the
        // function is called once for the title.
        if (task->multiPlayerOption == 0 && !task->segmentId.empty()) {
            playerSet = true;
            // The inner optional tells two cases apart: none means the segment could not be read,
            // an empty vector means it was read and has no players.
            auto list = std::make_shared<std::optional<std::vector<std::string>>>();
            const engine::RoutineHandle handle = engine::Routines::Start(*this, segmentPlayers(task->segmentId, list, std::make_shared<std::string>()));
            co_await handle;
            if (*list)
                players = **list;
            else
                failure = "the players of segment " + task->segmentId + " could not be read";
        } else if (task->multiPlayerOption == 1) {
            playerSet = true;
            const engine::Value* value = sharedDatas ? sharedDatas->get(task->playersKey) : nullptr;
            try {
                // Thrown rather than assigned, so a missing key and unreadable JSON end in the
                // same catch and the same kind of message.
                if (!value) throw std::runtime_error("no shared data under '" + task->playersKey + "'");
                players = typedjson::JsonSerializer::Deserialize<std::vector<std::string>>(value->IsString() ? value->AsString() : std::string());
            } catch (const std::exception& e) {
                failure = std::string("the player list is not readable: ") + e.what();
            }
        } else if (task->multiPlayerOption != 0) {
            failure = "unknown player option " + std::to_string(task->multiPlayerOption);
        }
    }
    // The call loop adds the player to a table, so arguments of another kind, such as the list [1,
    // 2], cannot be used. Absent arguments are fine: the table then holds the player alone.
    if (failure.empty() && playerSet && !arguments.IsAbsent() && !arguments.IsTable())
        failure = "the arguments of a per-player task must be a JSON object";

    if (failure.empty()) {
        if (playerSet) ++runningTaskWithPlayerCount;
        // No player list gives one target with an empty name, hence one call. A list that is
        // present but empty gives no calls, logs "0/0 players done" and counts as a success.
        const std::vector<std::string> targets = players ? *players : std::vector<std::string>{std::string()};
        int failed = 0;
        // Targets are called one after another, each awaited before the next. A failed call is
        // counted and logged but does not stop the others.
        for (const std::string& player : targets) {
            playfab::ExecuteFunctionRequest request;
            request.FunctionName = function;
            request.GeneratePlayStreamEvent = true;
            if (playerSet) {
                // A new table for each player keeps the parsed arguments unchanged between calls.
                // PlayFabId is set last, so it wins over an argument of the same name: {"n": 1}
                // becomes {"n": 1, "PlayFabId": player}.
                auto table = engine::Value::NewTable();
                if (arguments.IsTable())
                    for (const auto& [key, value] : *arguments.AsTable()) table.AsTable()->set(key, value);
                table.AsTable()->set("PlayFabId", engine::Value(player));
                request.FunctionParameter = table;
            } else {
                request.FunctionParameter = arguments;
            }
            auto outcome = std::make_shared<CallOutcome>();
            const engine::RoutineHandle handle = engine::Routines::Start(*this, callFunction(request, outcome));
            co_await handle;
            const std::string who = playerSet ? function + " (" + player + ")" : function;
            // Two levels of failure: `outcome->error` means the call itself failed,
            // `result->Error` means the call came back but the function reported an error.
            if (outcome->error) {
                ++failed;
                AppendLine(*totalLog, who + ": failed: " + outcome->error->ErrorMessage);
            } else if (outcome->result && outcome->result->Error) {
                ++failed;
                AppendLine(*totalLog, who + ": " + outcome->result->Error->Error + ": " + outcome->result->Error->Message);
            } else if (outcome->result) {
                const engine::Value& result = outcome->result->FunctionResult;
                // Values the function returns under `kSharedDataMember` are passed on to later
                // tasks. Anything but a string is stored as JSON text, because the player list of
                // option 1 is read back by parsing a string: the list ["A", "B"] is kept as its
                // text.
                if (result.IsTable() && sharedDatas)
                    if (const engine::Value* shared = result.AsTable()->get(kSharedDataMember); shared && shared->IsTable())
                        for (const auto& [key, value] : *shared->AsTable())
                            sharedDatas->set(key, value.IsString() ? value : engine::Value(typedjson::JsonSerializer::Serialize(value)));
            }
        }
        if (playerSet) {
            // With 5 targets and 2 failures this reads "3/5 players done".
            AppendLine(*totalLog, StringFormat::Format("{0}: {1}/{2} players done", function, static_cast<int64_t>(targets.size()) - failed,
                                                       static_cast<int64_t>(targets.size())));
            --runningTaskWithPlayerCount;
        }
        ok = failed == 0;
    } else {
        AppendLine(*totalLog, (function.empty() ? std::string("task") : function) + ": " + failure);
    }

    // A run of its own made its log above, so it is printed here, line by line with the data set's
    // name. Otherwise the lines stay in the caller's log.
    if (immediate) {
        std::istringstream lines(*totalLog);
        for (std::string line; std::getline(lines, line);) engine::Debug::Log("[" + ServerName(dataSet) + "] " + line);
    }
    // Lowered before the callback, so the callback already sees this run as finished.
    --runningTaskCoroutineCount;
    if (queueTask.callback) queueTask.callback(ok);
}
