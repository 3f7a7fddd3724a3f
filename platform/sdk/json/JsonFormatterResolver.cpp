/*
 * Fills the table of stock formatters and finds the formatter for a type at run time. Find tries
 * registered formatters, then cached record mappings, and builds a mapping from the type registry
 * only when both miss.
 */
#include "platform/sdk/json/JsonFormatterResolver.h"

#include "platform/sdk/json/StockFormatters.h"

namespace typedjson {

JsonFormatterResolver::JsonFormatterResolver() {
    Register<bool>(std::make_shared<BooleanFormatter>());
    Register<std::uint8_t>(std::make_shared<ByteFormatter>());
    Register<std::int8_t>(std::make_shared<SByteFormatter>());
    Register<std::int16_t>(std::make_shared<Int16Formatter>());
    Register<std::uint16_t>(std::make_shared<UInt16Formatter>());
    Register<std::int32_t>(std::make_shared<Int32Formatter>());
    Register<std::uint32_t>(std::make_shared<UInt32Formatter>());
    Register<std::int64_t>(std::make_shared<Int64Formatter>());
    Register<std::uint64_t>(std::make_shared<UInt64Formatter>());
    Register<float>(std::make_shared<SingleFormatter>());
    Register<double>(std::make_shared<DoubleFormatter>());
    Register<Decimal>(std::make_shared<DecimalFormatter>());
    Register<std::string>(std::make_shared<StringFormatter>());
    Register<engine::Value>(std::make_shared<ObjectFormatter>());
}

JsonFormatterResolver& JsonFormatterResolver::Default() {
    static JsonFormatterResolver resolver;
    return resolver;
}

std::shared_ptr<IJsonFormatter> JsonFormatterResolver::Find(std::type_index type) const {
    {
        std::shared_lock lock(mutex_);
        // Looked up before the cached mappings, so a formatter registered later still wins over a
        // mapping already made for that type.
        if (const auto it = formatters_.find(type); it != formatters_.end()) return it->second;
        if (const auto it = records_.find(type); it != records_.end()) return it->second;
    }
    const engine::TypeInfo* info = engine::TypeRegistry::FindAnywhere(type);
    if (!info) return nullptr;
    // A shared lock cannot be upgraded, so the one above ends with its block before this exclusive
    // lock is taken.
    std::unique_lock lock(mutex_);
    auto& slot = records_[type];
    // Another thread may have filled the slot between the two locks; its formatter is then kept.
    // The constructor runs under the exclusive lock, so it must not call back into this resolver.
    if (!slot) slot = std::make_shared<RecordFormatter>(*info);
    return slot;
}

}  // namespace typedjson
