#include "foundation/hotfix/MorvantScriptRuntime.h"

#include <stdexcept>

namespace Project {
namespace {

void Describe(const std::exception_ptr& error, std::string& out, int depth) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        if (depth > 0) out += "\n  at ";
        out += e.what();
        try {
            std::rethrow_if_nested(e);
        } catch (...) {
            if (depth < 32) Describe(std::current_exception(), out, depth + 1);
        }
    } catch (...) {
        if (depth > 0) out += "\n  at ";
        out += "unknown exception";
    }
}

}  // namespace

std::string MorvantScriptRuntime::GetExceptionStackTrace(const std::exception_ptr& exception) {
    std::string out;
    if (exception) Describe(exception, out, 0);
    return out;
}

}  // namespace Project
