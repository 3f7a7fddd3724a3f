#include "foundation/log/StandardOutput.h"

#include <iostream>
#include <mutex>

namespace Morvant::Log {
namespace {

std::mutex& WriterMutex() {
    static std::mutex mutex;
    return mutex;
}

StandardOutput::Writer& CurrentWriter() {
    static StandardOutput::Writer writer;
    return writer;
}

}  // namespace

void StandardOutput::WriteLine(std::string_view line) {
    std::lock_guard lock(WriterMutex());
    if (auto& writer = CurrentWriter()) {
        writer(line);
        return;
    }
    std::cout << line << '\n' << std::flush;
}

StandardOutput::Writer StandardOutput::SetWriter(Writer writer) {
    std::lock_guard lock(WriterMutex());
    std::swap(CurrentWriter(), writer);
    return writer;
}

}  // namespace Morvant::Log
