#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "login/IContextFactory.h"
#include "login/ITransfer.h"

namespace Project {

// The function client's options: the transport and the context factory, preset to the
// defaults before any option runs.
struct PlayFabOptions {
    using Option = std::function<void(PlayFabOptions&)>;

    std::shared_ptr<ITransfer> Transfer;
    std::shared_ptr<IContextFactory> ContextFactory;

    PlayFabOptions();
    explicit PlayFabOptions(const std::vector<Option>& options);

    // The shared record the function client starts with (not a copy of it).
    [[nodiscard]] static PlayFabOptions& Default();
};

struct PlayFabOption {
    [[nodiscard]] static PlayFabOptions::Option Transfer(std::shared_ptr<ITransfer> transfer);
    [[nodiscard]] static PlayFabOptions::Option ContextFactory(std::shared_ptr<IContextFactory> factory);
};

}  // namespace Project
