/*
 * Checks small types shared by the login code: exception texts, the driver of the network overlay
 * and the JSON formatter for raw JSON payloads. The overlay tests run the controller once without
 * a state machine and once beside one on the same object, watching the variable and events that
 * reach it. The formatter test sends a value through serialising and back.
 */
#include <gtest/gtest.h>

#include "login/DalExceptions.h"
#include "login/PlayFabController.h"
#include "login/PlayFabJsonObjectFormatter.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/sdk/json/JsonSerializer.h"
#include "platform/statemachine/StateMachine.h"
#include "platform/statemachine/Variables.h"

namespace {

TEST(SharedTypesTest, DataLayerExceptionsCarryTheirMessagesAndCodes) {
    // A status code with a known name is written by that name, and 599, which has none, as its
    // number.
    const Shared::DalHttpTransactionException notFound("read failed", Project::HttpStatusCode{404});
    EXPECT_STREQ(notFound.what(), "read failed StatusCode: NotFound");
    const Shared::DalHttpTransactionException odd("x", Project::HttpStatusCode{599});
    EXPECT_STREQ(odd.what(), "x StatusCode: 599");

    const Shared::SafeExecutorException executor(42, "bad stage");
    EXPECT_EQ(executor.ErrCode, 42);
    EXPECT_EQ(executor.ErrMsg, "bad stage");
    // what() gives the general type text here; the caller's own message is found in ErrMsg alone.
    EXPECT_STREQ(executor.what(), "Exception of type 'Shared.SafeExecutorException' was thrown.");
    EXPECT_STREQ(Shared::DalTransactionException().what(), "Exception of type 'Shared.DalTransactionException' was thrown.");
}

TEST(SharedTypesTest, TheNetworkOverlayDriverWithoutAStateMachineDoesNothing) {
    engine::Application::Reset();
    Project::PlayFabController* controller = Project::PlayFabController::Instance();
    // There is no state machine to receive these calls, and a caller need not check for one first.
    EXPECT_NO_THROW(controller->ShowNetworkLoading());
    EXPECT_NO_THROW(controller->SetWaitingBufferTime(2.5f));
    EXPECT_NO_THROW(controller->CloseNetworkLoading());
    EXPECT_TRUE(controller->initializedFlg());
    engine::Application::Reset();
}

TEST(SharedTypesTest, TheNetworkOverlayDriverDrivesTheStateMachineOnItsObject) {
    engine::Application::Reset();
    engine::GameObject* overlay = engine::GameObject::Create("NetworkLoading");
    auto* controller = overlay->AddComponent<Project::PlayFabController>();
    auto* machine = overlay->AddComponent<fsm::StateMachine>();  // found although added later
    fsm::Variable& bufferTime = machine->variables().Add("bufferTime", fsm::VariableKind::Float);
    // The value must land in the machine's variable called "bufferTime", which the test adds
    // beforehand.
    controller->SetWaitingBufferTime(1.5f);
    EXPECT_FLOAT_EQ(bufferTime.value().NumberAsDouble(), 1.5);
    controller->ShowNetworkLoading();
    controller->CloseNetworkLoading();
    EXPECT_TRUE(machine->recorder().WasSent("ui_network_loading"));
    EXPECT_TRUE(machine->recorder().WasSent("ui_close"));
    engine::Application::Reset();
}

// Wraps the payload in a reflected field, so that the serialiser has to look up the formatter by
// the field's type.
struct Holder {
    playfab::JsonObject payload;
    static void Reflect(engine::TypeBuilder<Holder>& b) {
        b.Name("Tests.Holder");
        b.Field("payload", &Holder::payload);
    }
};

TEST(SharedTypesTest, TheJsonObjectFormatterWritesAQuotedTextAndReadsItBack) {
    typedjson::JsonFormatterResolver resolver;
    // The formatter has to be in the resolver before the calls below, which pass that resolver
    // along.
    resolver.Register<playfab::JsonObject>(std::make_shared<Project::PlayFabJsonObjectFormatter>());
    const Holder holder{playfab::JsonObject{R"({"a":[1,"x"]})"}};
    const std::string text = typedjson::JsonSerializer::Serialize(holder, resolver);
    // The payload is a JSON string and not a nested object, hence the escaped inner quotes.
    EXPECT_EQ(text, R"({"payload":"{\"a\":[1,\"x\"]}"})");
    EXPECT_EQ(typedjson::JsonSerializer::Deserialize<Holder>(text, resolver).payload.json, R"({"a":[1,"x"]})");
    // A bare object in place of the quoted text is refused.
    EXPECT_THROW((void)typedjson::JsonSerializer::Deserialize<Holder>(R"({"payload":{"a":1}})", resolver), std::exception);
}

}  // namespace
