#include "foundation/log/Level.h"

namespace Morvant::Log {

std::string_view LevelWord(Level level) noexcept {
    switch (level) {
        case Level::ALL: return "ALL";
        case Level::DEBUG: return "DEBUG";
        case Level::INFO: return "INFO";
        case Level::WARN: return "WARN";
        case Level::ERROR: return "ERROR";
        case Level::FATAL: return "FATAL";
        case Level::OFF: return "OFF";
    }
    return "";
}

}  // namespace Morvant::Log
