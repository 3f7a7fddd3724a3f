#pragma once

#include <exception>
#include <memory>

#include "login/ILoginFlow.h"

namespace assets {
class TextAsset;
}

namespace Project {

// The last two steps of the login flow: hand the ahead-of-time metadata to the runtime once
// per process, load the signed hot-update module from the content and hand it to the host
// (ActivateHotfix), then load and instantiate the module's entry template (LoadScene). Main
// thread only.
class LoginHotfixEntry {
public:
    static constexpr const char* kHotfixAddress = "hotfix/hotfix.dll.bytes";
    static constexpr const char* kEntryAddress = "hotfix/entry.prefab";
    static constexpr std::int32_t kMaxRetryCount = 3;
    static constexpr float kRerunDelay = 0.2f;

    explicit LoginHotfixEntry(ILoginFlow& flow) : flow_(flow) {}

    // One activation attempt.
    void ActivateHotfix();
    // The module's bytes arrived: verified, handed to the host, released, then LoadScene. A
    // module whose signature does not verify, or that the host cannot load, is a failed attempt.
    void OnHotfixLoaded(const std::shared_ptr<assets::TextAsset>& module);
    void OnHotfixLoadFailed(const std::exception_ptr& error);
    // One entry-load attempt.
    void LoadSceneResource();
    void OnEntryLoadFailed(const std::exception_ptr& error);

private:
    void LoadModule();

    ILoginFlow& flow_;
};

}  // namespace Project
