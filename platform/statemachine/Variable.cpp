/*
 * Stores one variable as a variant whose held type is set by the variable's kind, and converts it
 * to and from loosely typed values and text. The constructor picks the held type through DefaultOf
 * and later writes put the same type back, so checking the kind is enough before std::get. Typed
 * accessors insist on a matching kind, while value, SetValue and ToText switch over the kinds.
 * Arrays keep their items as loose values and pass new ones through a temporary Variable of the
 * element kind, so items obey the same rules as plain variables.
 */
#include "platform/statemachine/Variable.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <typeindex>

#include "platform/core/Component.h"
#include "platform/core/Errors.h"
#include "platform/core/TypeRegistry.h"

namespace fsm {
namespace {

// The order must match the enumerators' numbers, because VariableKindName indexes this table by
// the enum value and ParseVariableKind casts a found position back. "Color" sits at index 8, for
// example, which is VariableKind::Color.
constexpr std::array<const char*, 15> kKindNames = {"Float",    "Int",     "Bool",    "String",     "Vector3",
                                                    "GameObject", "Object", "Vector2", "Color",      "Rect",
                                                    "Material", "Texture", "Quaternion", "Array",  "Enum"};

[[noreturn]] void DoesNotFit(const engine::Value& v, VariableKind kind) {
    throw engine::TypeMismatchError(std::string("a value of kind ") + engine::Value::KindName(v.kind()) +
                                    " does not fit a " + VariableKindName(kind) + " variable");
}

// These three kinds share one held type, Ref<Object>, and so share objectValue and SetObject.
// GameObject is left out because it is held as a Ref<GameObject>.
bool IsObjectKind(VariableKind kind) {
    return kind == VariableKind::Object || kind == VariableKind::Material || kind == VariableKind::Texture;
}

// `count` floats of a list value.
template <std::size_t N>
std::array<float, N> Floats(const engine::Value& v, VariableKind kind) {
    const engine::ValueList* list = v.TryList();
    // The length must match exactly: a list of three numbers is refused for a Vector2, not cut
    // short.
    if (!list || list->size() != N) DoesNotFit(v, kind);
    std::array<float, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        const engine::Value& item = (*list)[i];
        if (!item.IsNumber()) DoesNotFit(v, kind);
        out[i] = static_cast<float>(item.NumberAsDouble());
    }
    return out;
}

engine::Value List(std::initializer_list<float> items) {
    engine::Value out = engine::Value::NewList();
    for (float f : items) out.AsList()->push_back(engine::Value(f));
    return out;
}

int32_t WholeNumber(const engine::Value& v, VariableKind kind) {
    const double d = v.NumberAsDouble();
    // NaN differs from its own floor and is refused; infinity equals its floor but fails the range
    // test. A double holds both int32 limits exactly, so the cast below stays in range. 2.0 gives
    // 2, while 2.5 and 3e9 are refused.
    if (!v.IsNumber() || d != std::floor(d) || d < std::numeric_limits<int32_t>::min() || d > std::numeric_limits<int32_t>::max())
        DoesNotFit(v, kind);
    return static_cast<int32_t>(d);
}

std::string FloatText(float f) {
    // NaN and the infinities get their own spelling here, because to_chars would write "nan" and
    // "inf".
    if (std::isnan(f)) return "NaN";
    if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
    char buffer[32];
    // Without a format or precision, to_chars writes the shortest text that reads back as the same
    // float, whatever the locale: 1.0f gives "1", 0.1f gives "0.1" and 1e10f gives "1e+10". It
    // adds no terminator, so the end comes from r.ptr.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, f);
    return std::string(buffer, r.ptr);
}

std::string Fixed2(std::initializer_list<float> items) {
    std::string out = "(";
    bool first = true;
    for (float f : items) {
        char buffer[48];
        // The largest float has 39 digits before the point; with a sign, the point, two decimals
        // and the terminator that makes 44 bytes, which fits the buffer.
        std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(f));
        out += (first ? "" : ", ") + std::string(buffer);
        first = false;
    }
    return out + ")";
}

}  // namespace

