#include "foundation/log/TypeName.h"

namespace Morvant::Log {

TypeName TypeName::FromFullName(std::string_view fullName) {
    auto cut = fullName.find_last_of(".+");
    std::string_view shortName = cut == std::string_view::npos ? fullName : fullName.substr(cut + 1);
    return TypeName{std::string(fullName), std::string(shortName)};
}

}  // namespace Morvant::Log
