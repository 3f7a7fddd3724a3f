/*
 * Checks what the updater does to playing effects in each frame: it ages them, moves their parts
 * and ends those that are due. Effects are started through a real manager, and Frame or Run then
 * drives the passes. A pass works with the effect time reached before it, so the first pass after
 * a start sees time 0 and the expected values are one step behind the time that has run. Whether
 * an effect still plays is read from the pool's set of used effects.
 */
#include "EffectTestSupport.h"

namespace effecttest {
namespace {

constexpr const char* kModule = "Project.BattleModule.EffectModule";

// An effect of kind `kind` with three followed parts and the given extra fields.
std::string Parts(int kind, const std::string& extra = "") {
    // Each part names the module itself as its effect (empty reference) and one of the children P0
    // to P2 as the object to move.
    std::string parts;
    for (int i = 0; i < 3; ++i)
        parts += std::string(i ? ", " : "") + R"({"effect": {"ref": "", "component": ")" + kModule +
                 R"("}, "controlTarget": {"ref": "P)" + std::to_string(i) + R"("}, "isFollowed": true})";
    // `extra` is put right behind the closing bracket of the list, so text given there must begin
    // with a comma. The kind is part of the name, which keeps the effects of different kinds
    // apart.
    return R"({"name": "Parts)" + std::to_string(kind) + R"(", "components": [{"type": ")" + kModule +
           R"(", "fields": {"effectMain": )" + std::to_string(kind) + R"(, "controllableDatas": [)" + parts + "]" + extra +
           R"(}}], "children": [{"name": "P0"}, {"name": "P1"}, {"name": "P2"}]})";
}

// A plain effect (no controller) with the given fields.
std::string Plain(const std::string& name, const std::string& fields) {
    // `fields` is inserted as it is and must be a complete JSON object. The child Head is there
    // for tests whose parts need something to move.
    return R"({"name": ")" + name + R"(", "components": [{"type": ")" + kModule + R"(", "fields": )" + fields +
           R"(}], "children": [{"name": "Head"}]})";
}

class EffectUpdaterTest : public EffectTest {
protected:
    void SetUp() override {
        // The base set-up resets the engine, so it has to run before any object is created here.
        EffectTest::SetUp();
        root = engine::GameObject::Create("WorldEffects")->transform();
        manager.Inject({root, nullptr});
        master = engine::GameObject::Create("Master")->transform();
        target = engine::GameObject::Create("Target")->transform();
        // The master stays at the origin, so the way to the target is 10 units along x unless a
        // test moves one of them.
        target->SetPosition({10, 0, 0});
    }
    EffectModule* Play(const std::string& json, engine::Transform* from = nullptr, engine::Transform* to = nullptr) {
        return manager.PlayWorldEffect(Template(json), from, to, glm::vec3(0.0f), nullptr);
    }
    // The set holds references to non-const effects, hence the cast; the effect is only looked up,
    // not changed. An effect that has ended leaves this set.
    [[nodiscard]] bool Playing(const EffectModule* effect) const {
        return manager.worldEffectPool().usings.contains(engine::Ref<EffectModule>(const_cast<EffectModule*>(effect)));
    }
    EffectManager manager;
    engine::Transform* root = nullptr;
    engine::Transform* master = nullptr;
    engine::Transform* target = nullptr;
};

TEST_F(EffectUpdaterTest, LifetimesCountEffectTimeAndMinusOneIsEndless) {
    EffectModule* fast = Play(Plain("Fast", R"({"lifeTime": 5})"));
    fast->SetPlaySpeed(2.0f);
    EffectModule* frozen = Play(Plain("Frozen", R"({"lifeTime": 5})"));
    frozen->SetPlaySpeed(0.0f);
    EffectModule* endless = Play(Plain("Endless", R"({"lifeTime": -1})"));
    // Only -1 stands for endless. Any other negative lifetime, such as this -2, is an ordinary
    // limit that has already passed at time 0.
    EffectModule* negative = Play(Plain("Negative", R"({"lifeTime": -2})"));
    Frame(0.25f);
    EXPECT_FALSE(Playing(negative));  // expires in the first pass
    Run(2.25, 0.25f);                 // 2.5 s: effect time 5, not past the lifetime yet
    EXPECT_TRUE(Playing(fast));
    // Ten frames of 0.25 s at speed 2 have brought the effect time to exactly 5, and the effect
    // was still playing. This eleventh frame ends it.
    Frame(0.25f);
    EXPECT_FALSE(Playing(fast));
    EXPECT_EQ(manager.worldEffectPool().pools.get("Fast")->size(), 1u);  // back in its pool
    // Far longer than the 5 s lifetime of the frozen effect. At speed 0 its effect time stays at
    // 0, so the lifetime is never reached.
    Run(20.0, 0.5f);
    EXPECT_TRUE(Playing(frozen));
    EXPECT_TRUE(Playing(endless));
    EXPECT_FLOAT_EQ(frozen->timePosition, 0.0f);
}

