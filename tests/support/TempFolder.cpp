/*
 * Makes the folder start out empty, clearing anything an ended process with the same id left at
 * that path, and removes the tree again on destruction.
 */
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <system_error>

namespace testsupport {

TempFolder::TempFolder(const std::string& prefix) {
    static std::atomic<int> counter{0};
    std::string name = prefix + "-" + std::to_string(::getpid());
    // current_test_info() is null while no test is running, so the name then carries no test part.
    if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info()) name += std::string("-") + test->name();
    name += "-" + std::to_string(counter++);
    for (char& c : name)
        if (c == '/') c = '_';  // parameterised test names
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    // File system errors land here instead of being thrown, since an exception leaving a
    // destructor ends the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace testsupport
