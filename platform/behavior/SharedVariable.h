#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>

#include "platform/core/Arena.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/Value.h"

namespace bt {

class SharedVariable;

// One kind of shared variable ("SharedFloat", "SharedFighter", ...): its name, how a new
// variable of it is made, and how its value looks as an engine::Value.
class VariableKind {
public:
    // `create` makes the variable in the arena it is given, on the heap for none.
    VariableKind(std::string name, std::type_index variableType, engine::FieldType valueType,
                 std::function<std::shared_ptr<SharedVariable>(const std::shared_ptr<engine::Arena>&)> create)
        : name_(std::move(name)), variableType_(variableType), valueType_(std::move(valueType)), create_(std::move(create)) {}

    [[nodiscard]] const std::string& name() const noexcept { return name_; }
    // The C++ type of the variable objects (TypedVariable<K>).
    [[nodiscard]] std::type_index variableType() const noexcept { return variableType_; }
    [[nodiscard]] const engine::FieldType& valueType() const noexcept { return valueType_; }
    // A new unnamed variable holding the kind's default value.
    [[nodiscard]] std::shared_ptr<SharedVariable> Create() const { return create_(nullptr); }
    // The same, placed in `arena` (a tree's variables next to its tasks).
    [[nodiscard]] std::shared_ptr<SharedVariable> Create(const std::shared_ptr<engine::Arena>& arena) const {
        return create_(arena);
    }

private:
    std::string name_;
    std::type_index variableType_;
    engine::FieldType valueType_;
    std::function<std::shared_ptr<SharedVariable>(const std::shared_ptr<engine::Arena>&)> create_;
};

// A named, typed value that a tree owns and that task fields bound to it share. A variable
// not owned by a tree is a field's own constant (not shared) or none (shared, no name).
class SharedVariable {
public:
    virtual ~SharedVariable() = default;
    SharedVariable(const SharedVariable&) = delete;
    SharedVariable& operator=(const SharedVariable&) = delete;

    [[nodiscard]] const VariableKind& kind() const noexcept { return *kind_; }
    [[nodiscard]] const std::string& Name() const noexcept { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // Marked as a tree variable (bound by name, or none when the name is empty).
    [[nodiscard]] bool IsShared() const noexcept { return shared_; }
    void SetIsShared(bool shared) noexcept { shared_ = shared; }
    [[nodiscard]] bool IsNone() const noexcept { return shared_ && name_.empty(); }

    // The value as an engine::Value (type-erased read).
    [[nodiscard]] virtual engine::Value GetValue() const = 0;
    // Stores an engine::Value; throws engine::TypeMismatchError when it does not fit the kind.
    virtual void SetValue(const engine::Value& value) = 0;
    // Takes the value of a variable of exactly the same kind by the kind's copy rule (for
    // reference kinds both then hold the same object); false for another kind.
    virtual bool CopyValueFrom(const SharedVariable& source) = 0;

protected:
    explicit SharedVariable(const VariableKind& kind) : kind_(&kind) {}

private:
    const VariableKind* kind_;
    std::string name_;
    bool shared_ = false;
};

// True when both variables are of exactly the same kind.
[[nodiscard]] inline bool SameKind(const SharedVariable& a, const SharedVariable& b) noexcept {
    return &a.kind() == &b.kind();
}

// The registered kinds by name and by variable type. The built-in kinds are always there;
// game kinds register through VariableKinds::Of<K>() (also done by declaring a task field of
// the kind) before assets name them.
class VariableKinds {
public:
    template <class K>
    static const VariableKind& Of();
    [[nodiscard]] static const VariableKind* Find(std::string_view name);
    [[nodiscard]] static const VariableKind* Find(std::type_index variableType);

private:
    // Adds a kind; a name already taken by another type throws std::invalid_argument.
    static const VariableKind& Add(std::unique_ptr<VariableKind> kind);
};

// The operations of a kind traits struct K. K names `using Type = ...;` and
// `static constexpr const char* kName`, and may give any of:
//   static Type Create();                          new variable's value (default Type{})
//   static void Copy(Type& to, const Type& from);  copy rule (default assignment)
//   static engine::FieldType ValueType();          value as engine::Value (default FieldCodec<Type>)
//   static engine::Value ToValue(const Type&);
//   static void FromValue(Type&, const engine::Value&);
template <class K>
struct KindOps {
    using Type = typename K::Type;
    static Type Create() {
        if constexpr (requires { K::Create(); }) return K::Create();
        else return Type{};
    }
    static void Copy(Type& to, const Type& from) {
        if constexpr (requires { K::Copy(to, from); }) K::Copy(to, from);
        else to = from;
    }
    static engine::FieldType ValueType() {
        if constexpr (requires { K::ValueType(); }) return K::ValueType();
        else return engine::FieldCodec<Type>::TypeOf();
    }
    static engine::Value ToValue(const Type& v) {
        if constexpr (requires { K::ToValue(v); }) return K::ToValue(v);
        else return engine::FieldCodec<Type>::Get(v);
    }
    static void FromValue(Type& to, const engine::Value& v) {
        if constexpr (requires { K::FromValue(to, v); }) K::FromValue(to, v);
        else engine::FieldCodec<Type>::Set(to, v);
    }
};

// A variable of kind K.
template <class K>
class TypedVariable final : public SharedVariable {
public:
    using Type = typename K::Type;
    TypedVariable() : SharedVariable(VariableKinds::Of<K>()), value_(KindOps<K>::Create()) {}
    explicit TypedVariable(Type value) : SharedVariable(VariableKinds::Of<K>()), value_(std::move(value)) {}

