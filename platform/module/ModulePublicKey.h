#pragma once

#include <string_view>

namespace engine {

// The public key (PEM) that every loaded code module must be signed for. Set by the build
// (BG_MODULE_PUBLIC_KEY_FILE) and compiled in.
struct ModulePublicKey {
    static std::string_view Pem();
};

}  // namespace engine
