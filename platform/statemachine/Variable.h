#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Rect.h"
#include "platform/core/Ref.h"
#include "platform/core/Value.h"

namespace fsm {

// The kinds of state-machine variables; their names in assets are the enumerators' names.
// Material, Texture and Object hold engine objects; Array holds elements of one element kind;
// Enum holds the 32-bit value of an enumeration named by its object type.
enum class VariableKind : int32_t {
    Float = 0, Int = 1, Bool = 2, String = 3, Vector3 = 4, GameObject = 5, Object = 6,
    Vector2 = 7, Color = 8, Rect = 9, Material = 10, Texture = 11, Quaternion = 12, Array = 13, Enum = 14,
};

[[nodiscard]] const char* VariableKindName(VariableKind kind) noexcept;
// The kind of that name; nullopt for any other text.
[[nodiscard]] std::optional<VariableKind> ParseVariableKind(std::string_view name) noexcept;

// One named variable of a state machine. The typed accessors of another kind throw
// engine::TypeMismatchError; object variables read null once their object is destroyed.
// An object variable (and an array of objects) may name the registered full type its objects
// must have (`objectType`, e.g. a component type); an enum variable names its enumeration.
class Variable {
public:
    Variable(std::string name, VariableKind kind, std::string objectType = {},
             VariableKind elementKind = VariableKind::Float);

    [[nodiscard]] const std::string& name() const noexcept { return name_; }
    [[nodiscard]] VariableKind kind() const noexcept { return kind_; }
    [[nodiscard]] const std::string& objectType() const noexcept { return objectType_; }
    // The kind of an array's elements (Float for other kinds).
    [[nodiscard]] VariableKind elementKind() const noexcept { return elementKind_; }

    [[nodiscard]] float floatValue() const;
    void SetFloat(float value);
    [[nodiscard]] int32_t intValue() const;
    void SetInt(int32_t value);
    [[nodiscard]] bool boolValue() const;
    void SetBool(bool value);
    [[nodiscard]] const std::string& stringValue() const;
    void SetString(std::string value);
    [[nodiscard]] glm::vec2 vector2Value() const;
    void SetVector2(const glm::vec2& value);
    [[nodiscard]] glm::vec3 vector3Value() const;
    void SetVector3(const glm::vec3& value);
    // Red, green, blue, alpha.
    [[nodiscard]] glm::vec4 colorValue() const;
    void SetColor(const glm::vec4& value);
    [[nodiscard]] engine::Rect rectValue() const;
    void SetRect(const engine::Rect& value);
    [[nodiscard]] glm::quat quaternionValue() const;
    void SetQuaternion(const glm::quat& value);
    [[nodiscard]] int32_t enumValue() const;
    void SetEnum(int32_t value);
    [[nodiscard]] engine::GameObject* gameObjectValue() const;
    void SetGameObject(engine::GameObject* value);
    // Object, Material and Texture variables. Throws TypeMismatchError for an object that is
    // not of the object type.
    [[nodiscard]] engine::Object* objectValue() const;
    void SetObject(engine::Object* value);

    // Arrays: their length, resizing (new elements hold the element kind's default) and
    // elements as loosely typed values. Out-of-range indexes throw std::out_of_range.
    [[nodiscard]] std::size_t arrayLength() const;
    void Resize(std::size_t length);
    [[nodiscard]] engine::Value GetElement(std::size_t index) const;
    void SetElement(std::size_t index, const engine::Value& value);

    // The value as a loosely typed value: numbers, booleans and text as themselves; vectors,
    // colours (r, g, b, a), rects (x, y, width, height) and quaternions (x, y, z, w) as lists
    // of floats; objects as engine-object references (absent when null); an enum as its
    // integer; an array as a list of its elements.
    [[nodiscard]] engine::Value value() const;
    // The reverse of value(): numbers convert to float or int (an int only from a whole
    // number), lists to vectors and arrays, an engine object (or a component standing for its
    // object) to a scene object; absent clears an object variable. Throws
    // engine::TypeMismatchError for a value that does not fit the kind.
    void SetValue(const engine::Value& value);
    // The value as text: numbers in the invariant culture, "True"/"False", an object's name,
    // vectors as "(x, y, z)" with two decimals, arrays as their elements joined by ", ".
    [[nodiscard]] std::string ToText() const;

private:
    using Data = std::variant<float, int32_t, bool, std::string, glm::vec2, glm::vec3, glm::vec4, engine::Rect, glm::quat,
                              engine::Ref<engine::GameObject>, engine::Ref<engine::Object>, std::vector<engine::Value>>;
    [[noreturn]] void WrongKind(VariableKind asked) const;
    void Check(VariableKind asked) const;
    [[nodiscard]] static Data DefaultOf(VariableKind kind);
    void CheckObjectType(const engine::Object* object) const;

    std::string name_;
    VariableKind kind_;
    std::string objectType_;
    VariableKind elementKind_;
    Data data_;
};

}  // namespace fsm
