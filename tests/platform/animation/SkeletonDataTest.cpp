/*
 * Checks how skeleton documents are parsed, refused, written back and shared. The first two cases
 * go through FromJson and either read the resulting object or catch the engine::FormatError it
 * throws. The third turns data into an engine::Value with ToValue and feeds that to
 * FieldCodec::Set, where equal data ends up as one object. Its steps depend on their order: the
 * last read must come after both earlier holders have let go.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/animation/SkeletonData.h"
#include "platform/core/Errors.h"

namespace {

using anim::SkeletonData;

TEST(SkeletonData, ReadsSkinsAnimationsAndSortsEvents) {
    auto data = SkeletonData::FromJson(R"({"name": "hero", "skins": ["red", "blue"], "animations": {
        "skill_01": {"duration": 2, "events": [{"name": "b", "time": 1.5}, {"name": "a", "time": 0.5}]},
        "idle": {"duration": 1.25}}})");
    EXPECT_EQ(data->name(), "hero");
    // "default" is put in front although the document names only red and blue. The round trip
    // below also shows that reading written data back does not add it a second time.
    EXPECT_EQ(data->skins(), (std::vector<std::string>{"default", "red", "blue"}));
    ASSERT_EQ(data->animations().size(), 2u);
    EXPECT_EQ(data->animations()[0].name, "skill_01");  // document order
    const auto* skill = data->FindAnimation("skill_01");
    ASSERT_NE(skill, nullptr);
    EXPECT_FLOAT_EQ(skill->duration, 2.0f);
    // The document lists b at 1.5 before a at 0.5; the data holds a first.
    ASSERT_EQ(skill->events.size(), 2u);
    EXPECT_EQ(skill->events[0].name, "a");
    EXPECT_EQ(data->FindAnimation("Idle"), nullptr);  // names are case-sensitive

    auto again = SkeletonData::FromValue(data->ToValue());
    EXPECT_EQ(again->skins(), data->skins());
    EXPECT_FLOAT_EQ(again->FindAnimation("idle")->duration, 1.25f);
}

TEST(SkeletonData, RejectsBadDocumentsWithTheirPlace) {
    struct Case {
        const char* json;
        const char* fragment;
    };
    const Case cases[] = {
        {R"({"animations": {"a": {"duration": -1}}})", "animations.a: duration must not be negative"},
        {R"({"animations": {"a": {"duration": 1, "events": [{"name": "x", "time": 1.5}]}}})", "events[0]: time lies outside"},
        {R"({"animations": {"a": {}}})", "missing \"duration\""},
        {R"({"animations": {"a": {"duration": "1"}}})", "expected a number"},
        {R"({"skins": ["red", "red"]})", "skins[1]: skin listed twice"},
        {R"({"animation": {}})", "unknown key \"animation\""},
        {R"([1, 2])", "expected an object"},
        {R"({"skins": )", "bad JSON"},
    };
    // ADD_FAILURE does not end the test, so one accepted document does not hide the cases after
    // it. The fragment is searched for inside the message, which may therefore say more around it.
    for (const Case& c : cases) {
        try {
            SkeletonData::FromJson(c.json);
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const engine::FormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
    }
}

}  // namespace

namespace {

// Template fields read the same document once per instance; equal data is shared while in use.
TEST(SkeletonData, EqualDataReadIntoFieldsIsSharedWhileHeld) {
    const std::string text = R"({"name": "troop", "animations": {"attack": {"duration": 0.9,
        "events": [{"name": "hit", "time": 0.45}]}}})";
    const engine::Value document = SkeletonData::FromJson(text)->ToValue();
    std::shared_ptr<SkeletonData> first, second, other;
    engine::FieldCodec<std::shared_ptr<SkeletonData>>::Set(first, document);
    engine::FieldCodec<std::shared_ptr<SkeletonData>>::Set(second, document);
    // This compares the pointers, not the contents: two reads of one document must give the same
    // object.
    EXPECT_EQ(first, second);

    // One event time apart, or another skin: data of its own.
    auto changed = SkeletonData::FromJson(R"({"name": "troop", "animations": {"attack": {"duration": 0.9,
        "events": [{"name": "hit", "time": 0.5}]}}})");
    engine::FieldCodec<std::shared_ptr<SkeletonData>>::Set(other, changed->ToValue());
    EXPECT_NE(other, first);
    EXPECT_FLOAT_EQ(other->FindAnimation("attack")->events[0].time, 0.5f);
    engine::FieldCodec<std::shared_ptr<SkeletonData>>::Set(other, SkeletonData::FromJson(R"({"name": "troop", "skins": ["elite"],
        "animations": {"attack": {"duration": 0.9, "events": [{"name": "hit", "time": 0.45}]}}})")->ToValue());
    EXPECT_NE(other, first);

    // Once nothing holds it, the next read makes a new one.
    first.reset();
    second.reset();
    engine::FieldCodec<std::shared_ptr<SkeletonData>>::Set(first, document);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->FindAnimation("attack")->events[0].name, "hit");
}

}  // namespace
