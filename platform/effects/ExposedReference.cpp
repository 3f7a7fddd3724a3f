#include "platform/effects/ExposedReference.h"

#include "platform/core/FieldCodec.h"
#include "platform/effects/PlayableDirector.h"

namespace fx {

engine::Object* ExposedReference::Resolve(const PlayableDirector* resolver) const {
    if (resolver && !exposedName.empty()) {
        bool valid = false;
        if (engine::Object* o = resolver->GetReferenceValue(exposedName, valid); valid) return o;
    }
    return defaultValue.get();
}

void ExposedReference::Reflect(engine::TypeBuilder<ExposedReference>& b) {
    b.Name("fx.ExposedReference");
    b.Field("exposedName", &ExposedReference::exposedName);
    b.Field("defaultValue", &ExposedReference::defaultValue);
}

void ExposedReferenceEntry::Reflect(engine::TypeBuilder<ExposedReferenceEntry>& b) {
    b.Name("fx.ExposedReferenceEntry");
    b.Field("name", &ExposedReferenceEntry::name);
    b.Field("value", &ExposedReferenceEntry::value);
}

}  // namespace fx
