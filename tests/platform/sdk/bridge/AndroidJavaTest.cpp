/*
 * Runs the Java wrappers against a scripted bridge, where handlers registered by class and method
 * name answer the calls and the bridge records them. SetUp scripts the way from the player class
 * to the content resolver, and the tests that use ReadAndroidId script the last step, getString,
 * themselves. That helper keeps its wrappers as locals, so once it returns or throws the tests can
 * expect no live references. The callback test goes the other way, from a Java message to a
 * component's reflected method.
 */
#include "platform/sdk/bridge/AndroidJava.h"

#include <string>

#include "platform/sdk/StandInTestSupport.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeBuilder.h"
#include "platform/core/TypeRegistry.h"

using namespace jni;

namespace {

// Keeps the latest message for the test to read. SendMessage addresses the method by text, so the
// name given in Reflect must match the one the test sends.
class SdkCallbackReceiver : public engine::Behaviour {
public:
    std::string last;
    static void Reflect(engine::TypeBuilder<SdkCallbackReceiver>& b) {
        b.Name("Tests.SdkCallbackReceiver");
        b.Method("OnSdkCallback", [](SdkCallbackReceiver& self, std::span<const engine::Value> args) {
            self.last = args[0].AsString();
            return engine::Value();
        });
    }
};

// The Android id road: activity -> content resolver -> Settings$Secure.getString.
std::optional<std::string> ReadAndroidId() {
    // The wrappers live until the function ends, while the result is a plain string that doesn't
    // depend on them.
    AndroidJavaClass player{std::string(JavaBridge::kPlayerClass)};
    AndroidJavaObject activity = player.GetStatic<AndroidJavaObject>("currentActivity");
    AndroidJavaObject resolver = activity.Call<AndroidJavaObject>("getContentResolver");
    AndroidJavaClass secure("android.provider.Settings$Secure");
    return secure.CallStatic<std::optional<std::string>>("getString", resolver, "android_id");
}

}  // namespace

class AndroidJavaTest : public standintest::StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        JavaBridge::Reset();
        engine::TypeRegistry::BuiltIn().Register<SdkCallbackReceiver>();
        // This activity stays in the static field while the tests expect LiveReferences to be 0,
        // so an object held here must not count as a live reference.
        JavaBridge::SetStaticField(std::string(JavaBridge::kPlayerClass), "currentActivity", JavaBridge::NewObject("android.app.Activity"));
        JavaBridge::OnCall("android.app.Activity", "getContentResolver", [](const JavaCall&) { return JavaBridge::NewObject("android.content.ContentResolver"); });
    }
    void TearDown() override {
        JavaBridge::Reset();
        StandInTest::TearDown();
    }
};

TEST_F(AndroidJavaTest, ScriptedCallsAnswerAndAreRecordedAndEveryReferenceIsReleased) {
    JavaBridge::OnCall("android.provider.Settings$Secure", "getString", [](const JavaCall& call) {
        EXPECT_EQ(JavaBridge::ClassOf(call.args[0]), "android.content.ContentResolver");
        return engine::Value("a1b2c3d4e5f60718");
    });
    EXPECT_EQ(ReadAndroidId(), "a1b2c3d4e5f60718");
    EXPECT_EQ(JavaBridge::LiveReferences(), 0);
    const auto calls = JavaBridge::calls().Calls();
    // A lower bound, because releases are recorded in the same list after the three calls. It
    // stops the test before the indexing below could run past the end.
    ASSERT_GE(calls.size(), 3u);
    // Recorded names show the kind of access: a dot before a static member, a # before an instance
    // method, and the word release before the class of a dropped reference.
    EXPECT_EQ(calls[0].name, std::string(JavaBridge::kPlayerClass) + ".currentActivity");
    EXPECT_EQ(calls[1].name, "android.app.Activity#getContentResolver");
    EXPECT_EQ(calls[2].name, "android.provider.Settings$Secure.getString");
    EXPECT_EQ(calls[2].args[1], engine::Value("android_id"));
    EXPECT_EQ(JavaBridge::calls().Count("release android.app.Activity"), 1u);
}

TEST_F(AndroidJavaTest, JavaExceptionsBecomeErrorsAndStillReleaseTheReferences) {
    JavaBridge::OnCall("android.provider.Settings$Secure", "getString",
                       [](const JavaCall&) -> engine::Value { throw JavaThrowable{"java.lang.SecurityException", "no access"}; });
    try {
        (void)ReadAndroidId();
        FAIL() << "no exception";
    } catch (const AndroidJavaException& e) {
        EXPECT_EQ(e.javaClass(), "java.lang.SecurityException");
        EXPECT_STREQ(e.what(), "java.lang.SecurityException: no access");
    }
    // Unwinding out of ReadAndroidId destroyed its wrappers before the catch block ran, so the
    // count is back to 0 here too.
    EXPECT_EQ(JavaBridge::LiveReferences(), 0);
    EXPECT_THROW(AndroidJavaObject("com.missing.Sdk"), AndroidJavaException);
    AndroidJavaObject resolver(std::string("android.content.ContentResolver"));
    EXPECT_THROW(resolver.Call("query"), AndroidJavaException);  // no such method
    // The same class could be opened earlier in this test, so the platform is what makes it fail
    // now.
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    EXPECT_THROW(AndroidJavaClass("android.provider.Settings$Secure"), AndroidJavaException);
}

TEST_F(AndroidJavaTest, CallbackMessagesArriveThroughTheEnginesDelivery) {
    auto* receiver = engine::GameObject::Create("VQAnalytics")->AddComponent<SdkCallbackReceiver>();
    JavaBridge::SendMessage("VQAnalytics", "OnSdkCallback", R"({"JSON_TAG_CallbackType":"ULO_GETREG","JSON_TAG_Code":200})");
    // SendMessage only queues the text: nothing has arrived when it returns, and the component
    // gets it while Pump runs frames.
    EXPECT_TRUE(receiver->last.empty());
    ASSERT_TRUE(Pump([&] { return !receiver->last.empty(); }));
    EXPECT_EQ(receiver->last, R"({"JSON_TAG_CallbackType":"ULO_GETREG","JSON_TAG_Code":200})");
}