const char* VariableKindName(VariableKind kind) noexcept {
    // A negative kind becomes a huge index in this cast, so the single upper bound below catches
    // it too.
    const auto index = static_cast<std::size_t>(kind);
    return index < kKindNames.size() ? kKindNames[index] : "?";
}

std::optional<VariableKind> ParseVariableKind(std::string_view name) noexcept {
    // The match is case-sensitive, so "float" finds nothing.
    for (std::size_t i = 0; i < kKindNames.size(); ++i)
        if (name == kKindNames[i]) return static_cast<VariableKind>(i);
    return std::nullopt;
}

// Each case must return the exact type that the accessors later request from std::get, hence
// int32_t{0} and not a plain literal of another type.
Variable::Data Variable::DefaultOf(VariableKind kind) {
    switch (kind) {
        case VariableKind::Float: return 0.0f;
        case VariableKind::Int:
        case VariableKind::Enum: return int32_t{0};
        case VariableKind::Bool: return false;
        case VariableKind::String: return std::string();
        case VariableKind::Vector2: return glm::vec2(0.0f);
        case VariableKind::Vector3: return glm::vec3(0.0f);
        case VariableKind::Color: return glm::vec4(0.0f);
        case VariableKind::Rect: return engine::Rect{};
        // glm's constructor takes w first, so this is the identity rotation and not a half turn
        // about x.
        case VariableKind::Quaternion: return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        case VariableKind::GameObject: return engine::Ref<engine::GameObject>();
        case VariableKind::Object:
        case VariableKind::Material:
        case VariableKind::Texture: return engine::Ref<engine::Object>();
        case VariableKind::Array: return std::vector<engine::Value>();
    }
    return 0.0f;
}

Variable::Variable(std::string name, VariableKind kind, std::string objectType, VariableKind elementKind)
    : name_(std::move(name)),
      kind_(kind),
      objectType_(std::move(objectType)),
      elementKind_(kind == VariableKind::Array ? elementKind : VariableKind::Float),
      data_(DefaultOf(kind)) {
    // The initialiser has already replaced the element kind of a non-array with Float, so this
    // test can only fire for an array. The message uses name_ because the parameter has been moved
    // from.
    if (elementKind_ == VariableKind::Array) throw std::invalid_argument("variable '" + name_ + "': an array of arrays");
}

void Variable::WrongKind(VariableKind asked) const {
    throw engine::TypeMismatchError("variable '" + name_ + "' is " + VariableKindName(kind_) + ", not " +
                                    VariableKindName(asked));
}

// Demands the same kind, with no conversion between numbers: floatValue on an Int variable throws.
void Variable::Check(VariableKind asked) const {
    if (kind_ != asked) WrongKind(asked);
}

void Variable::CheckObjectType(const engine::Object* object) const {
    // A null object passes, which lets a variable with a required type still be cleared.
    if (!object || objectType_.empty()) return;
    // typeid on the dereferenced object gives its runtime type, so a derived class is looked up as
    // itself and can satisfy a required base type. An object whose type is not found is refused
    // below, since there is nothing to compare.
    const engine::TypeInfo* type = engine::TypeRegistry::FindAnywhere(std::type_index(typeid(*object)));
    if (type && engine::TypeRegistry::BuiltIn().IsSubclassOf(*type, objectType_)) return;
    throw engine::TypeMismatchError("variable '" + name_ + "' holds " + objectType_ + ", not " +
                                    (type ? type->fullName : std::string("an unregistered type")));
}

// Int and Enum are both held as int32_t, so std::get could not tell them apart; the kind check is
// what makes intValue throw on an Enum variable. The explicit Type(value) keeps the variant on the
// type that the getter reads.
#define FSM_TYPED_ACCESSORS(Kind, Type, Getter, Setter, Param) \
    Type Variable::Getter() const {                             \
        Check(VariableKind::Kind);                              \
        return std::get<Type>(data_);                           \
    }                                                           \
    void Variable::Setter(Param value) {                        \
        Check(VariableKind::Kind);                              \
        data_ = Type(value);                                    \
    }
