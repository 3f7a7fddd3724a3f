#pragma once

#include <stdexcept>

namespace Project::BattleModule {

// Set-up cannot go on: a scene input, a sheet or a template it needs is missing or malformed.
// The message names what is missing.
class BattleSetupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Project::BattleModule
