/*
 * Plays effect previews for attacks, chains and buffs, and checks which copies are running,
 * between which fighters and in which phase. Previewers register their templates on the first
 * frame, so each test sets up its scene, runs one frame and only then starts the preview. Every
 * previewer uses one static effect manager, so the tests tell copies apart by template and by
 * master and target. That manager is reset after each test.
 */
#include "../effects/EffectTestSupport.h"

#include "battle/view/tools/EffectPreviewer.h"
#include "platform/render/Camera.h"
#include "platform/render/PipelineCameraData.h"

namespace effecttest {
namespace {

// A phased effect without children: it plays until stopped, and NextPhase counts its phase.
constexpr const char* kPhased = R"({"name": "Phased", "components": [{"type": "Project.BattleModule.EffectModule",
    "fields": {"effectMain": 4, "multiPlayMode": 1, "lifeTime": -1}}]})";
// An effect without a main part: it plays until stopped, and a stop ends it at once.
constexpr const char* kPlain = R"({"name": "Plain", "components": [{"type": "Project.BattleModule.EffectModule",
    "fields": {"lifeTime": -1}}]})";

// Frames of a quarter second, which add up exactly.
class EffectPreviewerTest : public EffectTest {
protected:
    // Frame and Run hide the base versions to fix the step. A quarter is exact in binary, so four
    // steps make exactly 1.0 and a delay is reached on the expected frame, not one later through
    // rounding.
    void Frame() { EffectTest::Frame(0.25f); }
    void Run(double seconds) { EffectTest::Run(seconds, 0.25f); }

    void TearDown() override {
        // The static manager outlives a single test, so it is dropped first, before the base class
        // takes down the rest of the scene.
        EffectPreviewer::ResetEffectManager();
        EffectTest::TearDown();
    }

    // A template object of the preview scene.
    engine::Ref<EffectModule> SceneTemplate(const std::string& name, const char* json = kPhased) {
        EffectModule* t = Copy(Template(json));
        t->gameObject()->SetName(name);
        return engine::Ref<EffectModule>(t);
    }
    EffectPreviewer* Previewer(const std::string& name, PreviewType type) {
        auto* p = engine::GameObject::Create(name)->AddComponent<EffectPreviewer>();
        p->previewType = type;
        return p;
    }
    // The previewer half of each entry is left empty; the previewer being tested looks it up on
    // the fighter when it starts.
    static PreviewFighterArray Group(std::vector<engine::Transform*> fighters) {
        PreviewFighterArray group;
        for (engine::Transform* t : fighters) group.array.push_back({engine::Ref<engine::Transform>(t), {}});
        return group;
    }
    // Copies are registered under the instance id of their template, not its name, so the id is
    // compared as text. The result keeps the pool's order, and the tests index into it.
    static std::vector<EffectModule*> Playing(const EffectModule* effectTemplate) {
        std::vector<EffectModule*> out;
        for (EffectModule* copy : EffectPreviewer::effectManager()->worldEffectPool().Playing())
            if (copy->effectId == std::to_string(effectTemplate->GetInstanceID())) out.push_back(copy);
        return out;
    }
};

TEST_F(EffectPreviewerTest, AttacksFlyToEachGroupsFirstFighterAndEachImpactAdvancesItsOwnCopies) {
    auto* camera = engine::GameObject::Create("Camera")->AddComponent<render::Camera>();
    camera->gameObject()->AddComponent<render::PipelineCameraData>();
    auto bolt = SceneTemplate("Bolt");
    EffectPreviewer* attacker = Previewer("Attacker", PreviewType::Attack);
    EffectPreviewer* dummy = Previewer("Dummy", PreviewType::Hit);
    auto* far = engine::GameObject::Create("Far")->transform();
    dummy->effects = {bolt};
    attacker->effects = {bolt};
    // "Far" stands second in the first group and first in the second. Only the leading fighter of
    // a group is flown at, so two copies start, not three.
    attacker->hitters = {Group({dummy->transform(), far}), Group({far})};
    // One frame of 0.25 reaches the impact, which makes the state before and after it easy to
    // compare.
    attacker->attackImpact = 0.25f;
    Frame();  // Start: templates registered and hidden, the dummy's previewer found
    EXPECT_FALSE(bolt->gameObject()->activeSelf());
    EXPECT_EQ(attacker->hitters[0].array[0].previewer.get(), dummy);

    attacker->PlayPreview();
    auto copies = Playing(bolt.get());
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0]->master.get(), attacker->transform());
    EXPECT_EQ(copies[0]->target.get(), dummy->transform());
    EXPECT_EQ(copies[1]->target.get(), far);
    // The camera was never assigned to the previewer, so it must have found it in the scene.
    EXPECT_EQ(copies[0]->worldCamera.get(), camera);
    EXPECT_EQ(copies[0]->currentPhase, 0);

    Run(0.25);
    EXPECT_EQ(copies[0]->currentPhase, 1);
    EXPECT_EQ(copies[1]->currentPhase, 1);
    // The dummy, a Hit previewer, played its effect on the spot at the impact.
    const auto after = Playing(bolt.get());
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[2]->master.get(), dummy->transform());
    EXPECT_EQ(after[2]->target.get(), nullptr);
    // The dummy's copy comes from the same template but is still in phase 0: an impact advances
    // the attacker's copies only.
    EXPECT_EQ(after[2]->currentPhase, 0);
}

