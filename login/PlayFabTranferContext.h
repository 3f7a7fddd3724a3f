#pragma once

#include <string_view>

#include "foundation/Context.h"

namespace Project {

// The context of one call through the default transport; it carries the client's entries.
class PlayFabTranferContext : public Context {
public:
    static constexpr std::string_view UID = "UID";
    static constexpr std::string_view Options = "Options";
};

}  // namespace Project
