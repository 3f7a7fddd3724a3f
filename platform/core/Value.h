#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <variant>
#include <vector>

#include "platform/core/Arena.h"
#include "platform/core/OrderedMap.h"

namespace engine {

class Value;

// Lists and tables are shared by reference, like the engine's array lists and hash tables.
// Made in code they live on the heap; a reader may build a whole tree in one arena that the
// tree owns (see ArenaAllocator: growing such a list or table later takes heap memory).
using ValueList = std::vector<Value, ArenaAllocator<Value>>;
using ValueTable = OrderedMap<std::string, Value, std::hash<std::string>, ArenaAllocator<std::pair<std::string, Value>>>;

// A reference to any object held by a loosely typed value: the pointer keeps a shared
// object alive; `type` is its dynamic C++ type and `typeName` its registered full name.
struct ObjectRef {
    std::shared_ptr<void> ptr;
    std::type_index type = std::type_index(typeid(void));
    std::string typeName;

    template <class T>
    static ObjectRef Make(std::shared_ptr<T> object, std::string typeName = {}) {
        ObjectRef ref;
        ref.type = object ? std::type_index(typeid(*object)) : std::type_index(typeid(T));
        ref.ptr = std::move(object);
        ref.typeName = std::move(typeName);
        return ref;
    }

    // The object as T when its exact dynamic type is T; null otherwise.
    template <class T>
    [[nodiscard]] std::shared_ptr<T> As() const {
        if (!ptr || type != std::type_index(typeid(T))) return nullptr;
        return std::static_pointer_cast<T>(ptr);
    }

    bool operator==(const ObjectRef& other) const { return ptr == other.ptr; }
};

// The one loosely typed value: absent, bool, int32, int64, float, double, string,
// list, table, or an object reference.
class Value {
public:
    enum class Kind { Absent, Bool, Int, Long, Float, Double, String, List, Table, Object };

    Value() = default;
    Value(const Value&) = default;
    Value(Value&&) noexcept = default;
    Value& operator=(const Value&) = default;
    Value& operator=(Value&&) noexcept = default;
    // A tree nested however deep goes without a call per level: past a few dozen levels the
    // lists and tables left are let go one after another.
    ~Value() {
        if (HoldsContainer()) ReleaseContainer();
    }

    Value(std::nullptr_t) {}
    Value(bool v) : data_(v) {}
    Value(int32_t v) : data_(v) {}
    Value(int64_t v) : data_(v) {}
    Value(float v) : data_(v) {}
    Value(double v) : data_(v) {}
    Value(const char* v) : data_(std::in_place_type<std::string>, v) {}
    Value(std::string v) : data_(std::move(v)) {}
    Value(std::string_view v) : data_(std::in_place_type<std::string>, v) {}
    Value(std::shared_ptr<ValueList> v) : data_(std::move(v)) {}
    Value(std::shared_ptr<ValueTable> v) : data_(std::move(v)) {}
    Value(ObjectRef v) : data_(std::make_shared<const ObjectRef>(std::move(v))) {}

    static Value NewList() { return Value(std::make_shared<ValueList>()); }
    static Value NewTable() { return Value(std::make_shared<ValueTable>()); }
    template <class T>
    static Value FromObject(std::shared_ptr<T> object, std::string typeName = {}) {
        if (!object) return Value();
        return Value(ObjectRef::Make(std::move(object), std::move(typeName)));
    }

    [[nodiscard]] Kind kind() const noexcept { return static_cast<Kind>(data_.index()); }
    [[nodiscard]] bool IsAbsent() const noexcept { return kind() == Kind::Absent; }
    [[nodiscard]] bool IsBool() const noexcept { return kind() == Kind::Bool; }
    [[nodiscard]] bool IsInt() const noexcept { return kind() == Kind::Int; }
    [[nodiscard]] bool IsLong() const noexcept { return kind() == Kind::Long; }
    [[nodiscard]] bool IsFloat() const noexcept { return kind() == Kind::Float; }
    [[nodiscard]] bool IsDouble() const noexcept { return kind() == Kind::Double; }
    [[nodiscard]] bool IsString() const noexcept { return kind() == Kind::String; }
    [[nodiscard]] bool IsList() const noexcept { return kind() == Kind::List; }
    [[nodiscard]] bool IsTable() const noexcept { return kind() == Kind::Table; }
    [[nodiscard]] bool IsObject() const noexcept { return kind() == Kind::Object; }
    [[nodiscard]] bool IsNumber() const noexcept {
        auto k = kind();
        return k == Kind::Int || k == Kind::Long || k == Kind::Float || k == Kind::Double;
    }

    // Exact accessors: throw std::bad_variant_access on another kind.
    [[nodiscard]] bool AsBool() const { return std::get<bool>(data_); }
    [[nodiscard]] int32_t AsInt() const { return std::get<int32_t>(data_); }
    [[nodiscard]] int64_t AsLong() const { return std::get<int64_t>(data_); }
    [[nodiscard]] float AsFloat() const { return std::get<float>(data_); }
    [[nodiscard]] double AsDouble() const { return std::get<double>(data_); }
    [[nodiscard]] const std::string& AsString() const { return std::get<std::string>(data_); }
    [[nodiscard]] const std::shared_ptr<ValueList>& AsList() const { return std::get<std::shared_ptr<ValueList>>(data_); }
    [[nodiscard]] const std::shared_ptr<ValueTable>& AsTable() const { return std::get<std::shared_ptr<ValueTable>>(data_); }
    [[nodiscard]] const ObjectRef& AsObject() const { return *std::get<std::shared_ptr<const ObjectRef>>(data_); }

    // Pointers that are null on another kind.
    [[nodiscard]] const std::string* TryString() const { return std::get_if<std::string>(&data_); }
    [[nodiscard]] ValueList* TryList() const {
        auto p = std::get_if<std::shared_ptr<ValueList>>(&data_);
        return p ? p->get() : nullptr;
    }
    [[nodiscard]] ValueTable* TryTable() const {
        auto p = std::get_if<std::shared_ptr<ValueTable>>(&data_);
        return p ? p->get() : nullptr;
    }
    template <class T>
    [[nodiscard]] std::shared_ptr<T> TryObject() const {
        auto p = std::get_if<std::shared_ptr<const ObjectRef>>(&data_);
        return p ? (*p)->As<T>() : nullptr;
    }

    // Numeric value of a number kind as double (0 for other kinds).
    [[nodiscard]] double NumberAsDouble() const noexcept;

    // Deep equality for scalars; lists, tables and objects compare by reference.
    bool operator==(const Value& other) const {
        if (IsObject() && other.IsObject()) return AsObject() == other.AsObject();
        return data_ == other.data_;
    }

    [[nodiscard]] static const char* KindName(Kind kind) noexcept;

private:
    // Whether this holds a list or a table (not a moved-from one).
    [[nodiscard]] bool HoldsContainer() const noexcept {
        if (const auto* list = std::get_if<std::shared_ptr<ValueList>>(&data_)) return *list != nullptr;
        if (const auto* table = std::get_if<std::shared_ptr<ValueTable>>(&data_)) return *table != nullptr;
        return false;
    }
    void ReleaseContainer() noexcept;

    // An object reference is held behind a pointer: it is rare, and inline it would make every
    // value (and so every decoded list and table) half as large again.
    std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string,
                 std::shared_ptr<ValueList>, std::shared_ptr<ValueTable>, std::shared_ptr<const ObjectRef>>
        data_;
};

}  // namespace engine
