/*
 * Checks timelines whose loop clips hold playback until a track is asked to let it through. A clip
 * that reaches its end jumps back to its start unless a request is waiting for its track; the
 * request is then used up and playback goes on. These marks and requests are kept per track in a
 * LoopBehaviourData component beside the director, which is why BreakThrough needs the director.
 * Each test plays a director, runs frames and reads its time, the flags and the number of stops.
 */
#include "EffectTestSupport.h"

#include "battle/view/effects/LoopBehaviourData.h"
#include "battle/view/effects/LoopTrack.h"
#include "platform/effects/PlayableDirector.h"
#include "platform/effects/TimelineAsset.h"

namespace effecttest {
namespace {

class LoopTrackTest : public EffectTest {
protected:
    // A director (not playing) of a sequence; `tracks` are track documents.
    fx::PlayableDirector* Director(const std::string& tracks) {
        // No fixed duration is given, so the clips decide where the timeline ends: one clip from
        // 0.5 lasting 0.5 ends it at 1.0. Wrap mode 2 then stops the director, which makes the
        // counter usable as a sign of the end.
        auto tmpl = engine::ObjectTemplate::FromJson(R"({"name": "Sequence", "components": [{"type": "fx.PlayableDirector",
          "fields": {"playOnAwake": false, "extrapolationMode": 2, "playableAsset": {"class": "fx.TimelineAsset", "tracks": )" +
                                                     tracks + "}}}]}");
        templates_.push_back(tmpl);
        auto* director = tmpl->Instantiate()->GetComponent<fx::PlayableDirector>();
        // One counter serves all directors of a test, so a test with two of them must know which
        // one can stop.
        director->AddStopped([this](fx::PlayableDirector&) { ++stops; });
        return director;
    }
    static std::string LoopTrackOf(const std::string& name, const std::string& clips) {
        return R"({"class": "Project.BattleModule.LoopTrack", "name": ")" + name + R"(", "clips": )" + clips + "}";
    }
    static std::string LoopClip(double start, double duration) {
        return R"({"start": )" + std::to_string(start) + R"(, "duration": )" + std::to_string(duration) +
               R"(, "asset": {"class": "Project.BattleModule.LoopClip"}})";
    }
    // Gives null if the track at `index` is of another type. The pointer is also the key of the
    // flag maps, so it must come from the timeline of the director under test.
    static LoopTrack* Track(fx::PlayableDirector* director, int index) {
        return dynamic_cast<LoopTrack*>(director->timeline()->GetOutputTracks()[static_cast<std::size_t>(index)]);
    }
    int stops = 0;
};

TEST_F(LoopTrackTest, ALoopClipHoldsTheSequenceUntilItIsBrokenThrough) {
    fx::PlayableDirector* director = Director("[" + LoopTrackOf("Glow", "[" + LoopClip(0.5, 0.5) + "]") + "]");
    director->Play();
    auto* data = director->GetComponent<LoopBehaviourData>();
    ASSERT_NE(data, nullptr);  // put there when the graph was built
    Run(2.8);  // (the loop jumps back in every fifth frame, which clears the mark until the next)
    // Without the hold, the timeline would have ended at 1.0, long before these 2.8 s.
    EXPECT_TRUE(director->isPlaying());
    EXPECT_GE(director->time(), 0.5);
    EXPECT_LT(director->time(), 1.0);
    EXPECT_TRUE(data->loopings[Track(director, 0)]);  // marked while the clip plays

    Track(director, 0)->BreakThrough(*director);
    Run(0.6);  // one more pass through the clip, then on to the end
    EXPECT_FALSE(director->isPlaying());
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(data->loopings[Track(director, 0)]);
    // The request is used up by the pass it released. Left set, it would let a later loop through
    // unasked.
    EXPECT_FALSE(data->stopLoopFlags[Track(director, 0)]);
}

TEST_F(LoopTrackTest, ARequestWaitsForTheNextLoopClipAndReleasesOnlyOnePass) {
    fx::PlayableDirector* director =
        Director("[" + LoopTrackOf("Glow", "[" + LoopClip(0.5, 0.5) + ", " + LoopClip(1.0, 0.5) + "]") + "]");
    director->Play();
    // Nothing is looping yet, so the request is kept until the clip at 0.5 reaches its end.
    Track(director, 0)->BreakThrough(*director);  // before any loop clip plays
    Run(1.2);
    EXPECT_GE(director->time(), 1.0);  // the first clip played once and the second holds
    // Four more passes through the second clip (1.0 to 1.5). It still holds, because the first
    // clip has used up the only request.
    Run(2.0);
    EXPECT_GE(director->time(), 1.0);
    EXPECT_TRUE(director->isPlaying());
    Track(director, 0)->BreakThrough(*director);
    Run(0.6);
    EXPECT_EQ(stops, 1);
}

TEST_F(LoopTrackTest, TracksLoopApartAndPausingOrStoppingInsideAClipClearsTheFlags) {
    fx::PlayableDirector* director = Director("[" + LoopTrackOf("A", "[" + LoopClip(0.0, 0.5) + "]") + ", " +
                                              LoopTrackOf("B", "[" + LoopClip(0.0, 1.0) + "]") + "]");
    director->Play();
    Run(0.3);
    // Flags are kept per track, so this releases the clip of A and leaves that of B waiting for
    // its own request.
    Track(director, 0)->BreakThrough(*director);
    Run(2.0);
    EXPECT_TRUE(director->isPlaying());  // B still loops
    EXPECT_LT(director->time(), 1.0);

    auto* data = director->GetComponent<LoopBehaviourData>();
    director->Pause();
    // Pausing inside the clip takes the mark away, although the clip has not reached its end.
    EXPECT_FALSE(data->loopings[Track(director, 1)]);
    const double pausedAt = director->time();
    director->Resume();
    EXPECT_DOUBLE_EQ(director->time(), pausedAt);  // no jump back on a pause
    // The director is stopped while this request still waits. Stopping must drop it, or it would
    // release a clip in a later play.
    Track(director, 1)->BreakThrough(*director);
    director->Stop();
    EXPECT_FALSE(data->stopLoopFlags[Track(director, 1)]);
    EXPECT_EQ(stops, 1);
}

TEST_F(LoopTrackTest, SequencesWithoutLoopTracksIgnoreRequestsOfOtherTracks) {
    fx::PlayableDirector* looped = Director("[" + LoopTrackOf("Glow", "[" + LoopClip(0.0, 0.5) + "]") + "]");
    fx::PlayableDirector* plain = Director(R"([{"class": "fx.TrackAsset", "clips": [{"start": 0, "duration": 0.5}]}])");
    plain->Play();
    // The request must not add the missing component either, which the next check confirms.
    Track(looped, 0)->BreakThrough(*plain);  // the plain director has no loop state: nothing
    EXPECT_EQ(plain->GetComponent<LoopBehaviourData>(), nullptr);
    Run(0.6);
    // Only the plain director was played, so the single stop is its normal end at 0.5 s.
    EXPECT_EQ(stops, 1);
}

}  // namespace
}  // namespace effecttest
