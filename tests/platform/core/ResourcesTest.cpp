#include "platform/core/Resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "CoreTestSupport.h"

using namespace engine;

class ResourcesTest : public coretest::EngineTest {};

TEST_F(ResourcesTest, RegisteredTextsComeFirstThenFilesOfTheFolder) {
    const auto folder = std::filesystem::temp_directory_path() / ("resources-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "ta_public_config.xml") << "<resources/>";
    std::ofstream(folder / "secret.txt") << "outside";
    Resources::SetFolder((folder / "inner").string());
    std::filesystem::create_directories(folder / "inner");
    std::ofstream(folder / "inner" / "ta_public_config.xml") << "<resources/>";

    EXPECT_EQ(Resources::LoadText("ta_public_config"), "<resources/>");
    Resources::RegisterText("ta_public_config", "<registered/>");
    EXPECT_EQ(Resources::LoadText("ta_public_config"), "<registered/>");
    EXPECT_FALSE(Resources::LoadText("missing"));
    EXPECT_FALSE(Resources::LoadText("../secret"));
    EXPECT_FALSE(Resources::LoadText("/etc/passwd"));
    std::filesystem::remove_all(folder);
}
