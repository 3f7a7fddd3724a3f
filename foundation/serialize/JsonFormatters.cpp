#include "foundation/serialize/JsonFormatters.h"

#include <memory>

#include "platform/core/AsciiText.h"

namespace Project::JsonFormatters {

bool BooleanFormatter::ParseJson(typedjson::JsonParser& parser, std::type_index, std::type_index) {
    typedjson::JsonToken type;
    const std::string text = parser.lexer().ReadNextToken(type);
    if (type != typedjson::JsonToken::String) return type == typedjson::JsonToken::True;
    return engine::EqualsIgnoreCaseAscii(text, "true");
}

void RegisterLenient(typedjson::JsonFormatterResolver& resolver) {
    resolver.Register<bool>(std::make_shared<BooleanFormatter>());
    resolver.Register<std::uint8_t>(std::make_shared<ByteFormatter>());
    resolver.Register<std::int16_t>(std::make_shared<Int16Formatter>());
    resolver.Register<std::int32_t>(std::make_shared<Int32Formatter>());
    resolver.Register<std::int64_t>(std::make_shared<Int64Formatter>());
    resolver.Register<std::int8_t>(std::make_shared<SByteFormatter>());
    resolver.Register<std::uint16_t>(std::make_shared<UInt16Formatter>());
    resolver.Register<std::uint32_t>(std::make_shared<UInt32Formatter>());
    resolver.Register<std::uint64_t>(std::make_shared<UInt64Formatter>());
    resolver.Register<float>(std::make_shared<SingleFormatter>());
    resolver.Register<double>(std::make_shared<DoubleFormatter>());
    resolver.Register<typedjson::Decimal>(std::make_shared<DecimalFormatter>());
    resolver.Register<std::string>(std::make_shared<StringFormatter>());
}

}  // namespace Project::JsonFormatters