TEST_F(EffectUpdaterTest, DirectionalPartsFlyBetweenTheirTimesAndStopTheEffectOnArrival) {
    // The flight lasts from 0.25 to 0.75 and ends 1 unit short of the target, so the part covers 9
    // of the 10 units. Steps of 0.125 are exact in binary, so the passes hit these times without
    // rounding.
    EffectModule* bolt = Play(Plain("Bolt", std::string(R"({"controllableDatas": [{"effect": {"ref": "", "component": ")") +
                                                kModule + R"("}, "controlTarget": {"ref": "Head"}, "isDirectional": true,
        "emitTime": 0.25, "impactTime": 0.75, "effectDistance": 1}]})"),
                              master, target);
    engine::Transform* head = bolt->transform()->Find("Head");
    Frame(0.125f);  // effect time 0 at the pass: before emission, on the master
    ExpectNear(head->position(), {0, 0, 0});
    Run(0.375, 0.125f);  // passes at 0.125 and 0.25, then 0.375
    // The last pass was at 0.375, and (0.375 - 0.25) / 0.5 is a quarter of the flight: x = 2.25.
    ExpectNear(head->position(), {9.0f * 0.25f, 0, 0});
    Run(0.25, 0.125f);  // passes at 0.5 and 0.625: 3/4 of the way to 1 short of the target
    ExpectNear(head->position(), {9.0f * 0.75f, 0, 0});
    EXPECT_TRUE(Playing(bolt));
    Frame(0.125f);  // the pass at 0.75: arrived, not moved, stopped at the end of the pass
    ExpectNear(head->position(), {9.0f * 0.75f, 0, 0});
    EXPECT_FALSE(Playing(bolt));

    EffectModule* instant = Play(Plain("Instant", std::string(R"({"controllableDatas": [{"effect": {"ref": "", "component": ")") +
                                                      kModule + R"("}, "controlTarget": {"ref": "Head"}, "isDirectional": true,
        "emitTime": 0.5, "impactTime": 0.5}]})"),
                                 master, target);
    // With emission and impact at the same time there is no flight to divide by. The effect ends
    // in its first pass, at effect time 0, without waiting for the 0.5 s.
    Frame();
    EXPECT_FALSE(Playing(instant));
}

TEST_F(EffectUpdaterTest, LinesStretchFromTheMasterTowardTheTarget) {
    target->SetPosition({0, 0, 10});
    master->SetPosition({0, 0, 0});
    EffectModule* bolt = Play(SampleEffect("bolt_01"), master, target);
    fx::LineRenderer* beam = bolt->mainLineRenderer.get();
    Frame(0.1f);  // the pass at effect time 0: no length yet
    ExpectNear(beam->GetPosition(2), {0, 0, 0});
    Run(0.2, 0.1f);  // the pass at 0.2: half way (the reach is 10 - 0.2)
    // The end point is half of 9.8 away, at 4.9, and the middle point lies half way to it, at
    // 2.45.
    ExpectNear(beam->GetPosition(1), {0, 0, 9.8f * 0.5f * 0.5f});
    ExpectNear(beam->GetPosition(2), {0, 0, 9.8f * 0.5f});
    master->SetPosition({0, 1, 0});  // the line follows its master
    Run(0.3, 0.1f);
    ExpectNear(bolt->transform()->position(), {0, 1, 0});
    // The pass at 0.5 has the line at full length. Its points are measured from the master, which
    // now stands 1 unit up, so the length is sqrt(101) - 0.2, about 9.85.
    EXPECT_NEAR(glm::length(beam->GetPosition(2)), glm::length(glm::vec3(0, -1, 10)) - 0.2f, 1e-3f);
    EXPECT_FLOAT_EQ(bolt->transform()->Find("Head")->gameObject()->GetComponent<fx::TrailRenderer>()->time(), 0.3f);

    // Without the flown part the line neither moves nor ages.
    EffectModule* broken = Play(Plain("Broken", std::string(R"({"effectMain": 3, "lifeTime": 0.1, "controllableDatas": [{"effect":
        {"ref": "", "component": ")") + kModule + R"("}, "isDirectional": true}]})"),
                                master, target);
    // Ten times its lifetime of 0.1 s. Since its effect time never advances, the effect does not
    // expire either.
    Run(1.0);
    EXPECT_FLOAT_EQ(broken->timePosition, 0.0f);
    EXPECT_TRUE(Playing(broken));
}

