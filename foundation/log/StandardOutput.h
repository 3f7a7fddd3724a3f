#pragma once

#include <functional>
#include <string_view>

namespace Morvant::Log {

// Standard output as a log sink; tests redirect it.
class StandardOutput {
public:
    using Writer = std::function<void(std::string_view line)>;

    static void WriteLine(std::string_view line);
    // Replaces the writer (an empty one restores standard output); returns the previous one.
    static Writer SetWriter(Writer writer);
};

}  // namespace Morvant::Log