FSM_TYPED_ACCESSORS(Float, float, floatValue, SetFloat, float)
FSM_TYPED_ACCESSORS(Int, int32_t, intValue, SetInt, int32_t)
FSM_TYPED_ACCESSORS(Bool, bool, boolValue, SetBool, bool)
FSM_TYPED_ACCESSORS(Vector2, glm::vec2, vector2Value, SetVector2, const glm::vec2&)
FSM_TYPED_ACCESSORS(Vector3, glm::vec3, vector3Value, SetVector3, const glm::vec3&)
FSM_TYPED_ACCESSORS(Color, glm::vec4, colorValue, SetColor, const glm::vec4&)
FSM_TYPED_ACCESSORS(Rect, engine::Rect, rectValue, SetRect, const engine::Rect&)
FSM_TYPED_ACCESSORS(Quaternion, glm::quat, quaternionValue, SetQuaternion, const glm::quat&)
FSM_TYPED_ACCESSORS(Enum, int32_t, enumValue, SetEnum, int32_t)
#undef FSM_TYPED_ACCESSORS

const std::string& Variable::stringValue() const {
    // The caller gets a reference into data_, so a later write to this variable changes the text
    // it sees. Copy the text to keep it.
    Check(VariableKind::String);
    return std::get<std::string>(data_);
}

void Variable::SetString(std::string value) {
    Check(VariableKind::String);
    data_ = std::move(value);
}

engine::GameObject* Variable::gameObjectValue() const {
    Check(VariableKind::GameObject);
    return std::get<engine::Ref<engine::GameObject>>(data_).get();
}

void Variable::SetGameObject(engine::GameObject* value) {
    Check(VariableKind::GameObject);
    data_ = engine::Ref<engine::GameObject>(value);
}

engine::Object* Variable::objectValue() const {
    // Object, Material and Texture variables all pass. For the rest the error asks for Object, so
    // a GameObject variable reports "is GameObject, not Object".
    if (!IsObjectKind(kind_)) WrongKind(VariableKind::Object);
    return std::get<engine::Ref<engine::Object>>(data_).get();
}

void Variable::SetObject(engine::Object* value) {
    if (!IsObjectKind(kind_)) WrongKind(VariableKind::Object);
    // Checked before the assignment, so a refused object leaves the old reference in place.
    CheckObjectType(value);
    data_ = engine::Ref<engine::Object>(value);
}

std::size_t Variable::arrayLength() const {
    Check(VariableKind::Array);
    return std::get<std::vector<engine::Value>>(data_).size();
}

void Variable::Resize(std::size_t length) {
    Check(VariableKind::Array);
    auto& items = std::get<std::vector<engine::Value>>(data_);
    // A throwaway variable supplies the element kind's default in its loose form, such as a list
    // of three zeros for Vector3. Items below the new length keep their values, and shrinking
    // drops items from the end.
    const Variable blank("", elementKind_, objectType_);
    items.resize(length, blank.value());
}

engine::Value Variable::GetElement(std::size_t index) const {
    Check(VariableKind::Array);
    const engine::Value& item = std::get<std::vector<engine::Value>>(data_).at(index);
    // Plain items are returned as stored; the two tests pick out the kinds that refer to engine
    // objects, which need the check below.
    if (elementKind_ != VariableKind::GameObject && !IsObjectKind(elementKind_)) return item;
    // Reads null once the element's object is destroyed.
    return engine::ObjectFromValue(item) ? item : engine::Value();
}

