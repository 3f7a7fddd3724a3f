#include "platform/statemachine/Variable.h"

#include <array>
#include <cmath>
#include <limits>

#include "platform/core/Component.h"
#include "platform/core/Errors.h"

namespace fsm {
namespace {

constexpr std::array<const char*, 7> kKindNames = {"Float", "Int", "Bool", "String", "Vector3", "GameObject", "Object"};

[[noreturn]] void DoesNotFit(const engine::Value& v, VariableKind kind) {
    throw engine::TypeMismatchError(std::string("a value of kind ") + engine::Value::KindName(v.kind()) +
                                    " does not fit a " + VariableKindName(kind) + " variable");
}

}  // namespace

const char* VariableKindName(VariableKind kind) noexcept {
    const auto index = static_cast<std::size_t>(kind);
    return index < kKindNames.size() ? kKindNames[index] : "?";
}

std::optional<VariableKind> ParseVariableKind(std::string_view name) noexcept {
    for (std::size_t i = 0; i < kKindNames.size(); ++i)
        if (name == kKindNames[i]) return static_cast<VariableKind>(i);
    return std::nullopt;
}

Variable::Variable(std::string name, VariableKind kind) : name_(std::move(name)), kind_(kind) {
    switch (kind) {
        case VariableKind::Float: data_ = 0.0f; break;
        case VariableKind::Int: data_ = int32_t{0}; break;
        case VariableKind::Bool: data_ = false; break;
        case VariableKind::String: data_ = std::string(); break;
        case VariableKind::Vector3: data_ = glm::vec3(0.0f); break;
        case VariableKind::GameObject: data_ = engine::Ref<engine::GameObject>(); break;
        case VariableKind::Object: data_ = engine::Ref<engine::Object>(); break;
    }
}

void Variable::WrongKind(VariableKind asked) const {
    throw engine::TypeMismatchError("variable '" + name_ + "' is " + VariableKindName(kind_) + ", not " +
                                    VariableKindName(asked));
}

#define FSM_TYPED_ACCESSORS(Kind, Type, Getter, Setter, Param)                  \
    Type Variable::Getter() const {                                              \
        if (kind_ != VariableKind::Kind) WrongKind(VariableKind::Kind);          \
        return std::get<Type>(data_);                                            \
    }                                                                            \
    void Variable::Setter(Param value) {                                         \
        if (kind_ != VariableKind::Kind) WrongKind(VariableKind::Kind);          \
        data_ = Type(value);                                                     \
    }
FSM_TYPED_ACCESSORS(Float, float, floatValue, SetFloat, float)
FSM_TYPED_ACCESSORS(Int, int32_t, intValue, SetInt, int32_t)
FSM_TYPED_ACCESSORS(Bool, bool, boolValue, SetBool, bool)
FSM_TYPED_ACCESSORS(Vector3, glm::vec3, vector3Value, SetVector3, const glm::vec3&)
#undef FSM_TYPED_ACCESSORS

const std::string& Variable::stringValue() const {
    if (kind_ != VariableKind::String) WrongKind(VariableKind::String);
    return std::get<std::string>(data_);
}

void Variable::SetString(std::string value) {
    if (kind_ != VariableKind::String) WrongKind(VariableKind::String);
    data_ = std::move(value);
}

engine::GameObject* Variable::gameObjectValue() const {
    if (kind_ != VariableKind::GameObject) WrongKind(VariableKind::GameObject);
    return std::get<engine::Ref<engine::GameObject>>(data_).get();
}

void Variable::SetGameObject(engine::GameObject* value) {
    if (kind_ != VariableKind::GameObject) WrongKind(VariableKind::GameObject);
    data_ = engine::Ref<engine::GameObject>(value);
}

engine::Object* Variable::objectValue() const {
    if (kind_ != VariableKind::Object) WrongKind(VariableKind::Object);
    return std::get<engine::Ref<engine::Object>>(data_).get();
}

void Variable::SetObject(engine::Object* value) {
    if (kind_ != VariableKind::Object) WrongKind(VariableKind::Object);
    data_ = engine::Ref<engine::Object>(value);
}

engine::Value Variable::value() const {
    switch (kind_) {
        case VariableKind::Float: return engine::Value(std::get<float>(data_));
        case VariableKind::Int: return engine::Value(std::get<int32_t>(data_));
        case VariableKind::Bool: return engine::Value(std::get<bool>(data_));
        case VariableKind::String: return engine::Value(std::get<std::string>(data_));
        case VariableKind::Vector3: {
            const glm::vec3 v = std::get<glm::vec3>(data_);
            engine::Value out = engine::Value::NewList();
            for (int i = 0; i < 3; ++i) out.AsList()->push_back(engine::Value(v[i]));
            return out;
        }
        case VariableKind::GameObject: return engine::ObjectToValue(gameObjectValue());
        case VariableKind::Object: return engine::ObjectToValue(objectValue());
    }
    return {};
}

void Variable::SetValue(const engine::Value& v) {
    switch (kind_) {
        case VariableKind::Float:
            if (!v.IsNumber()) DoesNotFit(v, kind_);
            data_ = static_cast<float>(v.NumberAsDouble());
            return;
        case VariableKind::Int: {
            const double d = v.NumberAsDouble();
            if (!v.IsNumber() || d != std::floor(d) || d < std::numeric_limits<int32_t>::min() ||
                d > std::numeric_limits<int32_t>::max())
                DoesNotFit(v, kind_);
            data_ = static_cast<int32_t>(d);
            return;
        }
        case VariableKind::Bool:
            if (!v.IsBool()) DoesNotFit(v, kind_);
            data_ = v.AsBool();
            return;
        case VariableKind::String:
            if (!v.IsString()) DoesNotFit(v, kind_);
            data_ = v.AsString();
            return;
        case VariableKind::Vector3: {
            const engine::ValueList* list = v.TryList();
            if (!list || list->size() != 3) DoesNotFit(v, kind_);
            glm::vec3 out;
            for (int i = 0; i < 3; ++i) {
                const engine::Value& item = (*list)[static_cast<std::size_t>(i)];
                if (!item.IsNumber()) DoesNotFit(v, kind_);
                out[i] = static_cast<float>(item.NumberAsDouble());
            }
            data_ = out;
            return;
        }
        case VariableKind::GameObject:
        case VariableKind::Object: {
            if (v.IsAbsent()) {
                if (kind_ == VariableKind::GameObject) data_ = engine::Ref<engine::GameObject>();
                else data_ = engine::Ref<engine::Object>();
                return;
            }
            if (!v.IsObject() || v.AsObject().type != std::type_index(typeid(engine::ObjectLife))) DoesNotFit(v, kind_);
            engine::Object* o = engine::ObjectFromValue(v);
            if (kind_ == VariableKind::Object) {
                data_ = engine::Ref<engine::Object>(o);
                return;
            }
            auto* go = dynamic_cast<engine::GameObject*>(o);
            if (!go)
                if (auto* c = dynamic_cast<engine::Component*>(o)) go = c->gameObject();
            if (o && !go) DoesNotFit(v, kind_);
            data_ = engine::Ref<engine::GameObject>(go);
            return;
        }
    }
}

}  // namespace fsm
