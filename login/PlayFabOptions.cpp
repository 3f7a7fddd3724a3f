#include "login/PlayFabOptions.h"

#include "login/PlayFabTranferContextFactory.h"
#include "login/PlayFabTransfer.h"

namespace Project {

PlayFabOptions::PlayFabOptions() : Transfer(PlayFabTransfer::Default()), ContextFactory(PlayFabTranferContextFactory::Default()) {}

PlayFabOptions::PlayFabOptions(const std::vector<Option>& options) : PlayFabOptions() {
    for (const Option& option : options)
        if (option) option(*this);
}

PlayFabOptions& PlayFabOptions::Default() {
    static PlayFabOptions defaults;
    return defaults;
}

PlayFabOptions::Option PlayFabOption::Transfer(std::shared_ptr<ITransfer> transfer) {
    return [transfer = std::move(transfer)](PlayFabOptions& options) { options.Transfer = transfer; };
}

PlayFabOptions::Option PlayFabOption::ContextFactory(std::shared_ptr<IContextFactory> factory) {
    return [factory = std::move(factory)](PlayFabOptions& options) { options.ContextFactory = factory; };
}

}  // namespace Project
