#include "platform/core/Value.h"

namespace engine {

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
