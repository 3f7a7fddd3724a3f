#pragma once

#include <gtest/gtest.h>

namespace testsupport {

// Registers a test program's types once, before its first test, the way a program registers
// its own at its start (types are never registered on first use).
class TypesEnvironment final : public ::testing::Environment {
public:
    using RegisterTypes = void (*)();
    explicit TypesEnvironment(RegisterTypes registerTypes) : registerTypes_(registerTypes) {}
    void SetUp() override { registerTypes_(); }

private:
    RegisterTypes registerTypes_;
};

// Installs the environment; a test program's folder holds the result in a constant of its
// TypesEnvironment.cpp, so it is installed before the test main runs the tests.
inline ::testing::Environment* InstallTypesEnvironment(TypesEnvironment::RegisterTypes registerTypes) {
    return ::testing::AddGlobalTestEnvironment(new TypesEnvironment(registerTypes));
}

}  // namespace testsupport
