#include "platform/module/CodeModule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/module/AotMetadataImage.h"
#include "platform/module/ModuleLoadError.h"
#include "platform/module/ModuleSignature.h"

namespace {

TEST(CodeModuleTest, SignedBytesThatAreNoModuleFailToLoad) {
    const std::string key = [] {
        std::ifstream in(std::string(BG_BINARY_DIR) + "/module-keys/build_private.pem");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    if (key.empty()) GTEST_SKIP() << "the build signs with a key of its own making only";
    const std::vector<std::uint8_t> text = {'n', 'o', 't', ' ', 'e', 'l', 'f'};
    const auto signedText = engine::ModuleSignature::Sign(text, key);
    EXPECT_THROW((void)engine::CodeModule::Load(signedText), engine::ModuleLoadError);
}

TEST(AotMetadataImageTest, ChecksTheHeaderOnly) {
    auto image = [](std::string magic, std::uint8_t version) {
        std::vector<std::uint8_t> bytes(magic.begin(), magic.end());
        for (std::uint8_t b : {version, std::uint8_t(0), std::uint8_t(0), std::uint8_t(0), std::uint8_t(0xCC)}) bytes.push_back(b);
        return bytes;
    };
    using Code = engine::LoadImageErrorCode;
    using Mode = engine::HomologousImageMode;
    struct Case {
        std::vector<std::uint8_t> bytes;
        Mode mode;
        Code expected;
    } cases[] = {
        {image("BGAOTIMG", 1), Mode::SuperSet, Code::OK},
        {image("BGAOTIMG", 1), Mode::Consistent, Code::OK},
        {image("BGAOTIMX", 1), Mode::SuperSet, Code::BAD_IMAGE},
        {{'B', 'G', 'A', 'O', 'T'}, Mode::SuperSet, Code::BAD_IMAGE},
        {{}, Mode::SuperSet, Code::BAD_IMAGE},
        {image("BGAOTIMG", 2), Mode::SuperSet, Code::NOT_IMPLEMENT},
        {image("BGAOTIMG", 1), static_cast<Mode>(7), Code::INVALID_HOMOLOGOUS_MODE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::AotMetadataImage::LoadMetadataForAOTAssembly(c.bytes, c.mode), c.expected);
}

}  // namespace
