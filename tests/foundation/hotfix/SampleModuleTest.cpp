/*
 * Checks the loading of signed code modules: good bytes register their types and join the list of
 * loaded modules, two loads keep separate state, and bytes with a missing or wrong signature are
 * refused without touching that list. The list belongs to the process and may already hold modules
 * from other tests, so its size is compared before and after instead of with a fixed number.
 */
#include "platform/module/CodeModule.h"

#include <gtest/gtest.h>

#include "foundation/hotfix/ModuleTestSupport.h"
#include "platform/module/ModuleLoadError.h"
#include "platform/module/ModuleSignature.h"

namespace {

using moduletest::SampleModuleBytes;

TEST(SampleModuleTest, SignedModuleLoadsAndRegistersItsTypes) {
    const std::size_t before = engine::CodeModule::Loaded().size();
    auto module = engine::CodeModule::Load(SampleModuleBytes());
    ASSERT_TRUE(module);
    EXPECT_EQ(module->fullName(), "Hotfix, Version=1.0.0.0");
    EXPECT_EQ(module->simpleName(), "Hotfix");
    const engine::TypeInfo* driver = module->types().Find("Morvant.LifeCycle.HotfixDriver");
    ASSERT_TRUE(driver);
    EXPECT_TRUE(driver->FindMethod("OnFrame"));
    EXPECT_TRUE(module->types().Find("Project.Sheet.parameter"));
    // The module's types are its own, not built-in ones.
    EXPECT_FALSE(engine::TypeRegistry::BuiltIn().Find("Morvant.LifeCycle.HotfixDriver") == driver);
    ASSERT_EQ(engine::CodeModule::Loaded().size(), before + 1);
    EXPECT_EQ(engine::CodeModule::Loaded().back(), module);
}

// Every load is a copy of its own, with its own state, even for the same bytes.
TEST(SampleModuleTest, EachLoadIsASeparateCopy) {
    auto first = engine::CodeModule::Load(SampleModuleBytes());
    auto second = engine::CodeModule::Load(SampleModuleBytes());
    auto call = [](const engine::CodeModule& module, const char* method) {
        const engine::TypeInfo* driver = module.types().Find("Morvant.LifeCycle.HotfixDriver");
        // The driver's methods are static, so no object is passed.
        return driver->FindMethod(method)->invoke(nullptr, {});
    };
    call(*first, "ClearJournal");
    call(*second, "ClearJournal");
    call(*first, "OnFrame");
    EXPECT_EQ(call(*first, "Journal").AsList()->size(), 1u);
    // With shared state, the OnFrame call on the first copy would show up here too.
    EXPECT_EQ(call(*second, "Journal").AsList()->size(), 0u);
}

// Each case changes the signed bytes; the module must be refused before anything is loaded.
TEST(SampleModuleTest, RefusesBytesThatDoNotVerify) {
    const std::vector<std::uint8_t>& good = SampleModuleBytes();
    // Keeps the offsets used below inside the module.
    ASSERT_GT(good.size(), 4096u);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    std::vector<Case> cases;
    auto tampered = [&](std::size_t at) {
        auto bytes = good;
        bytes[at] ^= 0x01;
        return bytes;
    };
    cases.push_back({"image byte flipped", tampered(good.size() / 2), "does not verify"});
    cases.push_back({"ELF header flipped", tampered(0), "does not verify"});
    // Lands inside the trailer, three bytes past its start, so the image itself is unchanged but
    // no longer matches.
    cases.push_back({"signature byte flipped", tampered(good.size() - engine::ModuleSignature::kTrailerSize + 3), "does not verify"});
    cases.push_back({"signed with another key", moduletest::WrongKeyModuleBytes(), "does not verify"});
    // Without a trailer the message is a different one: the module counts as not signed, rather
    // than as signed wrongly.
    cases.push_back({"no trailer", std::vector<std::uint8_t>(good.begin(), good.end() - engine::ModuleSignature::kTrailerSize), "not signed"});
    cases.push_back({"empty", {}, "not signed"});

    const std::size_t before = engine::CodeModule::Loaded().size();
    for (const Case& c : cases) {
        try {
            (void)engine::CodeModule::Load(c.bytes);
            // Records a failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << c.name << ": loaded";
        } catch (const engine::ModuleLoadError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.name << ": " << error.what();
        }
    }
    EXPECT_EQ(engine::CodeModule::Loaded().size(), before);
}

}  // namespace
