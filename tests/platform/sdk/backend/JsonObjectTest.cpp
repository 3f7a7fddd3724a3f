/*
 * Checks that a field holding JSON as text is written into the surrounding document as JSON, not
 * as a quoted string, and comes back as the same text.
 */
#include "platform/sdk/backend/JsonObject.h"

#include <gtest/gtest.h>

#include "platform/core/TypeBuilder.h"
#include "platform/sdk/backend/BackendModels.h"
#include "platform/sdk/json/JsonSerializer.h"

namespace {

// Gives the serializer a described type to carry the field in.
struct Holder {
    playfab::JsonObject payload;
    static void Reflect(engine::TypeBuilder<Holder>& b) {
        b.Name("Tests.JsonObjectHolder");
        b.Field("payload", &Holder::payload);
    }
};

}  // namespace

TEST(JsonObjectTest, TheStockFormWritesTheObjectItselfAndReadsItBackAsText) {
    playfab::RegisterModelTypes();
    Holder holder{playfab::JsonObject{R"({"a":[1,2],"b":"x"})"}};
    const std::string text = typedjson::JsonSerializer::Serialize(holder);
    EXPECT_EQ(text, R"({"payload":{"a":[1,2],"b":"x"}})");
    const Holder back = typedjson::JsonSerializer::Deserialize<Holder>(text);
    EXPECT_EQ(back.payload.ToString(), R"({"a":[1,2],"b":"x"})");
    EXPECT_EQ(back.payload.Parse().AsTable()->at("b"), engine::Value("x"));
    // A plain string is not accepted in place of an object.
    EXPECT_THROW((void)typedjson::JsonSerializer::Deserialize<Holder>(R"({"payload":"text"})"), typedjson::JsonException);
    Holder broken{playfab::JsonObject{"{not json"}};
    // The text is checked on writing, so a broken payload cannot spoil the whole document.
    EXPECT_THROW((void)typedjson::JsonSerializer::Serialize(broken), typedjson::JsonException);
}
