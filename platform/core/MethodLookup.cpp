#include "platform/core/MethodLookup.h"

#include <typeindex>

#include "platform/core/Object.h"
#include "platform/core/TypeRegistry.h"

namespace engine {

const MethodInfo* FindInstanceMethod(Object& object, std::string_view name, void*& self) {
    const TypeInfo* type = TypeRegistry::FindAnywhere(std::type_index(typeid(object)));
    self = dynamic_cast<void*>(&object);
    while (type) {
        if (const MethodInfo* m = type->FindMethod(name); m && !m->isStatic) return m;
        if (!type->toBase) break;
        self = type->toBase(self);
        type = TypeRegistry::FindAnywhere(type->baseCppType);
    }
    return nullptr;
}

}  // namespace engine
