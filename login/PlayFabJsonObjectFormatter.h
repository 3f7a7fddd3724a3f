#pragma once

#include <memory>
#include <typeindex>

#include "platform/sdk/backend/JsonObject.h"
#include "platform/sdk/json/JsonFormatter.h"
#include "platform/sdk/json/StockFormatters.h"

namespace Project {

// The backend SDK's JSON object as a JSON string holding its text, read back as that text.
class PlayFabJsonObjectFormatter : public typedjson::JsonFormatter<playfab::JsonObject> {
public:
    playfab::JsonObject ParseJson(typedjson::JsonParser& parser, std::type_index type, std::type_index realType) override;
    void WriteJson(typedjson::JsonWriter& writer, const playfab::JsonObject& value, const typedjson::JsonFormatterResolver& resolver) override;

private:
    std::shared_ptr<typedjson::StringFormatter> text_ = std::make_shared<typedjson::StringFormatter>();
};

}  // namespace Project
