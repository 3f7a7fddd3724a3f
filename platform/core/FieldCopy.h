#pragma once

#include <functional>

#include "platform/core/TypeInfo.h"
#include "platform/core/Value.h"

namespace engine {

class Object;

// Names the object a copied engine-object reference should point at instead of `original`;
// null keeps the original. Copies of object trees use it to point references inside the tree
// at the copies.
using ObjectRemap = std::function<Object*(Object* original)>;

// Copies every serialized field of `info` from `source` to `target`, both pointing at objects
// whose most derived type is `info`'s. Value types and lists are copied, shared objects stay
// shared, and engine-object references go through `remap` when one is given (also inside
// copied value types, lists and tables).
void CopySerializedFields(const TypeInfo& info, const void* source, void* target, const ObjectRemap& remap = {});

// A new object of the registered dynamic type of `original` with its serialized fields
// copied. Throws TypeMismatchError when that type is not registered or cannot be created.
[[nodiscard]] ObjectRef CopyRegisteredObject(const ObjectRef& original);

}  // namespace engine