TEST_F(EffectUpdaterTest, ParticleEffectsMoveTheirFirstPartOnlyAndSequencesAllOfThem) {
    master->SetPosition({5, 0, 0});
    EffectModule* particles = Play(Parts(2), master);
    EffectModule* sequence = Play(Parts(1), master);
    // All parts are moved away after the start, so a part found at the master afterwards was put
    // there by the pass and not by the start of the effect.
    for (int i = 0; i < 3; ++i) {
        particles->transform()->Find("P" + std::to_string(i))->SetPosition({-1, -1, -1});
        sequence->transform()->Find("P" + std::to_string(i))->SetPosition({-1, -1, -1});
    }
    Frame();
    ExpectNear(particles->transform()->Find("P0")->position(), {5, 0, 0});
    ExpectNear(particles->transform()->Find("P2")->position(), {-1, -1, -1});
    for (int i = 0; i < 3; ++i) ExpectNear(sequence->transform()->Find("P" + std::to_string(i))->position(), {5, 0, 0});
}

TEST_F(EffectUpdaterTest, MultiEffectChildrenAreFollowedAndAgedAfterTheParentStopsUpdatingItsParts) {
    // The child's references are written from the root of the whole template, hence "Child" and
    // "Child/Part" although they stand in the child's own module. It has isBreakControllable off
    // and goes on moving its part.
    const std::string child = std::string(R"({"name": "Child", "components": [{"type": ")") + kModule +
                              R"(", "fields": {"effectMain": 2, "effectStop": 1, "isBreakControllable": false,
                              "controllableDatas": [{"effect": {"ref": "Child", "component": ")" +
                              kModule + R"("}, "controlTarget": {"ref": "Child/Part"}, "isFollowed": true}]}}],
                              "children": [{"name": "Part"}]})";
    EffectModule* multi = Play(std::string(R"({"name": "Multi", "components": [{"type": ")") + kModule +
                                   R"(", "fields": {"effectMain": 4, "lifeTime": -1, "multiEffects": [{"ref": "Child", "component": ")" +
                                   kModule + R"("}]}}], "children": [)" + child + "]}",
                               master);
    multi->SoftStopEffect();  // clears the parent's part updates; the child plays on
    EXPECT_FALSE(multi->allowUpdateControllable());
    // The master moves only after the soft stop, so the positions below tell who still follows:
    // the child's part goes to x = 3 and the parent stays at the origin.
    master->SetPosition({3, 0, 0});
    Run(0.5);
    EffectModule* inner = multi->transform()->Find("Child")->gameObject()->GetComponent<EffectModule>();
    // Five frames of 0.1 s. The tolerance allows for the rounding of the summed floats.
    EXPECT_NEAR(inner->timePosition, 0.5f, 1e-4f);
    ExpectNear(multi->transform()->Find("Child/Part")->position(), {3, 0, 0});
    ExpectNear(multi->transform()->position(), {0, 0, 0});  // the parent no longer follows
}

TEST_F(EffectUpdaterTest, DeactivatingTheWorldRootDropsItsEffectsForGood) {
    EffectModule* effect = Play(Plain("Held", R"({"lifeTime": -1})"));
    Frame();
    EffectManager::EffectUpdater* updater = manager.effectUpdater();
    EXPECT_TRUE(updater->Contains(effect));
    // The effect is endless, so only the deactivated root can be the reason that the updater lets
    // go of it.
    root->gameObject()->SetActive(false);
    Frame();
    EXPECT_FALSE(updater->Contains(effect));
    root->gameObject()->SetActive(true);
    // Activating the root again does not bring the effect back: its time must stand still for the
    // whole second that follows.
    const float time = effect->timePosition;
    Run(1.0);
    EXPECT_FLOAT_EQ(effect->timePosition, time);
    // The updater is one persistent object shared by every manager.
    EffectManager other;
    // The updater is not owned by one manager, so anything kept in it is seen by the effects of
    // all of them.
    EXPECT_EQ(other.effectUpdater(), updater);
    EXPECT_EQ(updater->gameObject()->name(), "EffectManager.EffectUpdater");
    EXPECT_EQ(updater->gameObject()->scene(), engine::SceneManager::persistentScene());
}

}  // namespace
}  // namespace effecttest
