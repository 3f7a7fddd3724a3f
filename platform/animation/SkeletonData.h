#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FieldCodec.h"
#include "platform/core/Value.h"

namespace anim {

// A named event of a skeletal animation, at `time` seconds from the animation's start.
struct SkeletonEvent {
    std::string name;
    float time = 0.0f;
    bool operator==(const SkeletonEvent&) const = default;
};

// One skeletal animation: its length and its events, sorted by time (stable).
struct SkeletalAnimation {
    std::string name;
    float duration = 0.0f;
    std::vector<SkeletonEvent> events;
    bool operator==(const SkeletalAnimation&) const = default;
};

// The data of a skeleton: its name, skins and animations. Read from a JSON document:
//   {"name": "hero_1001",                      optional, "" by default
//    "skins": ["default", "red"],              optional; "default" is added first when missing
//    "animations": {                           optional; names are unique (object keys)
//      "idle":   {"duration": 1.2},
//      "attack": {"duration": 0.8, "events": [{"name": "hit", "time": 0.35}]}}}
// Durations are seconds >= 0; event times lie within [0, duration]. Unknown keys, wrong kinds,
// duplicate skins and out-of-range numbers throw engine::FormatError naming the place.
class SkeletonData {
public:
    static std::shared_ptr<SkeletonData> FromJson(std::string_view json);
    static std::shared_ptr<SkeletonData> FromFile(const std::string& path);
    // The same document already decoded into a value (a template field holds it this way).
    static std::shared_ptr<SkeletonData> FromValue(const engine::Value& document, const std::string& where = "skeleton data");
    // An equal data already in use somewhere, or `data` itself (which later calls then share).
    // The data never changes once read, so every instance of one template animates from one
    // copy: thousands of fighters of one model read the same timelines.
    static std::shared_ptr<SkeletonData> Shared(std::shared_ptr<SkeletonData> data);
    // The document form of this data (FromValue of it gives equal data).
    [[nodiscard]] engine::Value ToValue() const;

    [[nodiscard]] bool operator==(const SkeletonData&) const = default;

    [[nodiscard]] const std::string& name() const noexcept { return name_; }
    [[nodiscard]] const std::vector<std::string>& skins() const noexcept { return skins_; }
    [[nodiscard]] bool HasSkin(std::string_view skin) const;
    // Animations in document order.
    [[nodiscard]] const std::vector<SkeletalAnimation>& animations() const noexcept { return animations_; }
    // Null when there is no animation of that name.
    [[nodiscard]] const SkeletalAnimation* FindAnimation(std::string_view name) const;

private:
    std::string name_;
    std::vector<std::string> skins_;
    std::vector<SkeletalAnimation> animations_;
};

}  // namespace anim

namespace engine {
// A skeleton-data field is written in templates as the document itself (see SkeletonData).
template <>
struct FieldCodec<std::shared_ptr<anim::SkeletonData>> {
    static FieldType TypeOf() { return codec::Scalar(FieldType::Kind::Any); }
    static Value Get(const std::shared_ptr<anim::SkeletonData>& m) { return m ? m->ToValue() : Value(); }
    static void Set(std::shared_ptr<anim::SkeletonData>& m, const Value& v);
    // The data read once for every instance of a template.
    static Value Share(const Value& document);
};
}  // namespace engine
