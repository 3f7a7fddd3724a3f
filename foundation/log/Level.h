#pragma once

#include <cstdint>
#include <string_view>

namespace Morvant::Log {

// A level is enabled for a factory whose level is F when level >= F.
enum class Level : int32_t { ALL = 0, DEBUG = 1, INFO = 2, WARN = 3, ERROR = 4, FATAL = 5, OFF = 6 };

// The word a level shows in a log line ("DEBUG" ... "FATAL"; "ALL"/"OFF" for the others).
std::string_view LevelWord(Level level) noexcept;

inline bool IsLevelEnabled(Level level, Level factoryLevel) noexcept {
    return static_cast<int32_t>(level) >= static_cast<int32_t>(factoryLevel);
}

}  // namespace Morvant::Log
