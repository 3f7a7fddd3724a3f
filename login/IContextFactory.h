#pragma once

#include <memory>

#include "foundation/Context.h"

namespace Project {

// Makes the context of one cloud-function call.
class IContextFactory {
public:
    virtual ~IContextFactory() = default;
    [[nodiscard]] virtual std::shared_ptr<Context> Create() = 0;
};

}  // namespace Project
