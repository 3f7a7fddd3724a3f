/*
 * Pins down which callbacks an AnimationState fires, in which order and at which times. A fixture
 * logs the state's start, event, complete and end callbacks as text, and the tests step the clock
 * with Update and compare the log. SetAnimation and the clear calls end an entry at once, while a
 * new entry's start waits for an Update. The last test builds its own states, because its
 * listeners change the track while it is being walked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/animation/AnimationState.h"

namespace {

using anim::AnimationState;
using anim::SkeletonData;
using anim::TrackEntry;

// The data holds the edge cases: "attack" lists its events out of time order, "idle" has an event
// exactly at its end, and "blink" has no length at all.
const char* kData = R"({"name": "hero", "skins": ["red"], "animations": {
    "attack": {"duration": 1.0, "events": [{"name": "hit", "time": 0.4}, {"name": "begin", "time": 0.0}]},
    "idle":   {"duration": 0.5, "events": [{"name": "step", "time": 0.25}, {"name": "edge", "time": 0.5}]},
    "blink":  {"duration": 0.0}}})";

// Writes every state callback as "kind:animation[:event]" in order.
struct StateJournal : ::testing::Test {
    AnimationState state{SkeletonData::FromJson(kData)};
    std::vector<std::string> log;

    // These listeners are added before any test's own, so a test that adds one to the state runs
    // after them.
    void SetUp() override {
        state.Start.AddListener([this](TrackEntry& e) { log.push_back("start:" + e.animationName()); });
        state.Complete.AddListener([this](TrackEntry& e) { log.push_back("complete:" + e.animationName()); });
        state.End.AddListener([this](TrackEntry& e) { log.push_back("end:" + e.animationName()); });
        state.Event.AddListener([this](TrackEntry& e, const anim::SkeletonEvent& ev) { log.push_back("event:" + e.animationName() + ":" + ev.name); });
    }
    // Empties the log as it returns it, so each comparison covers just what happened since the
    // last one.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
};

using Log = std::vector<std::string>;

TEST_F(StateJournal, OnceAnimationFiresEachEventOnceCompletesOnceAndHolds) {
    state.SetAnimation(0, "attack", false);
    state.Update(0.1f);
    EXPECT_EQ(Take(), (Log{"start:attack", "event:attack:begin"}));  // an event at 0 fires on the first step
    state.Update(0.3f);
    EXPECT_EQ(Take(), (Log{"event:attack:hit"}));  // reaching exactly 0.4 counts
    // The steps 0.1, 0.3 and 0.6 add up to the duration of 1.0, and reaching the end is enough to
    // complete.
    state.Update(0.6f);
    EXPECT_EQ(Take(), (Log{"complete:attack"}));
    state.Update(5.0f);
    EXPECT_TRUE(Take().empty());
    ASSERT_NE(state.GetCurrent(0), nullptr);  // holds its last pose until replaced
    // The track has run for about 6 seconds, but the pose time stays at the duration.
    EXPECT_DOUBLE_EQ(state.GetCurrent(0)->animationTime(), 1.0);
}

TEST_F(StateJournal, LoopFiresEventsEveryLoopAcrossWrapsAndLargeSteps) {
    state.SetAnimation(0, "idle", true);
    state.Update(0.3f);  // crosses step (0.25)
    state.Update(0.3f);  // 0.3 -> 0.6: edge (0.5), complete, no step of loop 2 yet (0.75)
    EXPECT_EQ(Take(), (Log{"start:idle", "event:idle:step", "event:idle:edge", "complete:idle"}));
    state.Update(1.0f);  // 0.6 -> 1.6: loop 2 (step, edge, complete) and loop 3 (step at 1.25, edge at 1.5)
    EXPECT_EQ(Take(), (Log{"event:idle:step", "event:idle:edge", "complete:idle", "event:idle:step", "event:idle:edge",
                           "complete:idle"}));
    // The ends at 0.5, 1.0 and 1.5 have been passed by 1.6.
    EXPECT_EQ(state.GetCurrent(0)->completeCount(), 3);
}

TEST_F(StateJournal, TimeScalesMultiplyAndNonPositiveStepsAdvanceNothing) {
    auto entry = state.SetAnimation(0, "attack", false);
    state.SetTimeScale(2.0f);
    entry->SetTimeScale(0.5f);
    // The step is 0.4 * 2 * 0.5 = 0.4, so the two scales cancel out.
    state.Update(0.4f);
    EXPECT_DOUBLE_EQ(entry->trackTime(), 0.4000000059604645);  // float delta, double clock
    // A negative scale would run the clock backwards and NaN would spoil it for good; both must
    // leave the track time as it was.
    state.SetTimeScale(-1.0f);
    state.Update(1.0f);
    state.SetTimeScale(std::nanf(""));
    state.Update(1.0f);
    EXPECT_DOUBLE_EQ(entry->trackTime(), 0.4000000059604645);
}

TEST_F(StateJournal, InfiniteStepsAreRefusedAndHugeLoopStepsEndInBoundedTime) {
    auto entry = state.SetAnimation(0, "idle", true);
    state.Update(0.1f);
    Take();
    // The step is dropped whole: the time stays at the 0.1 already reached and nothing fires.
    state.Update(std::numeric_limits<float>::infinity());
    EXPECT_DOUBLE_EQ(entry->trackTime(), 0.10000000149011612);
    EXPECT_TRUE(Take().empty());

    // A time scale at the float maximum: about 1e77 loops in one step, far past 2^53.
    for (const float scale : {1.0f, std::numeric_limits<float>::max()}) {
        state.SetTimeScale(scale);
        // The first pass spans 1e9 / 0.5 = 2e9 loops, too many to log one by one. The test
        // therefore leaves the number of loops walked open and asks that those walked are
        // complete.
        state.Update(scale == 1.0f ? 1e9f : std::numeric_limits<float>::max());
        const Log got = Take();
        const auto count = [&](const std::string& s) { return std::count(got.begin(), got.end(), s); };
        EXPECT_GT(count("complete:idle"), 0);
        // The walk sets out from 0.1, before the step event at 0.25, so no partial loop upsets the
        // comparison.
        EXPECT_EQ(count("event:idle:step"), count("complete:idle"));  // once per loop walked
        EXPECT_EQ(count("event:idle:edge"), count("complete:idle"));
        // Infinity or NaN here would make each later step meaningless.
        EXPECT_TRUE(std::isfinite(entry->trackTime()));
        EXPECT_GT(entry->trackTime(), 1e8);
    }
}

TEST_F(StateJournal, ReplacingAndClearingEndEntriesAndUnknownNamesThrow) {
    auto first = state.SetAnimation(0, "attack", false);
    state.Update(0.1f);
    Take();
    state.SetAnimation(0, "idle", true);
    // The old entry ends inside SetAnimation itself, and "idle" has not started because no Update
    // has run since.
    EXPECT_EQ(Take(), (Log{"end:attack"}));
    EXPECT_THROW(state.SetAnimation(0, "missing", false), std::invalid_argument);
    EXPECT_EQ(state.GetCurrent(0)->animationName(), "idle");  // a failed call changes nothing
    EXPECT_THROW(state.SetAnimation(-1, "idle", false), std::invalid_argument);
    state.SetAnimation(1, "attack", false);
    state.ClearTracks();
    // Tracks end in index order. The "idle" entry was never updated, so it gets an end without
    // having had a start.
    EXPECT_EQ(Take(), (Log{"end:idle", "end:attack"}));
    EXPECT_EQ(state.GetCurrent(0), nullptr);
    state.Update(1.0f);
    EXPECT_TRUE(Take().empty());
}

TEST_F(StateJournal, ListenerStartingTheNextAnimationOnCompleteChainsASequence) {
    // The character model plays multi-animation motions this way: A, then B, from a complete.
    const std::vector<std::string> sequence = {"attack", "idle"};
    std::size_t index = 0;
    // The first completion raises index to 1 and starts "idle"; the second raises it to 2, which
    // is the size of the sequence, and the chain stops.
    int token = state.Complete.AddListener([&](TrackEntry&) {
        if (++index < sequence.size()) state.SetAnimation(0, sequence[index], false);
    });
    state.SetAnimation(0, sequence[0], false);
    state.Update(2.0f);  // attack completes; its overshoot is not carried into idle
    // A step of zero moves no clock, so it must add no timed event of "idle" to the log.
    state.Update(0.0f);
    state.Update(0.6f);
    EXPECT_EQ(Take(), (Log{"start:attack", "event:attack:begin", "event:attack:hit", "complete:attack", "end:attack",
                           "start:idle", "event:idle:step", "event:idle:edge", "complete:idle"}));
    // The listener refers to locals of this test while the state belongs to the fixture, so it is
    // removed before they go. A token works once; the second removal reports false.
    EXPECT_TRUE(state.Complete.RemoveListener(token));
    EXPECT_FALSE(state.Complete.RemoveListener(token));
}

TEST_F(StateJournal, QueuedAnimationTakesOverAtTheEndWithTheOvershoot) {
    state.SetAnimation(0, "attack", false);
    // With a delay of 0 the queued entry takes over where "attack" ends, at 1.0. The step of 1.3
    // leaves 0.3 for "idle", enough to pass its event at 0.25.
    auto queued = state.AddAnimation(0, "idle", true, 0.0f);
    state.Update(1.3f);
    EXPECT_EQ(Take(), (Log{"start:attack", "event:attack:begin", "event:attack:hit", "complete:attack", "end:attack",
                           "start:idle", "event:idle:step"}));
    EXPECT_EQ(state.GetCurrent(0), queued);
    EXPECT_NEAR(queued->trackTime(), 0.3, 1e-6);
}

TEST_F(StateJournal, ZeroLengthAnimationsComplete) {
    // Played once, it completes a single time even though Update is called twice.
    state.SetAnimation(0, "blink", false);
    state.Update(0.0f);
    state.Update(0.1f);
    EXPECT_EQ(Take(), (Log{"start:blink", "complete:blink"}));
    // A loop of no length cannot be counted by dividing by its duration; it completes once per
    // Update here, so two steps give two completions.
    state.SetAnimation(0, "blink", true);
    state.Update(0.1f);
    state.Update(0.1f);
    EXPECT_EQ(Take(), (Log{"end:blink", "start:blink", "complete:blink", "complete:blink"}));
}

TEST_F(StateJournal, EntryListenersRunBeforeStateListeners) {
    auto entry = state.SetAnimation(0, "attack", false);
    // This listener is added later than the state's own from SetUp and still comes first, so the
    // order does not depend on when they were added.
    entry->Event.AddListener([this](TrackEntry&, const anim::SkeletonEvent& ev) { log.push_back("entry:" + ev.name); });
    state.Update(0.1f);
    EXPECT_EQ(Take(), (Log{"start:attack", "entry:begin", "event:attack:begin"}));
}

TEST(AnimationStateListeners, ClearingAndReplayingTheTrackStopsTheOldWalk) {
    // The state alone owns the entries: clearing the track frees the one being walked, and the new
    // entry may take its memory. Its walk stops; the new entry starts on the next Update.
    struct Case {
        // The kind of callback from inside which the track is cleared and replayed.
        const char* hook;
        Log expected;
    };
    // In the first two cases the rest of "attack" is missing, since its walk ends at the clear.
    // The 1.2 step does not carry over to "idle" either, or "edge" and "complete" would appear;
    // its one event comes from the later step of 0.3.
    const Case cases[] = {
        {"start", {"start:attack", "end:attack", "start:idle", "event:idle:step"}},
        {"event", {"start:attack", "event:attack:begin", "end:attack", "start:idle", "event:idle:step"}},
        {"complete", {"start:attack", "event:attack:begin", "event:attack:hit", "complete:attack", "end:attack",
                      "start:idle", "event:idle:step"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hook);
        AnimationState state{SkeletonData::FromJson(kData)};
        Log log;
        const std::string hook = c.hook;
        bool replayed = false;
        auto note = [&](const std::string& kind, TrackEntry& e) {
            log.push_back(kind + ":" + e.animationName());
            if (kind != hook || replayed || e.animationName() != "attack") return;
            // Set before the track is touched, because ClearTrack calls the End listener, which
            // comes back into this lambda.
            replayed = true;
            // The entry passed in may be gone after this line, so its name is read above and not
            // again.
            state.ClearTrack(0);
            state.SetAnimation(0, "idle", true);
        };
        state.Start.AddListener([&](TrackEntry& e) { note("start", e); });
        state.Complete.AddListener([&](TrackEntry& e) { note("complete", e); });
        state.End.AddListener([&](TrackEntry& e) { note("end", e); });
        // Does the same replay as the lambda above, but logs the event's name as well, which that
        // one has no way to receive.
        state.Event.AddListener([&](TrackEntry& e, const anim::SkeletonEvent& ev) {
            log.push_back("event:" + e.animationName() + ":" + ev.name);
            if (hook == "event" && !replayed) {
                replayed = true;
                state.ClearTrack(0);
                state.SetAnimation(0, "idle", true);
            }
        });
        state.SetAnimation(0, "attack", false);
        state.Update(1.2f);
        state.Update(0.3f);
        EXPECT_EQ(log, c.expected);
        ASSERT_NE(state.GetCurrent(0), nullptr);
        EXPECT_EQ(state.GetCurrent(0)->animationName(), "idle");
    }
}

}  // namespace