TEST_F(EffectPreviewerTest, AChainAttacksFromFighterToFighterAtTheChainDelay) {
    auto bolt = SceneTemplate("Bolt");
    EffectPreviewer* previewer = Previewer("Chain", PreviewType::AttackChain);
    auto* one = engine::GameObject::Create("One")->transform();
    auto* two = engine::GameObject::Create("Two")->transform();
    auto* three = engine::GameObject::Create("Three")->transform();
    previewer->effects = {bolt};
    previewer->hitters = {Group({one, two, three})};
    Frame();

    previewer->PlayPreview();
    std::vector<std::pair<engine::Transform*, engine::Transform*>> flights;
    // Samples at 0, 0.5 and 1.0 seconds. Copies play until stopped, so earlier flights may show up
    // again; each pair of master and target is recorded once, and every sample must add exactly
    // one.
    for (int step = 0; step < 3; ++step) {
        for (EffectModule* copy : Playing(bolt.get())) {
            const std::pair<engine::Transform*, engine::Transform*> flight{copy->master.get(), copy->target.get()};
            if (std::find(flights.begin(), flights.end(), flight) == flights.end()) flights.push_back(flight);
        }
        EXPECT_EQ(flights.size(), static_cast<std::size_t>(step + 1)) << "at " << step * 0.5 << " s";
        Run(0.5);
    }
    // The target of one flight is the master of the next, with the previewer itself as the first
    // master.
    const std::vector<std::pair<engine::Transform*, engine::Transform*>> expected{
        {previewer->transform(), one}, {one, two}, {two, three}};
    EXPECT_EQ(flights, expected);
}

TEST_F(EffectPreviewerTest, ABuffTriggersInSequenceThenEndsAndARepeatProlongsIt) {
    // This template has no main part so that stopping it removes it at once; the check at the end
    // of the buff relies on that.
    auto start = SceneTemplate("Start", kPlain);
    auto end = SceneTemplate("End");
    std::vector<engine::Ref<EffectModule>> triggers{SceneTemplate("T0"), SceneTemplate("T1"), SceneTemplate("T2")};
    EffectPreviewer* buff = Previewer("Buff", PreviewType::Buff);
    buff->effects = {start};
    buff->effectsOnRemove = {end};
    buff->effectsOnTrigger = triggers;
    // In sequence mode each trigger plays the next effect in the list. The buff lasts 2 seconds
    // and triggers once a second, so T0 and T1 get their turn and T2 does not.
    buff->isBuffTriggerSequencePlay = true;
    Frame();

    buff->PlayPreview();  // no target groups: every effect plays once without a target
    ASSERT_EQ(Playing(start.get()).size(), 1u);
    EXPECT_EQ(Playing(start.get())[0]->target.get(), nullptr);
    Run(1.0);
    EXPECT_EQ(Playing(triggers[0].get()).size(), 1u);
    EXPECT_TRUE(Playing(triggers[1].get()).empty());
    Run(1.0);
    EXPECT_EQ(Playing(triggers[1].get()).size(), 1u);
    EXPECT_TRUE(Playing(triggers[2].get()).empty());
    EXPECT_FALSE(buff->buffPhaseFlag);
    EXPECT_TRUE(Playing(start.get()).empty());  // stopped at the end
    EXPECT_EQ(Playing(end.get()).size(), 1u);
    EXPECT_EQ(Playing(triggers[0].get()).size(), 1u);  // not stopped without isBuffTriggerStopPrevious

    // A second buff, renewed halfway: its time and sequence restart, the start effect is not replayed.
    buff->PlayPreview();
    Run(1.0);
    // Setting the index by hand to the last entry makes the restart visible: only a reset brings
    // it back to 0.
    buff->buffTriggerSequenceIndex = 2;
    buff->PlayPreview();
    EXPECT_EQ(buff->buffTriggerSequenceIndex, 0);
    EXPECT_FLOAT_EQ(buff->buffPhaseTime, 0.0f);
    // A replay would leave two copies of the start effect here.
    EXPECT_EQ(Playing(start.get()).size(), 1u);
    // This is 2.5 seconds after the second buff began, so without the renewal at 1.0 it would have
    // ended already. The remaining 0.5 completes 2 seconds counted from the renewal.
    Run(1.5);
    EXPECT_TRUE(buff->buffPhaseFlag);
    Run(0.5);
    EXPECT_FALSE(buff->buffPhaseFlag);
}

}  // namespace
}  // namespace effecttest
