#pragma once

#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

#include "platform/behavior/SharedVariable.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Value.h"

namespace bt {

// The built-in variable kinds. A game kind is a struct of the same shape (see KindOps).
struct FloatKind {
    using Type = float;
    static constexpr const char* kName = "SharedFloat";
    // Any number is taken (double narrowed to float).
    static void FromValue(float& to, const engine::Value& v);
};
struct IntKind {
    using Type = int32_t;
    static constexpr const char* kName = "SharedInt";
};
struct BoolKind {
    using Type = bool;
    static constexpr const char* kName = "SharedBool";
};
struct StringKind {
    using Type = std::string;
    static constexpr const char* kName = "SharedString";
};
struct Vector3Kind {
    using Type = glm::vec3;
    static constexpr const char* kName = "SharedVector3";
};
// A scene object; null once it is destroyed.
struct GameObjectKind {
    using Type = engine::Ref<engine::GameObject>;
    static constexpr const char* kName = "SharedGameObject";
};
// Any object as an engine::Value; lists, tables and objects are shared by reference.
struct ObjectKind {
    using Type = engine::Value;
    static constexpr const char* kName = "SharedObject";
};

using SharedFloat = Shared<FloatKind>;
using SharedInt = Shared<IntKind>;
using SharedBool = Shared<BoolKind>;
using SharedString = Shared<StringKind>;
using SharedVector3 = Shared<Vector3Kind>;
using SharedGameObject = Shared<GameObjectKind>;
using SharedObject = Shared<ObjectKind>;

}  // namespace bt
