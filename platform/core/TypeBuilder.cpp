#include "platform/core/TypeBuilder.h"

#include <stdexcept>

namespace engine::detail {

void NameType(TypeInfo& info, std::string fullName) {
    if (fullName.empty()) throw std::invalid_argument("a type needs a full name");
    const auto cut = fullName.find_last_of(".+");
    info.shortName = cut == std::string::npos ? fullName : fullName.substr(cut + 1);
    info.fullName = std::move(fullName);
    for (auto& f : info.fields)
        if (f.declaringType.empty()) f.declaringType = info.fullName;
}

std::size_t AddField(TypeInfo& info, FieldInfo f) {
    for (const auto& existing : info.fields)
        if (existing.name == f.name)
            throw std::invalid_argument("type '" + info.fullName + "' has two fields named '" + f.name + "'");
    f.declaringType = info.fullName;
    info.fields.push_back(std::move(f));
    return info.fields.size() - 1;
}

void InheritMembers(TypeInfo& info, const TypeInfo& base, void* (*toBase)(void*)) {
    std::vector<FieldInfo> inherited;
    for (const auto& f : base.fields) {
        if (f.marks.visibility == Visibility::Private) continue;
        FieldInfo copy = f;
        copy.get = [get = f.get, toBase](const void* self) { return get(toBase(const_cast<void*>(self))); };
        copy.set = [set = f.set, toBase](void* self, const Value& v) { set(toBase(self), v); };
        inherited.push_back(std::move(copy));
    }
    // Inherited fields go first, ahead of any own field declared before Base().
    info.fields.insert(info.fields.begin(), inherited.begin(), inherited.end());
    for (const auto& m : base.methods) {
        if (info.FindMethod(m.name)) continue;
        MethodInfo copy = m;
        if (!m.isStatic)
            copy.invoke = [invoke = m.invoke, toBase](void* self, std::span<const Value> args) {
                return invoke(self ? toBase(self) : nullptr, args);
            };
        info.methods.push_back(std::move(copy));
    }
    for (const auto& i : base.interfaces) {
        if (info.FindInterface(i.type)) continue;
        InterfaceInfo copy = i;
        copy.cast = [cast = i.cast, toBase](void* self) { return cast(toBase(self)); };
        info.interfaces.push_back(std::move(copy));
    }
}

}  // namespace engine::detail
