#pragma once

#include <string>
#include <vector>

#include "foundation/log/StandardOutput.h"

namespace logtest {

using Morvant::Log::StandardOutput;

// Collects the lines written to standard output while it lives.
class StandardOutputCapture {
public:
    StandardOutputCapture() {
        previous_ = StandardOutput::SetWriter([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~StandardOutputCapture() { StandardOutput::SetWriter(std::move(previous_)); }
    StandardOutputCapture(const StandardOutputCapture&) = delete;
    StandardOutputCapture& operator=(const StandardOutputCapture&) = delete;

    std::vector<std::string> lines;

private:
    StandardOutput::Writer previous_;
};

}  // namespace logtest
