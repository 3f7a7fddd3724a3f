#include "foundation/Cast.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "foundation/text/FormatError.h"
#include "foundation/text/NumberText.h"
#include "platform/core/AsciiText.h"
#include "platform/core/FloatToInt.h"

namespace Morvant::Utility {

namespace {

using engine::Value;

int32_t LowBits(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value))); }

std::string ReplaceEscapedLineBreaks(std::string text) {
    size_t at = 0;
    while ((at = text.find("\\n", at)) != std::string::npos) {
        text.replace(at, 2, "\n");
        ++at;
    }
    return text;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::string_view::npos; start = at + 1) {
        parts.push_back(text.substr(start, at - start));
    }
    parts.push_back(text.substr(start));
    return parts;
}

// A decimal integer: white space around, one leading sign, digits only (no group
// separators, decimal point or trailing sign).
bool TryParseDecimalInteger(std::string_view text, int32_t& result) {
    std::string_view digits = engine::TrimWhiteSpace(text);
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
    return NumberText::TryParseInt32(engine::TrimWhiteSpace(text), result);
}

int FieldAt(const std::vector<std::string_view>& fields, size_t index, std::string_view text) {
    if (index >= fields.size()) throw FormatError("String '" + std::string(text) + "' is not a valid date-time");
    return Cast::ToInt(Value(fields[index]), 0);
}

}  // namespace

int32_t Cast::ToInt(const Value& value, int32_t defaultValue) {
    switch (value.kind()) {
        case Value::Kind::Absent: return defaultValue;
        case Value::Kind::Int: return value.AsInt();
        case Value::Kind::Float: return engine::TruncateToInt<int32_t>(value.AsFloat());
        case Value::Kind::Double: return engine::TruncateToInt<int32_t>(value.AsDouble());
        case Value::Kind::Long: return LowBits(value.AsLong());
        case Value::Kind::String: {
            const std::string& text = value.AsString();
            if (text.empty()) return defaultValue;
            int32_t asInt = 0;
            if (NumberText::TryParseInt32(text, asInt)) return asInt;
            int64_t asLong = 0;
            if (NumberText::TryParseInt64(text, asLong)) return LowBits(asLong);
            float asFloat = 0;
            if (NumberText::TryParseFloat(text, asFloat)) return engine::TruncateToInt<int32_t>(asFloat);
            double asDouble = 0;
            if (NumberText::TryParseDouble(text, asDouble)) return engine::TruncateToInt<int32_t>(asDouble);
            return defaultValue;
        }
        case Value::Kind::Bool: return value.AsBool() ? 1 : 0;
        default: return defaultValue;
    }
}

int64_t Cast::ToLong(const Value& value, int64_t defaultValue) {
    switch (value.kind()) {
        case Value::Kind::Absent: return defaultValue;
        case Value::Kind::Int: return value.AsInt();
        case Value::Kind::Float: return engine::TruncateToInt<int64_t>(value.AsFloat());
        case Value::Kind::Double: return engine::TruncateToInt<int64_t>(value.AsDouble());
        case Value::Kind::Long: return value.AsLong();
        case Value::Kind::String: {
            const std::string& text = value.AsString();
            if (text.empty()) return defaultValue;
            int64_t asLong = 0;
            if (NumberText::TryParseInt64(text, asLong)) return asLong;
            double asDouble = 0;
            if (NumberText::TryParseDouble(text, asDouble)) return engine::TruncateToInt<int64_t>(asDouble);
            return defaultValue;
        }
        case Value::Kind::Bool: return value.AsBool() ? 1 : 0;
        default: return defaultValue;
    }
}

float Cast::ToFloat(const Value& value, float defaultValue) {
    switch (value.kind()) {
        case Value::Kind::Absent: return defaultValue;
        case Value::Kind::Int: return static_cast<float>(value.AsInt());
        case Value::Kind::Long: return static_cast<float>(value.AsLong());
        case Value::Kind::Double: return static_cast<float>(value.AsDouble());
        case Value::Kind::Float: return value.AsFloat();
        case Value::Kind::String: {
            const std::string& text = value.AsString();
            if (text.empty()) return defaultValue;
            float asFloat = 0;
            if (NumberText::TryParseFloat(text, asFloat)) return asFloat;
            double asDouble = 0;
            if (NumberText::TryParseDouble(text, asDouble)) return static_cast<float>(asDouble);
            return defaultValue;
        }
        case Value::Kind::Bool: return value.AsBool() ? 1.0f : 0.0f;
        default: return defaultValue;
    }
}

