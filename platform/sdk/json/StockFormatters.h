#pragma once

#include <cstdint>
#include <string>

#include "platform/sdk/json/JsonConvert.h"
#include "platform/sdk/json/JsonFormatter.h"

namespace typedjson {

// The package's formatters of the primitive types. They read strictly: a number type takes a
// number token, a string a string token (or null, read as ""), a bool the two literals.
// Convert is the package's conversion of a token text to the type; replacement formatters
// that read more kinds of token use it too.
template <class T>
class NumberFormatter : public JsonFormatter<T> {
public:
    T ParseJson(JsonParser& parser, std::type_index, std::type_index) override {
        return Convert(parser.lexer().ReadToken(JsonToken::Number));
    }
    void WriteJson(JsonWriter& writer, const T& value, const JsonFormatterResolver&) override {
        if constexpr (std::is_same_v<T, float>) writer.WriteSingle(value);
        else if constexpr (std::is_same_v<T, double>) writer.WriteDouble(value);
        else if constexpr (std::is_same_v<T, Decimal>) writer.WriteRaw(value.ToString());
        else if constexpr (std::is_signed_v<T>) writer.WriteInt64(value);
        else writer.WriteUInt64(value);
    }
    static T Convert(std::string_view text) {
        if constexpr (std::is_same_v<T, std::uint8_t>) return JsonConvert::ToByte(text);
        else if constexpr (std::is_same_v<T, std::int8_t>) return JsonConvert::ToSByte(text);
        else if constexpr (std::is_same_v<T, std::int16_t>) return JsonConvert::ToInt16(text);
        else if constexpr (std::is_same_v<T, std::uint16_t>) return JsonConvert::ToUInt16(text);
        else if constexpr (std::is_same_v<T, std::int32_t>) return JsonConvert::ToInt32(text);
        else if constexpr (std::is_same_v<T, std::uint32_t>) return JsonConvert::ToUInt32(text);
        else if constexpr (std::is_same_v<T, std::int64_t>) return JsonConvert::ToInt64(text);
        else if constexpr (std::is_same_v<T, std::uint64_t>) return JsonConvert::ToUInt64(text);
        else if constexpr (std::is_same_v<T, float>) return JsonConvert::ToSingle(text);
        else if constexpr (std::is_same_v<T, double>) return JsonConvert::ToDouble(text);
        else return JsonConvert::ToDecimal(text);
    }
};

class ByteFormatter : public NumberFormatter<std::uint8_t> {};
class SByteFormatter : public NumberFormatter<std::int8_t> {};
class Int16Formatter : public NumberFormatter<std::int16_t> {};
class UInt16Formatter : public NumberFormatter<std::uint16_t> {};
class Int32Formatter : public NumberFormatter<std::int32_t> {};
class UInt32Formatter : public NumberFormatter<std::uint32_t> {};
class Int64Formatter : public NumberFormatter<std::int64_t> {};
class UInt64Formatter : public NumberFormatter<std::uint64_t> {};
class SingleFormatter : public NumberFormatter<float> {};
class DoubleFormatter : public NumberFormatter<double> {};
class DecimalFormatter : public NumberFormatter<Decimal> {};

class BooleanFormatter : public JsonFormatter<bool> {
public:
    bool ParseJson(JsonParser& parser, std::type_index, std::type_index) override;
    void WriteJson(JsonWriter& writer, const bool& value, const JsonFormatterResolver&) override { writer.WriteBoolean(value); }
    static bool Convert(std::string_view text) { return JsonConvert::ToBoolean(text); }
};

class StringFormatter : public JsonFormatter<std::string> {
public:
    std::string ParseJson(JsonParser& parser, std::type_index, std::type_index) override;
    void WriteJson(JsonWriter& writer, const std::string& value, const JsonFormatterResolver&) override { writer.WriteString(value); }
    static std::string Convert(std::string_view text) { return std::string(text); }
};

// Any JSON value as an engine value: objects become tables (members in text order, a repeated
// name keeps its last value), arrays lists, integral numbers that fit 64-bit ints longs, other
// numbers doubles, null absent. Writing takes every value kind, and objects of types the type
// registry describes.
class ObjectFormatter : public JsonFormatter<engine::Value> {
public:
    engine::Value ParseJson(JsonParser& parser, std::type_index, std::type_index) override;
    void WriteJson(JsonWriter& writer, const engine::Value& value, const JsonFormatterResolver& resolver) override;
};

}  // namespace typedjson