    [[nodiscard]] const Type& Value() const noexcept { return value_; }
    void Set(Type value) { value_ = std::move(value); }

    [[nodiscard]] engine::Value GetValue() const override { return KindOps<K>::ToValue(value_); }
    void SetValue(const engine::Value& value) override { KindOps<K>::FromValue(value_, value); }
    bool CopyValueFrom(const SharedVariable& source) override {
        if (!SameKind(*this, source)) return false;
        if (&source != this) KindOps<K>::Copy(value_, static_cast<const TypedVariable&>(source).value_);
        return true;
    }

private:
    Type value_;
};

template <class K>
const VariableKind& VariableKinds::Of() {
    static const VariableKind& kind = Add(std::make_unique<VariableKind>(
        K::kName, std::type_index(typeid(TypedVariable<K>)), KindOps<K>::ValueType(),
        [](const std::shared_ptr<engine::Arena>& arena) -> std::shared_ptr<SharedVariable> {
            if (!arena) return std::make_shared<TypedVariable<K>>();
            return std::allocate_shared<TypedVariable<K>>(engine::ArenaAllocator<TypedVariable<K>>(arena));
        }));
    return kind;
}

// A variable as an engine::Value (an object reference typed SharedVariable; absent for null)
// and back (null for absent; throws engine::TypeMismatchError for anything else).
engine::Value VariableToValue(const std::shared_ptr<SharedVariable>& variable);
std::shared_ptr<SharedVariable> VariableFromValue(const engine::Value& value);

struct SharedFieldBase {};

// A task field of kind K: a handle on a variable that is the tree's own variable (bound by
// name), the field's own constant, or none (marked shared without a name). Copies of the
// handle share the variable. Assigning a value makes a new constant, as in `cdTime = 2.0f`.
template <class K>
class Shared : public SharedFieldBase {
public:
    using Kind = K;
    using Type = typename K::Type;
    using Variable = TypedVariable<K>;

    Shared() : variable_(std::make_shared<Variable>()) {}
    Shared(Type value) : variable_(std::make_shared<Variable>(std::move(value))) {}
    // A handle on `variable`; throws engine::TypeMismatchError for a variable of another kind.
    explicit Shared(const std::shared_ptr<SharedVariable>& variable) { Bind(variable); }
    // A field marked as a tree variable but bound to none.
    static Shared None() {
        Shared s;
        s.variable_->SetIsShared(true);
        return s;
    }

    [[nodiscard]] const Type& Value() const noexcept { return variable_->Value(); }
    void SetValue(Type value) { variable_->Set(std::move(value)); }
    [[nodiscard]] bool IsShared() const noexcept { return variable_->IsShared(); }
    [[nodiscard]] const std::string& Name() const noexcept { return variable_->Name(); }
    [[nodiscard]] bool IsNone() const noexcept { return variable_->IsNone(); }
    // Bound to a named variable (not a constant, not none).
    [[nodiscard]] bool IsBound() const noexcept { return IsShared() && !Name().empty(); }
    [[nodiscard]] const std::shared_ptr<Variable>& variable() const noexcept { return variable_; }

    // Makes the handle refer to `variable` (null: a fresh none).
    void Bind(const std::shared_ptr<SharedVariable>& variable) {
        if (!variable) {
            *this = None();
            return;
        }
        auto typed = std::dynamic_pointer_cast<Variable>(variable);
        if (!typed)
            throw engine::TypeMismatchError("a " + variable->kind().name() + " variable cannot fill a " +
                                            std::string(K::kName) + " field");
        variable_ = std::move(typed);
    }

private:
    std::shared_ptr<Variable> variable_;
};

template <class S>
concept SharedField = std::is_base_of_v<SharedFieldBase, S> && !engine::Reflectable<S>;

}  // namespace bt

namespace engine {

// Shared-variable task fields: an object reference to the variable (see bt::VariableToValue).
template <class S>
    requires bt::SharedField<S>
struct FieldCodec<S> {
    static FieldType TypeOf() {
        return codec::Of(FieldType::Kind::Object, bt::VariableKinds::Of<typename S::Kind>().variableType());
    }
    static Value Get(const S& m) { return bt::VariableToValue(m.variable()); }
    static void Set(S& m, const Value& v) { m.Bind(bt::VariableFromValue(v)); }
};

// A variable of any kind (arrays of mixed tree variables).
template <>
struct FieldCodec<std::shared_ptr<bt::SharedVariable>> {
    static FieldType TypeOf() { return codec::Of(FieldType::Kind::Object, typeid(bt::SharedVariable)); }
    static Value Get(const std::shared_ptr<bt::SharedVariable>& m) { return bt::VariableToValue(m); }
    static void Set(std::shared_ptr<bt::SharedVariable>& m, const Value& v) { m = bt::VariableFromValue(v); }
};

}  // namespace engine
