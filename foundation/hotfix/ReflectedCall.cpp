#include "foundation/hotfix/ReflectedCall.h"

#include <stdexcept>
#include <string>
#include <typeindex>

#include "platform/core/Errors.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Ref.h"

namespace Project {

engine::Value ReflectedCall::Invoke(const engine::TypeInfo& type, const engine::MethodInfo& method,
                                    const engine::Value& instance, std::span<const engine::Value> arguments) {
    if (method.isStatic || instance.IsAbsent()) {
        if (!method.isStatic)
            throw std::invalid_argument("the method " + method.name + " of " + type.fullName + " needs an instance");
        return method.invoke(nullptr, arguments);
    }
    if (!instance.IsObject())
        throw engine::TypeMismatchError("the instance for " + type.fullName + "." + method.name + " is not an object");
    const engine::ObjectRef& ref = instance.AsObject();
    void* object = ref.ptr.get();
    std::type_index dynamicType = ref.type;
    if (ref.type == std::type_index(typeid(engine::ObjectLife))) {
        engine::Object* engineObject = engine::ObjectFromValue(instance);
        if (!engineObject) throw engine::MissingReferenceError("the instance for " + type.fullName + "." + method.name + " is destroyed");
        object = dynamic_cast<void*>(engineObject);
        dynamicType = std::type_index(typeid(*engineObject));
    }
    void* self = engine::codec::Upcast(object, dynamicType, type.cppType);
    if (!self) throw engine::TypeMismatchError("the instance for " + type.fullName + "." + method.name + " is not a " + type.fullName);
    return method.invoke(self, arguments);
}

}  // namespace Project
