#pragma once

#include <memory>

#include "login/IContextFactory.h"
#include "login/PlayFabTranferContext.h"

namespace Project {

class PlayFabTranferContextFactory : public IContextFactory {
public:
    [[nodiscard]] static const std::shared_ptr<PlayFabTranferContextFactory>& Default() {
        static const auto factory = std::make_shared<PlayFabTranferContextFactory>();
        return factory;
    }
    [[nodiscard]] std::shared_ptr<Context> Create() override { return std::make_shared<PlayFabTranferContext>(); }
};

}  // namespace Project
