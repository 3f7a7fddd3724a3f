#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "foundation/text/DateTime.h"
#include "platform/core/OrderedMap.h"
#include "platform/sdk/json/Decimal.h"

namespace Com::Hollowmar::DataAcqu {

class PropertyValue;

// The number types a property may hold, each kept as it was given.
enum class NumberType { Int8, Int16, Int32, Int64, UInt8, UInt16, UInt32, UInt64, Float, Double, Decimal };

struct PropertyNumber {
    NumberType type = NumberType::Int32;
    std::variant<std::int64_t, std::uint64_t, double, typedjson::Decimal> value;
    [[nodiscard]] double ToDouble() const;
};

// A list of generic values, a list of one element type, or an array: only the first is looked
// into by the checks.
enum class ListKind { Generic, Typed, Array };

struct PropertyList {
    ListKind kind = ListKind::Generic;
    std::vector<PropertyValue> items;
};

// The insertion-ordered map every publisher event carries. A map of another key or value type
// (`generic` false) is accepted by the checks without looking inside.
struct PropertyMap : engine::OrderedMap<std::string, PropertyValue> {
    bool generic = true;
};

using PropertyMapPtr = std::shared_ptr<PropertyMap>;
using PropertyListPtr = std::shared_ptr<PropertyList>;

// A single character (UTF-16 unit).
struct PropertyChar {
    char16_t unit = 0;
};

// A value of a kind the SDK does not know (an enumeration value, say), by its text form.
struct PropertyOther {
    std::string text;
};

// One property value: none, text, bool, number, date, list, map, a single character or
// another kind. Lists and maps are shared by reference, as the caller's collections are.
class PropertyValue {
public:
    PropertyValue() = default;
    PropertyValue(std::nullptr_t) {}
    PropertyValue(const char* text) : data_(std::string(text)) {}
    PropertyValue(std::string text) : data_(std::move(text)) {}
    PropertyValue(bool value) : data_(value) {}
    PropertyValue(std::int32_t value) : data_(PropertyNumber{NumberType::Int32, std::int64_t{value}}) {}
    PropertyValue(std::int64_t value) : data_(PropertyNumber{NumberType::Int64, value}) {}
    PropertyValue(std::uint64_t value) : data_(PropertyNumber{NumberType::UInt64, value}) {}
    PropertyValue(float value) : data_(PropertyNumber{NumberType::Float, static_cast<double>(value)}) {}
    PropertyValue(double value) : data_(PropertyNumber{NumberType::Double, value}) {}
    PropertyValue(typedjson::Decimal value) : data_(PropertyNumber{NumberType::Decimal, value}) {}
    PropertyValue(PropertyNumber number) : data_(std::move(number)) {}
    PropertyValue(Morvant::Utility::DateTime date) : data_(date) {}
    PropertyValue(PropertyListPtr list) : data_(std::move(list)) {}
    PropertyValue(PropertyMapPtr map) : data_(std::move(map)) {}
    PropertyValue(PropertyChar c) : data_(c) {}
    PropertyValue(PropertyOther other) : data_(std::move(other)) {}

    [[nodiscard]] bool IsNone() const noexcept { return std::holds_alternative<std::monostate>(data_); }
    [[nodiscard]] const std::string* Text() const noexcept { return std::get_if<std::string>(&data_); }
    [[nodiscard]] const bool* Bool() const noexcept { return std::get_if<bool>(&data_); }
    [[nodiscard]] const PropertyNumber* Number() const noexcept { return std::get_if<PropertyNumber>(&data_); }
    [[nodiscard]] const Morvant::Utility::DateTime* Date() const noexcept { return std::get_if<Morvant::Utility::DateTime>(&data_); }
    [[nodiscard]] PropertyList* List() const noexcept;
    [[nodiscard]] PropertyMap* Map() const noexcept;
    [[nodiscard]] const PropertyChar* Char() const noexcept { return std::get_if<PropertyChar>(&data_); }
    [[nodiscard]] const PropertyOther* Other() const noexcept { return std::get_if<PropertyOther>(&data_); }

    // Scalars compare by value, lists and maps by reference.
    bool operator==(const PropertyValue& other) const;

private:
    std::variant<std::monostate, std::string, bool, PropertyNumber, Morvant::Utility::DateTime, PropertyListPtr, PropertyMapPtr,
                 PropertyChar, PropertyOther>
        data_;
};

// A new, empty generic map or list.
[[nodiscard]] PropertyMapPtr NewPropertyMap();
[[nodiscard]] PropertyListPtr NewPropertyList(ListKind kind = ListKind::Generic);

}  // namespace Com::Hollowmar::DataAcqu
