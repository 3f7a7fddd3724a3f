// The scheduler's segment lookup: the players and name of a backend segment.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/TaskRuntimeCallOutcome.h"

// Leaves `players` without a value when the lookup fails, which callers can tell from an empty
// list, the answer for a segment without players. `name` is changed only when the reply has one.
engine::Routine TaskRuntime::segmentPlayers(std::string segmentId, std::shared_ptr<std::optional<std::vector<std::string>>> players,
                                            std::shared_ptr<std::string> name) {
    auto arguments = engine::Value::NewTable();
    arguments.AsTable()->set("SegmentId", engine::Value(segmentId));
    playfab::ExecuteFunctionRequest request;
    request.FunctionName = kSegmentFunction;
    request.FunctionParameter = arguments;
    request.GeneratePlayStreamEvent = true;
    auto outcome = std::make_shared<CallOutcome>();
    const engine::RoutineHandle handle = engine::Routines::Start(*this, callFunction(request, outcome));
    co_await handle;
    // The call can succeed while the function itself reports an error; both cases count as a
    // failed lookup.
    if (!outcome->result || outcome->result->Error) co_return;
    const engine::Value& result = outcome->result->FunctionResult;
    if (!result.IsTable()) co_return;
    const auto& table = *result.AsTable();
    // Taken before the ids are checked, so a reply with a name but no usable list still delivers
    // the name.
    if (const engine::Value* segmentName = table.get("SegmentName"); segmentName && segmentName->IsString()) *name = segmentName->AsString();
    const engine::Value* ids = table.get("PlayerIds");
    if (!ids || !ids->IsList()) co_return;
    std::vector<std::string> list;
    // Entries that are not strings are dropped: "A", 7, "B" gives two players.
    for (const engine::Value& id : *ids->AsList())
        if (id.IsString()) list.push_back(id.AsString());
    *players = std::move(list);
}

// Fills the window's caches for one segment. The id leaves the waiting lists even when the lookup
// failed, so this routine does not leave it queued for another try. With `names` false only the
// player count is updated.
engine::Routine TaskRuntime::lookUpSegment(std::string segmentId, bool names) {
    segmentIdToLoadCountFlag = true;
    auto players = std::make_shared<std::optional<std::vector<std::string>>>();
    auto name = std::make_shared<std::string>();
    const engine::RoutineHandle handle = engine::Routines::Start(*this, segmentPlayers(segmentId, players, name));
    co_await handle;
    if (names) {
        std::erase(segmentIdsToLoad, segmentId);
        // Without a name the id stands in for it, so an entry exists after every lookup of this
        // kind.
        segmentNames[segmentId] = name->empty() ? segmentId : *name;
    }
    std::erase(segmentPlayerCountToLoad, segmentId);
    // -1 marks a failed lookup, while 0 is a segment that has no players.
    segmentPlayerCount[segmentId] = *players ? static_cast<int32_t>((*players)->size()) : -1;
    segmentIdToLoadCountFlag = false;
}