void Variable::SetElement(std::size_t index, const engine::Value& value) {
    Check(VariableKind::Array);
    auto& items = std::get<std::vector<engine::Value>>(data_);
    // Tested before the conversion, so a bad index is reported even when the value would not fit
    // either. The message gives the index and the length.
    if (index >= items.size()) throw std::out_of_range("variable '" + name_ + "': element " + std::to_string(index) +
                                                       " of " + std::to_string(items.size()));
    // The temporary variable converts and checks the value under the element kind and object type.
    // In an Int array 3.0 is stored as 3, while 3.5 throws and leaves the old item untouched.
    Variable element("", elementKind_, objectType_);
    element.SetValue(value);
    items[index] = element.value();
}

engine::Value Variable::value() const {
    switch (kind_) {
        case VariableKind::Float: return engine::Value(std::get<float>(data_));
        case VariableKind::Int:
        case VariableKind::Enum: return engine::Value(std::get<int32_t>(data_));
        case VariableKind::Bool: return engine::Value(std::get<bool>(data_));
        case VariableKind::String: return engine::Value(std::get<std::string>(data_));
        case VariableKind::Vector2: {
            const auto v = std::get<glm::vec2>(data_);
            return List({v.x, v.y});
        }
        case VariableKind::Vector3: {
            const auto v = std::get<glm::vec3>(data_);
            return List({v.x, v.y, v.z});
        }
        case VariableKind::Color: {
            const auto v = std::get<glm::vec4>(data_);
            return List({v.x, v.y, v.z, v.w});
        }
        case VariableKind::Rect: {
            const auto r = std::get<engine::Rect>(data_);
            return List({r.x, r.y, r.width, r.height});
        }
        case VariableKind::Quaternion: {
            const auto q = std::get<glm::quat>(data_);
            // The order is x, y, z, w; SetValue must read the list back in the same order.
            return List({q.x, q.y, q.z, q.w});
        }
        case VariableKind::GameObject: return engine::ObjectToValue(gameObjectValue());
        case VariableKind::Object:
        case VariableKind::Material:
        case VariableKind::Texture: return engine::ObjectToValue(objectValue());
        case VariableKind::Array: {
            engine::Value out = engine::Value::NewList();
            // Going through GetElement, and not copying the stored items, makes destroyed objects
            // come out as absent values.
            for (std::size_t i = 0; i < arrayLength(); ++i) out.AsList()->push_back(GetElement(i));
            return out;
        }
    }
    return {};
}

void Variable::SetValue(const engine::Value& v) {
    switch (kind_) {
        case VariableKind::Float:
            if (!v.IsNumber()) DoesNotFit(v, kind_);
            // Narrows to float, so digits beyond float precision are lost.
            data_ = static_cast<float>(v.NumberAsDouble());
            return;
        case VariableKind::Int:
        case VariableKind::Enum: data_ = WholeNumber(v, kind_); return;
        case VariableKind::Bool:
            if (!v.IsBool()) DoesNotFit(v, kind_);
            data_ = v.AsBool();
            return;
        case VariableKind::String:
            if (!v.IsString()) DoesNotFit(v, kind_);
            data_ = v.AsString();
            return;
        case VariableKind::Vector2: {
            const auto f = Floats<2>(v, kind_);
            data_ = glm::vec2(f[0], f[1]);
            return;
        }
        case VariableKind::Vector3: {
            const auto f = Floats<3>(v, kind_);
            data_ = glm::vec3(f[0], f[1], f[2]);
            return;
        }
        case VariableKind::Color: {
            const auto f = Floats<4>(v, kind_);
            data_ = glm::vec4(f[0], f[1], f[2], f[3]);
            return;
        }
        case VariableKind::Rect: {
            const auto f = Floats<4>(v, kind_);
            data_ = engine::Rect{f[0], f[1], f[2], f[3]};
            return;
        }
        case VariableKind::Quaternion: {
            const auto f = Floats<4>(v, kind_);
            // The list ends with w but glm's constructor starts with it, so f[3] goes first. The
            // list 0, 0, 0, 1 therefore gives the identity rotation.
            data_ = glm::quat(f[3], f[0], f[1], f[2]);
            return;
        }
        case VariableKind::Array: {
            const engine::ValueList* list = v.TryList();
            if (!list) DoesNotFit(v, kind_);
            // The new items are gathered aside, so one that does not fit throws before the old
            // array is touched. On success the array takes the length of the list; an empty list
            // empties it.
            std::vector<engine::Value> items;
            Variable element("", elementKind_, objectType_);
            for (const engine::Value& item : *list) {
                element.SetValue(item);
                items.push_back(element.value());
            }
            data_ = std::move(items);
            return;
        }
        case VariableKind::GameObject:
        case VariableKind::Object:
        case VariableKind::Material:
        case VariableKind::Texture: {
            // Only the object kinds accept an absent value, and for them it resets the reference
            // to null.
            if (v.IsAbsent()) {
                data_ = DefaultOf(kind_);
                return;
            }
            // An object value must carry the engine::ObjectLife type tag; one that wraps anything
            // else is refused before it is read as an engine object.
            if (!v.IsObject() || v.AsObject().type != std::type_index(typeid(engine::ObjectLife))) DoesNotFit(v, kind_);
            engine::Object* o = engine::ObjectFromValue(v);
            // The generic kinds store the object as it is, a component included. The step from a
            // component to its scene object below is for GameObject variables.
            if (kind_ != VariableKind::GameObject) {
                CheckObjectType(o);
                data_ = engine::Ref<engine::Object>(o);
                return;
            }
            auto* go = dynamic_cast<engine::GameObject*>(o);
            if (!go)
                if (auto* c = dynamic_cast<engine::Component*>(o)) go = c->gameObject();
            // Refuses an object that is neither a scene object nor a component with one. If o
            // itself is null, the test lets it through and the variable becomes null.
            if (o && !go) DoesNotFit(v, kind_);
            data_ = engine::Ref<engine::GameObject>(go);
            return;
        }
    }
}

