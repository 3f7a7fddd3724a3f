/*
 * Writes prefixed lines to the engine's log behind one process-wide switch that starts off. The
 * four level methods differ only in the log type and prefix they hand to Write, which does the
 * check.
 */
#include "services/publisher/VQLog.h"

#include <atomic>
#include <string>

#include "platform/core/Debug.h"

namespace Com::Hollowmar::DataAcqu {
namespace {

// A function-local static exists from its first use, so logging works even during static
// initialisation elsewhere.
std::atomic<bool>& Switch() {
    static std::atomic<bool> enabled{false};
    return enabled;
}

void Write(engine::LogType type, std::string_view prefix, std::string_view message) {
    // Tested before the line is joined, so a disabled log builds no string here.
    if (!Switch()) return;
    std::string line(prefix);
    line += message;
    engine::Debug::Write(type, line);
}

}  // namespace

void VQLog::EnableLog(bool enabled) { Switch() = enabled; }
bool VQLog::GetEnable() { return Switch(); }
void VQLog::d(std::string_view message) { Write(engine::LogType::Info, "[VQDataAnalytics] Debug: ", message); }
void VQLog::i(std::string_view message) { Write(engine::LogType::Info, "[VQDataAnalytics] Info: ", message); }
void VQLog::w(std::string_view message) { Write(engine::LogType::Warning, "[VQDataAnalytics] Warning: ", message); }
void VQLog::e(std::string_view message) { Write(engine::LogType::Error, "[VQDataAnalytics] Error: ", message); }

}  // namespace Com::Hollowmar::DataAcqu
