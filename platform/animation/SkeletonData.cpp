#include "platform/animation/SkeletonData.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "platform/animation/detail/DataReader.h"
#include "platform/core/Errors.h"

namespace anim {

using detail::DataReader;

std::shared_ptr<SkeletonData> SkeletonData::FromJson(std::string_view json) {
    return FromValue(detail::ParseJson(json, "skeleton data"));
}

std::shared_ptr<SkeletonData> SkeletonData::FromFile(const std::string& path) {
    return FromValue(detail::ParseJson(detail::ReadTextFile(path), path), path);
}

std::shared_ptr<SkeletonData> SkeletonData::FromValue(const engine::Value& document, const std::string& where) {
    DataReader root(document, where);
    root.OnlyKeys({"name", "skins", "animations"});
    auto data = std::make_shared<SkeletonData>();
    data->name_ = root.String("name", {});

    const auto& skins = root.List("skins");
    for (std::size_t i = 0; i < skins.size(); ++i) {
        const std::string at = where + ".skins[" + std::to_string(i) + "]";
        if (!skins[i].IsString() || skins[i].AsString().empty()) throw engine::FormatError(at + ": expected a skin name");
        if (data->HasSkin(skins[i].AsString())) throw engine::FormatError(at + ": skin listed twice");
        data->skins_.push_back(skins[i].AsString());
    }
    if (!data->HasSkin("default")) data->skins_.insert(data->skins_.begin(), "default");

    const engine::Value& animations = root.Get("animations");
    if (!animations.IsAbsent()) {
        if (!animations.IsTable()) root.Fail("\"animations\" must be an object");
        for (const auto& [name, body] : *animations.AsTable()) {
            DataReader a(body, where + ".animations." + name);
            a.OnlyKeys({"duration", "events"});
            SkeletalAnimation animation;
            animation.name = name;
            const double duration = a.RequiredNumber("duration");
            if (duration < 0.0) a.Fail("duration must not be negative");
            animation.duration = static_cast<float>(duration);
            const auto& events = a.List("events");
            for (std::size_t i = 0; i < events.size(); ++i) {
                DataReader e(events[i], a.where() + ".events[" + std::to_string(i) + "]");
                e.OnlyKeys({"name", "time"});
                SkeletonEvent event{e.RequiredString("name"), static_cast<float>(e.RequiredNumber("time"))};
                if (event.time < 0.0f || event.time > animation.duration) e.Fail("time lies outside the animation");
                animation.events.push_back(std::move(event));
            }
            std::stable_sort(animation.events.begin(), animation.events.end(),
                             [](const SkeletonEvent& x, const SkeletonEvent& y) { return x.time < y.time; });
            data->animations_.push_back(std::move(animation));
        }
    }
    return data;
}

engine::Value SkeletonData::ToValue() const {
    engine::Value doc = engine::Value::NewTable();
    doc.AsTable()->set("name", engine::Value(name_));
    engine::Value skins = engine::Value::NewList();
    for (const auto& s : skins_) skins.AsList()->push_back(engine::Value(s));
    doc.AsTable()->set("skins", skins);
    engine::Value animations = engine::Value::NewTable();
    for (const auto& a : animations_) {
        engine::Value body = engine::Value::NewTable();
        body.AsTable()->set("duration", engine::Value(a.duration));
        engine::Value events = engine::Value::NewList();
        for (const auto& e : a.events) {
            engine::Value ev = engine::Value::NewTable();
            ev.AsTable()->set("name", engine::Value(e.name));
            ev.AsTable()->set("time", engine::Value(e.time));
            events.AsList()->push_back(ev);
        }
        body.AsTable()->set("events", events);
        animations.AsTable()->set(a.name, body);
    }
    doc.AsTable()->set("animations", animations);
    return doc;
}

std::shared_ptr<SkeletonData> SkeletonData::Shared(std::shared_ptr<SkeletonData> data) {
    if (!data) return data;
    static std::mutex mutex;
    static std::unordered_map<std::string, std::vector<std::weak_ptr<SkeletonData>>> byName;
    const std::lock_guard lock(mutex);
    auto& alike = byName[data->name_];
    std::erase_if(alike, [](const std::weak_ptr<SkeletonData>& w) { return w.expired(); });
    for (const auto& w : alike)
        if (auto existing = w.lock(); existing && *existing == *data) return existing;
    alike.push_back(data);
    return data;
}

bool SkeletonData::HasSkin(std::string_view skin) const {
    return std::find(skins_.begin(), skins_.end(), skin) != skins_.end();
}

const SkeletalAnimation* SkeletonData::FindAnimation(std::string_view name) const {
    for (const auto& a : animations_)
        if (a.name == name) return &a;
    return nullptr;
}

}  // namespace anim

namespace engine {
void FieldCodec<std::shared_ptr<anim::SkeletonData>>::Set(std::shared_ptr<anim::SkeletonData>& m, const Value& v) {
    if (v.IsAbsent()) {
        m = nullptr;
        return;
    }
    if (auto existing = v.TryObject<anim::SkeletonData>()) {
        m = existing;
        return;
    }
    try {
        m = anim::SkeletonData::Shared(anim::SkeletonData::FromValue(v));
    } catch (const FormatError& e) {
        throw TypeMismatchError(e.what());
    }
}

Value FieldCodec<std::shared_ptr<anim::SkeletonData>>::Share(const Value& document) {
    std::shared_ptr<anim::SkeletonData> data;
    Set(data, document);
    return data ? Value::FromObject(std::move(data)) : Value();
}
}  // namespace engine
