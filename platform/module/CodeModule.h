#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/TypeRegistry.h"

namespace engine {

// A code module loaded at run time from its signed bytes (see ModuleSignature). The module's
// types live in a registry of its own. Loaded modules stay loaded for the life of the process.
//
// Modules import the host's platform code instead of carrying copies of it, so there is one
// built-in registry, one engine log and one scene graph: every program that links
// platform_module is linked with --export-dynamic (set by this target).
class CodeModule {
public:
    ~CodeModule();
    CodeModule(const CodeModule&) = delete;
    CodeModule& operator=(const CodeModule&) = delete;

    // Verifies the signature over the image with the build's public key, then loads the image
    // and lets it register its types. Throws ModuleLoadError with the reason when the bytes
    // are unsigned, the signature does not verify (nothing is loaded then) or loading fails.
    static std::shared_ptr<CodeModule> Load(std::span<const std::uint8_t> signedBytes);

    // Every module loaded so far, in load order.
    [[nodiscard]] static std::vector<std::shared_ptr<CodeModule>> Loaded();

    // "Hotfix, Version=1.0.0.0"
    [[nodiscard]] const std::string& fullName() const noexcept { return fullName_; }
    // The full name up to the first comma: "Hotfix".
    [[nodiscard]] std::string simpleName() const;

    [[nodiscard]] TypeRegistry& types() noexcept { return types_; }
    [[nodiscard]] const TypeRegistry& types() const noexcept { return types_; }

private:
    CodeModule(void* handle, std::string fullName);

    void* handle_ = nullptr;
    std::string fullName_;
    TypeRegistry types_;
};

}  // namespace engine