double Cast::ToDouble(const Value& value, double defaultValue) {
    switch (value.kind()) {
        case Value::Kind::Absent: return defaultValue;
        case Value::Kind::Int: return value.AsInt();
        case Value::Kind::Float: return value.AsFloat();
        case Value::Kind::Long: return static_cast<double>(value.AsLong());
        case Value::Kind::Double: return value.AsDouble();
        case Value::Kind::String: {
            const std::string& text = value.AsString();
            if (text.empty()) return defaultValue;
            double asDouble = 0;
            if (NumberText::TryParseDouble(text, asDouble)) return asDouble;
            return defaultValue;
        }
        case Value::Kind::Bool: return value.AsBool() ? 1.0 : 0.0;
        default: return defaultValue;
    }
}

bool Cast::ToBool(const Value& value, bool defaultValue) {
    switch (value.kind()) {
        case Value::Kind::Absent: return defaultValue;
        case Value::Kind::Bool: return value.AsBool();
        case Value::Kind::String: {
            std::string_view text = engine::TrimWhiteSpace(value.AsString());
            if (engine::EqualsIgnoreCaseAscii(text, "true")) return true;
            if (engine::EqualsIgnoreCaseAscii(text, "false")) return false;
            return defaultValue;
        }
        case Value::Kind::Int: return value.AsInt() != 0;
        case Value::Kind::Long: return value.AsLong() != 0;
        case Value::Kind::Float: return value.AsFloat() != 0.0f;
        case Value::Kind::Double: return value.AsDouble() != 0.0;
        default: return defaultValue;
    }
}

std::string Cast::ToString(const Value& value, std::string_view defaultValue) {
    switch (value.kind()) {
        case Value::Kind::Absent: return std::string(defaultValue);
        case Value::Kind::Int: return NumberText::FormatInteger(value.AsInt());
        case Value::Kind::Long: return NumberText::FormatInteger(value.AsLong());
        case Value::Kind::Float: return NumberText::FormatFloat(value.AsFloat());
        case Value::Kind::Double: return NumberText::FormatDouble(value.AsDouble());
        case Value::Kind::String: return ReplaceEscapedLineBreaks(value.AsString());
        case Value::Kind::Bool: return value.AsBool() ? "True" : "False";
        case Value::Kind::List: return "System.Collections.ArrayList";
        case Value::Kind::Table: return "System.Collections.Hashtable";
        case Value::Kind::Object: {
            const engine::ObjectRef& object = value.AsObject();
            if (auto date = object.As<DateTime>()) return ReplaceEscapedLineBreaks(date->ToString());
            return ReplaceEscapedLineBreaks(object.typeName.empty() ? "System.Object" : object.typeName);
        }
    }
    return std::string(defaultValue);
}

DayOfWeek Cast::ToDayOfWeek(const Value& value) {
    int32_t day = 0;
    if (value.IsInt()) {
        day = value.AsInt();
    } else if (value.IsString()) {
        if (!TryParseDecimalInteger(value.AsString(), day)) {
            throw FormatError("String '" + value.AsString() + "' is not a day number");
        }
    }
    return static_cast<DayOfWeek>(day == 7 ? 0 : day);
}

int32_t Cast::ToIntWeekDay(DayOfWeek dayOfWeek) {
    return dayOfWeek == DayOfWeek::Sunday ? 7 : static_cast<int32_t>(dayOfWeek);
}

DateTime Cast::ToDateTime(const Value& value) {
    const std::string text = ToString(value, "");
    if (text == "-1") return DateTime::Now();

    std::vector<std::string_view> dateFields, timeFields;
    int year = 0, month = 0, day = 0;
    size_t blank = text.find(' ');
    if (blank != std::string::npos) {
        dateFields = Split(std::string_view(text).substr(0, blank), '/');
        timeFields = Split(std::string_view(text).substr(blank + 1), ':');
        month = FieldAt(dateFields, 0, text);
        day = FieldAt(dateFields, 1, text);
        year = FieldAt(dateFields, 2, text);
    } else {
        std::vector<std::string_view> parts = Split(text, 'T');
        if (parts.size() < 2) throw FormatError("String '" + text + "' is not a valid date-time");
        dateFields = Split(parts[0], '-');
        timeFields = Split(parts[1], ':');
        year = FieldAt(dateFields, 0, text);
        month = FieldAt(dateFields, 1, text);
        day = FieldAt(dateFields, 2, text);
    }
    int hour = FieldAt(timeFields, 0, text);
    int minute = FieldAt(timeFields, 1, text);
    int second = FieldAt(timeFields, 2, text);
    if (!DateTime::IsValid(year, month, day, hour, minute, second)) {
        throw FormatError("String '" + text + "' names no valid date-time");
    }
    return DateTime(year, month, day, hour, minute, second, 0, DateTimeKind::Local);
}

}  // namespace Morvant::Utility
