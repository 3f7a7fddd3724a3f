#include "platform/core/Value.h"

namespace engine {
namespace {

// Releases of lists and tables nested in one another on this thread, and where the outermost
// one keeps those put off below the limit. Both are trivial, so values let go at exit are safe.
constexpr int kNestedReleases = 64;
thread_local int releaseDepth = 0;
thread_local std::vector<Value>* putOff = nullptr;

}  // namespace

void Value::ReleaseContainer() noexcept {
    if (releaseDepth >= kNestedReleases && putOff) {
        try {
            putOff->push_back(std::move(*this));
            return;
        } catch (...) {
            // No room to put it off: released here, one level deeper.
        }
    }
    ++releaseDepth;
    if (putOff) {
        data_ = std::monostate{};
    } else {
        std::vector<Value> later;
        putOff = &later;
        data_ = std::monostate{};
        while (!later.empty()) {
            Value next = std::move(later.back());
            later.pop_back();
        }
        putOff = nullptr;
    }
    --releaseDepth;
}

double Value::NumberAsDouble() const noexcept {
    switch (kind()) {
        case Kind::Int: return std::get<int32_t>(data_);
        case Kind::Long: return static_cast<double>(std::get<int64_t>(data_));
        case Kind::Float: return std::get<float>(data_);
        case Kind::Double: return std::get<double>(data_);
        default: return 0.0;
    }
}

const char* Value::KindName(Kind kind) noexcept {
    switch (kind) {
        case Kind::Absent: return "absent";
        case Kind::Bool: return "bool";
        case Kind::Int: return "int";
        case Kind::Long: return "long";
        case Kind::Float: return "float";
        case Kind::Double: return "double";
        case Kind::String: return "string";
        case Kind::List: return "list";
        case Kind::Table: return "table";
        case Kind::Object: return "object";
    }
    return "?";
}

}  // namespace engine
