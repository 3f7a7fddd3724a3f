/*
 * Covers the access to types and methods by name, which looks in the module in use first and in
 * the built-in registry second, along with the byte conversion helpers and the text made from an
 * exception. The fixture registers four small built-in types; one shares its name with a module
 * type, so the order of the lookup shows in which of the two answers. Call counters on the
 * built-in side and the module's journal tell where a call went. The conversion and stack trace
 * tests need no host and do without the fixture.
 */
#include "foundation/hotfix/HotfixHelper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <stdexcept>
#include <thread>

#include "foundation/hotfix/ModuleTestSupport.h"
#include "foundation/hotfix/MorvantScriptRuntime.h"
#include "platform/core/TypeRegistry.h"

namespace {

using Project::HotfixHelper;

// Built-in types, one of them with a name the sample module defines too.
struct BuiltInParameterSheet {
    static inline std::atomic<int> calls{0};  // sheet receivers are called from workers
    static void Reflect(engine::TypeBuilder<BuiltInParameterSheet>& type) {
        // Lookup goes by this string and not by the C++ type name, which is what lets a built-in
        // type and a module type collide.
        type.Name("Project.Sheet.parameter").StaticMethod("SetSheet", [](auto) {
            ++calls;
            return engine::Value();
        });
    }
};
struct BuiltInCounter {
    static inline int calls = 0;
    int value = 5;
    static void Reflect(engine::TypeBuilder<BuiltInCounter>& type) {
        // Count is static and returns the new total, so the first call after a reset gives 1.
        // Value needs an object and reads its field.
        type.Name("Project.Tests.Counter")
            .StaticMethod("Count", [](auto) { return engine::Value(++calls); })
            .Method("Value", [](BuiltInCounter& self, auto) { return engine::Value(self.value); });
    }
};
struct NoPoint {
    static void Reflect(engine::TypeBuilder<NoPoint>& type) { type.Name("NoPoint"); }
};
struct Nested {
    static void Reflect(engine::TypeBuilder<Nested>& type) { type.Name("A.B+C"); }
};

class HotfixHelperTest : public moduletest::HostTest {
protected:
    // Runs once, before the first SetUp. The registrations have to survive the engine reset in
    // each SetUp, as nothing repeats them.
    static void SetUpTestSuite() {
        auto& builtIn = engine::TypeRegistry::BuiltIn();
        builtIn.Register<BuiltInParameterSheet>();
        builtIn.Register<BuiltInCounter>();
        builtIn.Register<NoPoint>();
        builtIn.Register<Nested>();
    }
};

TEST_F(HotfixHelperTest, CreateInstancePrefersTheModule) {
    const char* name = "Project.Sheet.parameter";
    // As gives an empty result for an object of another type, so it shows which of the two types
    // with this name was created.
    EXPECT_TRUE(HotfixHelper::CreateInstance(name).AsObject().As<BuiltInParameterSheet>()) << "built-in without module";
    UseSampleModule();
    const engine::Value created = HotfixHelper::CreateInstance(name);
    ASSERT_TRUE(created.IsObject());
    EXPECT_FALSE(created.AsObject().As<BuiltInParameterSheet>());
    // Compares addresses: FindType must return the module's own record, not merely one with an
    // equal name.
    EXPECT_EQ(HotfixHelper::FindType(name), Project::HotUpdateManager::HotfixAssembly()->types().Find(name));
    EXPECT_TRUE(HotfixHelper::CreateInstance("Project.Tests.Counter").AsObject().As<BuiltInCounter>()) << "built-in second";
    EXPECT_TRUE(HotfixHelper::CreateInstance("Project.Tests.Missing").IsAbsent());
}

TEST_F(HotfixHelperTest, InvokeGoesToTheModuleThenTheBuiltInTypes) {
    UseSampleModule();
    const engine::Value sheet = engine::Value::FromObject(std::make_shared<int>(0));
    // The counter is static and keeps its value between tests. It must still be 0 after the call,
    // because the module's type hides the built-in one.
    BuiltInParameterSheet::calls = 0;
    HotfixHelper::Invoke("Project.Sheet.parameter", "SetSheet", {}, std::span(&sheet, 1));
    EXPECT_EQ(moduletest::Journal(), std::vector<std::string>{"SetSheet(sheet)"});
    EXPECT_EQ(BuiltInParameterSheet::calls, 0);

    BuiltInCounter::calls = 0;
    EXPECT_EQ(HotfixHelper::Invoke("Project.Tests.Counter", "Count"), engine::Value(1));
    EXPECT_TRUE(HotfixHelper::Invoke("Project.Tests.Counter", "NoSuchMethod").IsAbsent());
    EXPECT_TRUE(HotfixHelper::Invoke("Project.Tests.Missing", "Count").IsAbsent());
    // The unknown method and the unknown type gave absent values without running anything, so only
    // the first of the three calls counted.
    EXPECT_EQ(BuiltInCounter::calls, 1);

    // Instance methods, on the module's and on a built-in object.
    const engine::Value adaptor = HotfixHelper::CreateInstance("Project.Sample.RecordingAdaptor");
    EXPECT_EQ(HotfixHelper::Invoke("Project.Sample.RecordingAdaptor", "Origin", adaptor), engine::Value("module"));
    const engine::Value counter = HotfixHelper::CreateInstance("Project.Tests.Counter");
    EXPECT_EQ(HotfixHelper::Invoke("Project.Tests.Counter", "Value", counter), engine::Value(5));
    // A failed lookup by name is quiet, but a wrong object is not: an instance method throws when
    // it gets no object or one of another type.
    EXPECT_THROW(HotfixHelper::Invoke("Project.Tests.Counter", "Value"), std::invalid_argument);
    EXPECT_THROW(HotfixHelper::Invoke("Project.Tests.Counter", "Value", adaptor), engine::TypeMismatchError);
}

TEST_F(HotfixHelperTest, GetTypesAndNameSpaces) {
    UseSampleModule();
    const auto moduleTypes = HotfixHelper::GetTypes();
    EXPECT_EQ(moduleTypes.size(), 4u);
    // With a module in use GetTypes lists that module alone. Without one it covers the loaded
    // modules and the built-in registry.
    Project::HotUpdateManager::Instance()->Release();
    const auto all = HotfixHelper::GetTypes();
    auto has = [&](std::string_view name) {
        return std::count_if(all.begin(), all.end(), [&](const engine::TypeInfo* t) { return t->fullName == name; });
    };
    // At least one, because each load of the same bytes is a separate copy that brings its own
    // type of this name.
    EXPECT_GE(has("Morvant.LifeCycle.HotfixDriver"), 1) << "types of loaded modules";
    EXPECT_EQ(has("Project.Tests.Counter"), 1) << "built-in types";

    const engine::TypeInfo* receiver = nullptr;
    for (const engine::TypeInfo* t : moduleTypes)
        if (t->fullName == "Project.Sheet.parameter") receiver = t;
    ASSERT_TRUE(receiver);
    EXPECT_EQ(HotfixHelper::GetNameSpace(*receiver), "Project.Sheet");
    EXPECT_EQ(HotfixHelper::GetNameSpace(*engine::TypeRegistry::BuiltIn().Find("NoPoint")), "");
    // The namespace is what stands before the last dot: Project.Sheet.parameter gives
    // Project.Sheet, A.B+C gives A, and a name without a dot gives an empty text.
    EXPECT_EQ(HotfixHelper::GetNameSpace(*engine::TypeRegistry::BuiltIn().Find("A.B+C")), "A");
}

// Sheet receivers are called from worker threads; the host may be replaced meanwhile.
TEST_F(HotfixHelperTest, InvokeIsSafeWhileTheHostChanges) {
    UseSampleModule();
    std::atomic<bool> stop{false};
    std::atomic<int> calls{0};
    std::vector<std::thread> workers;
    const engine::Value sheet = engine::Value::FromObject(std::make_shared<int>(0));
    for (int i = 0; i < 4; ++i)
        workers.emplace_back([&] {
            while (!stop) {
                HotfixHelper::Invoke("Project.Sheet.parameter", "SetSheet", {}, std::span(&sheet, 1));
                ++calls;
            }
        });
    // Each round has a moment with no module in use. A worker's call then falls through to the
    // built-in type of the same name, whose counter is atomic for that reason.
    for (int i = 0; i < 200; ++i) {
        Project::HotUpdateManager::Instance()->Release();
        Project::HotUpdateManager::Instance()->LoadHotfixAssemblyFromCurrentDomain();
    }
    while (calls < 1000) std::this_thread::yield();
    // At least 1000 calls have finished by now. The workers use locals by reference, and
    // destroying a joinable thread ends the program, so they are joined before the test returns.
    stop = true;
    for (auto& w : workers) w.join();
    EXPECT_TRUE(Project::HotUpdateManager::IsHotfixReady());
}

TEST(BitConverterTest, ReadsLittleEndianFromTheStart) {
    // Nine bytes for reads of at most eight, so the last one must be ignored. The fourth and the
    // eighth byte have their top bit set, which makes the signed 32-bit and 64-bit results
    // negative.
    const std::vector<std::uint8_t> bytes = {0x01, 0x02, 0x03, 0x84, 0x05, 0x06, 0x07, 0x88, 0xFF};
    EXPECT_EQ(HotfixHelper::BitConverter_ToInt16(bytes), 0x0201);
    EXPECT_EQ(HotfixHelper::BitConverter_ToUInt16(bytes), 0x0201u);
    EXPECT_EQ(HotfixHelper::BitConverter_ToChar(bytes), u'\u0201');
    EXPECT_EQ(HotfixHelper::BitConverter_ToInt32(bytes), static_cast<std::int32_t>(0x84030201u));
    EXPECT_EQ(HotfixHelper::BitConverter_ToUInt32(bytes), 0x84030201u);
    EXPECT_EQ(HotfixHelper::BitConverter_ToInt64(bytes), static_cast<std::int64_t>(0x8807060584030201ull));
    EXPECT_EQ(HotfixHelper::BitConverter_ToUInt64(bytes), 0x8807060584030201ull);
    EXPECT_TRUE(HotfixHelper::BitConverter_ToBoolean(bytes));
    // Only the first byte counts; the 1 behind it is not looked at.
    EXPECT_FALSE(HotfixHelper::BitConverter_ToBoolean(std::vector<std::uint8_t>{0, 1}));
    EXPECT_EQ(HotfixHelper::BitConverter_ToInt16(std::vector<std::uint8_t>{0xFE, 0xFF}), -2);
    // Read from the last byte down, this is 0x3F800000, the float 1.0. The double below is
    // 0xBFF0000000000000, or -1.0. The last case is 0x7FC00000, a NaN, which equals nothing and so
    // needs isnan.
    EXPECT_EQ(HotfixHelper::BitConverter_ToSingle(std::vector<std::uint8_t>{0x00, 0x00, 0x80, 0x3F}), 1.0f);
    EXPECT_EQ(HotfixHelper::BitConverter_ToDouble(std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0xF0, 0xBF}), -1.0);
    EXPECT_TRUE(std::isnan(HotfixHelper::BitConverter_ToSingle(std::vector<std::uint8_t>{0x00, 0x00, 0xC0, 0x7F})));
}

