#include "foundation/sheets/ExcelSheetRow.h"

#include <charconv>
#include <cmath>
#include <type_traits>

#include "foundation/Cast.h"
#include "foundation/serialize/JSON.h"

namespace Morvant::Utility {

namespace {

using Cell = ExcelSheet::Cell;
using StringArray1 = ExcelSheet::StringArray1;
using StringArray2 = ExcelSheet::StringArray2;

// Element conversions of the getter family: one row per element type.
struct IntElement {
    using Type = int32_t;
    static Type From(const engine::Value& value) { return Cast::ToInt(value, 0); }
};
struct LongElement {
    using Type = int64_t;
    static Type From(const engine::Value& value) { return Cast::ToLong(value, 0); }
};
struct FloatElement {
    using Type = float;
    static Type From(const engine::Value& value) { return Cast::ToFloat(value, 0.0f); }
};
struct DoubleElement {
    using Type = double;
    static Type From(const engine::Value& value) { return Cast::ToDouble(value, 0.0); }
};
struct BoolElement {
    using Type = bool;
    static Type From(const engine::Value& value) { return Cast::ToBool(value, false); }
};

// An array element. Elements are kept as the general-format text of their number, which has an
// exponent below 1e-4 and from 1e7 ("1E-05", "2E+07") while the value conversion's number style
// reads none, so a numeric element with an exponent is read as its number first.
template <class Element>
typename Element::Type FromArrayText(const std::string& text) {
    if constexpr (!std::is_same_v<typename Element::Type, bool>) {
        if (text.find_first_of("eE") != std::string::npos) {
            double number = 0;
            const char* end = text.data() + text.size();
            const auto [stop, error] = std::from_chars(text.data(), end, number);
            if (error == std::errc() && stop == end && std::isfinite(number))
                return Element::From(engine::Value(number));
        }
    }
    return Element::From(engine::Value(text));
}

const StringArray1 kEmptyArray1;
const StringArray2 kEmptyArray2;

// A numeric or bool scalar: array cells and missing cells give the default.
template <class Element>
typename Element::Type Scalar(const Cell* cell) {
    const auto* text = cell ? std::get_if<std::string>(cell) : nullptr;
    return text ? Element::From(engine::Value(*text)) : typename Element::Type{};
}

const StringArray1& StringsOf1(const Cell* cell) {
    const auto* strings = cell ? std::get_if<StringArray1>(cell) : nullptr;
    return strings ? *strings : kEmptyArray1;
}

const StringArray2& StringsOf2(const Cell* cell) {
    const auto* strings = cell ? std::get_if<StringArray2>(cell) : nullptr;
    return strings ? *strings : kEmptyArray2;
}

template <class Element>
std::vector<typename Element::Type> Convert1(const StringArray1& strings) {
    std::vector<typename Element::Type> result;
    result.reserve(strings.size());
    for (const auto& text : strings) result.push_back(FromArrayText<Element>(text));
    return result;
}

template <class Element>
std::vector<std::vector<typename Element::Type>> Convert2(const StringArray2& strings) {
    std::vector<std::vector<typename Element::Type>> result;
    result.reserve(strings.size());
    for (const auto& inner : strings) result.push_back(Convert1<Element>(inner));
    return result;
}

engine::Value StringList(const StringArray1& strings) {
    auto list = std::make_shared<engine::ValueList>();
    list->reserve(strings.size());
    for (const auto& text : strings) list->emplace_back(text);
    return engine::Value(std::move(list));
}

// A plain cell through Cast::ToString; an array cell as compact JSON of strings.
std::string StringOf(const Cell* cell) {
    if (!cell) return std::string();
    if (const auto* text = std::get_if<std::string>(cell)) return Cast::ToString(engine::Value(*text), "");
    engine::Value array;
    if (const auto* strings = std::get_if<StringArray1>(cell)) {
        array = StringList(*strings);
    } else {
        const auto& nested = std::get<StringArray2>(*cell);
        auto list = std::make_shared<engine::ValueList>();
        for (const auto& inner : nested) list->push_back(StringList(inner));
        array = engine::Value(std::move(list));
    }
    return JSON::JsonEncode(array, false, 4).value_or(std::string());
}

}  // namespace

const ExcelSheet::Cell* ExcelSheet::Row::CellAt(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= rowDatas.size()) return nullptr;
    return &rowDatas[static_cast<std::size_t>(index)];
}

int ExcelSheet::Row::ColumnOf(std::string_view key) const { return sheet ? sheet->ColumnIndex(key) : -1; }

std::string ExcelSheet::Row::GetId() const {
    if (!sheet || rowIndex < 0 || static_cast<std::size_t>(rowIndex) >= sheet->ids.size()) return std::string();
    return sheet->ids[static_cast<std::size_t>(rowIndex)];
}

bool ExcelSheet::Row::HasKey(std::string_view key) const { return ColumnOf(key) >= 0; }

std::string ExcelSheet::Row::GetString(int index) const { return StringOf(CellAt(index)); }
const StringArray1& ExcelSheet::Row::GetStringArray1(int index) const { return StringsOf1(CellAt(index)); }
const StringArray2& ExcelSheet::Row::GetStringArray2(int index) const { return StringsOf2(CellAt(index)); }

// The numeric and bool forms by index, one line per element type.
#define BG_ROW_INDEX_FORMS(Name, Element)                                                        \
    Element::Type ExcelSheet::Row::Get##Name(int index) const { return Scalar<Element>(CellAt(index)); } \
    std::vector<Element::Type> ExcelSheet::Row::Get##Name##Array1(int index) const {             \
        return Convert1<Element>(StringsOf1(CellAt(index)));                                     \
    }                                                                                            \
    std::vector<std::vector<Element::Type>> ExcelSheet::Row::Get##Name##Array2(int index) const { \
        return Convert2<Element>(StringsOf2(CellAt(index)));                                     \
    }

BG_ROW_INDEX_FORMS(Int, IntElement)
BG_ROW_INDEX_FORMS(Long, LongElement)
BG_ROW_INDEX_FORMS(Float, FloatElement)
BG_ROW_INDEX_FORMS(Double, DoubleElement)
BG_ROW_INDEX_FORMS(Bool, BoolElement)
#undef BG_ROW_INDEX_FORMS

// Every form by name looks the column up in the owning sheet and delegates by index.
#define BG_ROW_NAME_FORM(Result, Name) \
    Result ExcelSheet::Row::Name(std::string_view key) const { return Name(ColumnOf(key)); }
#define BG_ROW_NAME_FORMS(Type, Name)                                     \
    BG_ROW_NAME_FORM(Type, Get##Name)                                     \
    BG_ROW_NAME_FORM(std::vector<Type>, Get##Name##Array1)                \
    BG_ROW_NAME_FORM(std::vector<std::vector<Type>>, Get##Name##Array2)

BG_ROW_NAME_FORMS(int32_t, Int)
BG_ROW_NAME_FORMS(int64_t, Long)
BG_ROW_NAME_FORMS(float, Float)
BG_ROW_NAME_FORMS(double, Double)
BG_ROW_NAME_FORMS(bool, Bool)
BG_ROW_NAME_FORM(std::string, GetString)
BG_ROW_NAME_FORM(const StringArray1&, GetStringArray1)
BG_ROW_NAME_FORM(const StringArray2&, GetStringArray2)
#undef BG_ROW_NAME_FORMS
#undef BG_ROW_NAME_FORM

}  // namespace Morvant::Utility