std::string Variable::ToText() const {
    switch (kind_) {
        // A lone float gets its shortest form, while vector parts get two decimals: 2.5 prints as
        // "2.5" here but as "2.50" inside a Vector2.
        case VariableKind::Float: return FloatText(std::get<float>(data_));
        case VariableKind::Int:
        case VariableKind::Enum: return std::to_string(std::get<int32_t>(data_));
        case VariableKind::Bool: return std::get<bool>(data_) ? "True" : "False";
        case VariableKind::String: return std::get<std::string>(data_);
        case VariableKind::Vector2: {
            const auto v = std::get<glm::vec2>(data_);
            return Fixed2({v.x, v.y});
        }
        case VariableKind::Vector3: {
            const auto v = std::get<glm::vec3>(data_);
            return Fixed2({v.x, v.y, v.z});
        }
        case VariableKind::Color: {
            const auto v = std::get<glm::vec4>(data_);
            return Fixed2({v.x, v.y, v.z, v.w});
        }
        case VariableKind::Rect: {
            const auto r = std::get<engine::Rect>(data_);
            return Fixed2({r.x, r.y, r.width, r.height});
        }
        case VariableKind::Quaternion: {
            const auto q = std::get<glm::quat>(data_);
            return Fixed2({q.x, q.y, q.z, q.w});
        }
        case VariableKind::GameObject: {
            // A null or destroyed object gives empty text, the same as an object with an empty
            // name.
            const auto* go = gameObjectValue();
            return go ? go->name() : std::string();
        }
        case VariableKind::Object:
        case VariableKind::Material:
        case VariableKind::Texture: {
            const auto* o = objectValue();
            return o ? o->name() : std::string();
        }
        case VariableKind::Array: {
            std::string out;
            // One temporary variable is refilled for each item so that its own kind decides the
            // text: an Int array of 1 and 2 gives "1, 2". A destroyed object adds empty text but
            // keeps its separator, so the gap stays visible, as in "A, , B".
            Variable element("", elementKind_, objectType_);
            for (std::size_t i = 0; i < arrayLength(); ++i) {
                element.SetValue(GetElement(i));
                out += (i ? ", " : "") + element.ToText();
            }
            return out;
        }
    }
    return {};
}

}  // namespace fsm