// The inputs are one byte short of the width read: 3 for four bytes, 7 for eight, 1 for two and
// none for one.
TEST(BitConverterTest, ShortArraysFail) {
    const std::vector<std::uint8_t> three = {1, 2, 3};
    const std::vector<std::uint8_t> seven = {1, 2, 3, 4, 5, 6, 7};
    EXPECT_THROW((void)HotfixHelper::BitConverter_ToInt32(three), std::out_of_range);
    EXPECT_THROW((void)HotfixHelper::BitConverter_ToUInt32(three), std::out_of_range);
    EXPECT_THROW((void)HotfixHelper::BitConverter_ToSingle(three), std::out_of_range);
    EXPECT_THROW((void)HotfixHelper::BitConverter_ToInt64(seven), std::out_of_range);
    EXPECT_THROW((void)HotfixHelper::BitConverter_ToUInt64(seven), std::out_of_range);
    EXPECT_THROW((void)HotfixHelper::BitConverter_ToDouble(seven), std::out_of_range);
    EXPECT_THROW((void)HotfixHelper::BitConverter_ToInt16(std::span(three).first(1)), std::out_of_range);
    EXPECT_THROW((void)HotfixHelper::BitConverter_ToBoolean({}), std::out_of_range);
}

TEST(BitConverterTest, ToStringAndTryWriteBytes) {
    // Each byte becomes two upper-case hex digits with a dash between bytes: 171 is AB and 255 is
    // FF. A value below 16 keeps its leading zero.
    EXPECT_EQ(HotfixHelper::BitConverter_ToString(std::vector<std::uint8_t>{1, 171, 255}), "01-AB-FF");
    EXPECT_EQ(HotfixHelper::BitConverter_ToString(std::vector<std::uint8_t>{0x0A}), "0A");
    EXPECT_EQ(HotfixHelper::BitConverter_ToString({}), "");

    std::vector<std::uint8_t> room = {9, 9, 9, 9, 9};
    // The int takes four bytes, lowest first, and the fifth keeps its 9.
    HotfixHelper::BitConverter_TryWriteBytes(room, -2);
    EXPECT_EQ(room, (std::vector<std::uint8_t>{0xFE, 0xFF, 0xFF, 0xFF, 9}));
    std::vector<std::uint8_t> small = {9, 9, 9};
    // Three bytes cannot hold an int. Nothing is written, not even a part, and unlike the readers
    // this does not throw.
    HotfixHelper::BitConverter_TryWriteBytes(small, 1);
    EXPECT_EQ(small, (std::vector<std::uint8_t>{9, 9, 9}));
}

TEST(MorvantScriptRuntimeTest, StackTraceText) {
    // Null needs a case of its own, since rethrowing a null exception pointer is undefined.
    EXPECT_EQ(Project::MorvantScriptRuntime::GetExceptionStackTrace(nullptr), "");
    std::exception_ptr nested;
    try {
        try {
            throw std::runtime_error("inner");
        } catch (...) {
            // Thrown inside the handler, the outer exception carries the inner one along. The text
            // must follow that chain and not stop at the outer message.
            std::throw_with_nested(std::logic_error("outer"));
        }
    } catch (...) {
        nested = std::current_exception();
    }
    const std::string text = Project::MorvantScriptRuntime::GetExceptionStackTrace(nested);
    EXPECT_NE(text.find("outer"), std::string::npos);
    EXPECT_NE(text.find("inner"), std::string::npos);
}

}  // namespace
