#pragma once

#include <string_view>

namespace Com::Hollowmar::DataAcqu {

// The SDK's prefixed log behind one switch (off until a start or EnableLog turns it on).
class VQLog {
public:
    VQLog() = delete;

    static void EnableLog(bool enabled);
    [[nodiscard]] static bool GetEnable();

    // Each writes only while the switch is on: d and i at info level, w as a warning, e as an
    // error, after "[VQDataAnalytics] Debug: " and so on.
    static void d(std::string_view message);
    static void i(std::string_view message);
    static void w(std::string_view message);
    static void e(std::string_view message);
};

}  // namespace Com::Hollowmar::DataAcqu
