#pragma once

#include <cstdint>
#include <string>
#include <typeindex>

#include "platform/sdk/json/JsonFormatterResolver.h"
#include "platform/sdk/json/StockFormatters.h"

namespace Project::JsonFormatters {

// Backend answers carry numbers as quoted strings and strings as bare numbers. These
// formatters replace the JSON package's strict readers of the primitive types: each takes the
// next token whatever its type and converts its text as the package's own formatter does, so
// a quoted 5 and a bare 5 read alike. Writing stays the package's.
template <class Stock, class T>
class AnyTokenFormatter : public Stock {
public:
    T ParseJson(typedjson::JsonParser& parser, std::type_index, std::type_index) override {
        auto& lexer = parser.lexer();
        const typedjson::JsonToken type = lexer.PeekToken();
        return Stock::Convert(lexer.ReadToken(type));
    }
};

class ByteFormatter : public AnyTokenFormatter<typedjson::ByteFormatter, std::uint8_t> {};
class SByteFormatter : public AnyTokenFormatter<typedjson::SByteFormatter, std::int8_t> {};
class Int16Formatter : public AnyTokenFormatter<typedjson::Int16Formatter, std::int16_t> {};
class UInt16Formatter : public AnyTokenFormatter<typedjson::UInt16Formatter, std::uint16_t> {};
class Int32Formatter : public AnyTokenFormatter<typedjson::Int32Formatter, std::int32_t> {};
class UInt32Formatter : public AnyTokenFormatter<typedjson::UInt32Formatter, std::uint32_t> {};
class Int64Formatter : public AnyTokenFormatter<typedjson::Int64Formatter, std::int64_t> {};
class UInt64Formatter : public AnyTokenFormatter<typedjson::UInt64Formatter, std::uint64_t> {};
class SingleFormatter : public AnyTokenFormatter<typedjson::SingleFormatter, float> {};
class DoubleFormatter : public AnyTokenFormatter<typedjson::DoubleFormatter, double> {};
class DecimalFormatter : public AnyTokenFormatter<typedjson::DecimalFormatter, typedjson::Decimal> {};
class StringFormatter : public AnyTokenFormatter<typedjson::StringFormatter, std::string> {};

// A string token is true when its text in lower case is "true"; any other token only when it
// is the true literal (so 1 and "1" read false).
class BooleanFormatter : public typedjson::BooleanFormatter {
public:
    bool ParseJson(typedjson::JsonParser& parser, std::type_index type, std::type_index realType) override;
};

// Registers the lenient readers above (and the boolean one) for their thirteen types.
void RegisterLenient(typedjson::JsonFormatterResolver& resolver);

}  // namespace Project::JsonFormatters
