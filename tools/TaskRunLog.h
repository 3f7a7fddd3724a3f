#pragma once

#include <string>

// The text log of a task or schedule run: one line per entry.
inline void AppendLine(std::string& log, const std::string& line) {
    log += line;
    log += "\n";
}
