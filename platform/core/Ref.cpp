#include "platform/core/Ref.h"

#include <typeinfo>

#include "platform/core/TypeRegistry.h"

namespace engine {

Value ObjectToValue(const Object* object) {
    if (!object || !object->IsAlive()) return Value();
    ObjectRef ref;
    ref.ptr = std::shared_ptr<void>(object->life(), object->life().get());
    ref.type = std::type_index(typeid(ObjectLife));
    if (const TypeInfo* info = TypeRegistry::FindAnywhere(std::type_index(typeid(*object)))) ref.typeName = info->fullName;
    return Value(std::move(ref));
}

Object* ObjectFromValue(const Value& value) {
    if (!value.IsObject()) return nullptr;
    auto life = value.AsObject().As<ObjectLife>();
    if (!life || !life->alive.load(std::memory_order_relaxed)) return nullptr;
    return life->object;
}

}  // namespace engine
