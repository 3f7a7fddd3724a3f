#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <glm/vec3.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Value.h"

namespace fsm {

// The kinds of state-machine variables; their names in assets are the enumerators' names.
enum class VariableKind : int32_t { Float = 0, Int = 1, Bool = 2, String = 3, Vector3 = 4, GameObject = 5, Object = 6 };

[[nodiscard]] const char* VariableKindName(VariableKind kind) noexcept;
// The kind of that name; nullopt for any other text.
[[nodiscard]] std::optional<VariableKind> ParseVariableKind(std::string_view name) noexcept;

// One named variable of a state machine. The typed accessors of another kind throw
// engine::TypeMismatchError; scene-object and object variables read null once their object
// is destroyed.
class Variable {
public:
    Variable(std::string name, VariableKind kind);

    [[nodiscard]] const std::string& name() const noexcept { return name_; }
    [[nodiscard]] VariableKind kind() const noexcept { return kind_; }

    [[nodiscard]] float floatValue() const;
    void SetFloat(float value);
    [[nodiscard]] int32_t intValue() const;
    void SetInt(int32_t value);
    [[nodiscard]] bool boolValue() const;
    void SetBool(bool value);
    [[nodiscard]] const std::string& stringValue() const;
    void SetString(std::string value);
    [[nodiscard]] glm::vec3 vector3Value() const;
    void SetVector3(const glm::vec3& value);
    [[nodiscard]] engine::GameObject* gameObjectValue() const;
    void SetGameObject(engine::GameObject* value);
    [[nodiscard]] engine::Object* objectValue() const;
    void SetObject(engine::Object* value);

    // The value as a loosely typed value (a vector as a list of three floats, objects as
    // engine-object references, absent when null).
    [[nodiscard]] engine::Value value() const;
    // Numbers convert to float or int (an int only from a whole number), a list of three
    // numbers to a vector, an engine object (or a component standing for its object) to a
    // scene object; absent clears an object variable. Throws engine::TypeMismatchError for a
    // value that does not fit the kind.
    void SetValue(const engine::Value& value);

private:
    [[noreturn]] void WrongKind(VariableKind asked) const;

    std::string name_;
    VariableKind kind_;
    std::variant<float, int32_t, bool, std::string, glm::vec3, engine::Ref<engine::GameObject>, engine::Ref<engine::Object>> data_;
};

}  // namespace fsm
