#pragma once

#include <exception>
#include <string>

namespace Project {

// Runtime services offered to the hot-update module.
class MorvantScriptRuntime {
public:
    MorvantScriptRuntime() = delete;

    // The exception's stack trace text; "" for no exception. C++ exceptions carry no trace, so
    // this is the exception's type and message chain (nested exceptions included).
    static std::string GetExceptionStackTrace(const std::exception_ptr& exception);
};

}  // namespace Project
