/*
 * Runs module activation and the entry load as chains of asynchronous callbacks. Activation makes
 * sure the runtime has its metadata, loads the module asset, checks its signature, launches it and
 * changes the state to LoadScene; LoadSceneResource then loads the entry template and instantiates
 * it. Each step has its own failure handler. Both handlers count in the flow's shared
 * connectingRetryCount, and either schedule their whole step again after kRerunDelay or open a box
 * that leads back to the login.
 */
#include "login/LoginHotfixEntry.h"

#include <span>
#include <stdexcept>

#include "foundation/assets/AssetManager.h"
#include "foundation/hotfix/HotUpdateManager.h"
#include "login/Environment.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/AsciiText.h"
#include "platform/core/Debug.h"
#include "platform/core/Errors.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/module/ModuleLoadError.h"
#include "platform/module/ModulePublicKey.h"
#include "platform/module/ModuleSignature.h"
#include "services/lifecycle/ApplicationLifeCycle.h"

namespace Project {

namespace {

bool DebugOn() { return ApplicationLifeCycle::Instance()->debug; }

// Whether the bytes carry a valid publisher signature for the build's key.
bool SignatureValid(std::span<const std::uint8_t> bytes) {
    try {
        // Split separates the trailer from the image, and only the image part is checked against
        // the signature. An exception from either call becomes false, so the caller has a single
        // refusal path.
        const engine::ModuleSignature::Parts parts = engine::ModuleSignature::Split(bytes);
        return engine::ModuleSignature::Verify(parts.image, parts.signature, engine::ModulePublicKey::Pem());
    } catch (const std::exception&) {
        return false;  // no signature trailer
    }
}

}  // namespace

void LoginHotfixEntry::ActivateHotfix() {
    flow_.events().Send("ActivateHotfix", {"UserID"}, {"userid", "time"});
    HotUpdateManager* host = HotUpdateManager::Instance();
    // The flag lives on the shared host, not in this object, so a rerun after a module failure
    // goes straight to LoadModule. It is set only in the success callback below, so a failed
    // metadata load is tried again.
    if (host->isAOTLoaded) {
        LoadModule();
        return;
    }
    (void)host->LoadMetadataForAOTAssembly(
        flow_.WhileAlive([this] {
            HotUpdateManager::Instance()->isAOTLoaded = true;
            LoadModule();
            if (DebugOn()) engine::Debug::Log("[hotfix] LoadMetadataForAOTAssembly successfully");
        }),
        flow_.WhileAlive([this](std::exception_ptr error) { OnHotfixLoadFailed(error); }));
}

void LoginHotfixEntry::LoadModule() {
    (void)AssetManager::Instance()->LoadAssetAsync<assets::TextAsset>(
        kHotfixAddress, {}, flow_.WhileAlive([this](std::shared_ptr<assets::TextAsset> module) { OnHotfixLoaded(module); }),
        flow_.WhileAlive([this](const std::exception_ptr& error) { OnHotfixLoadFailed(error); }));
}

void LoginHotfixEntry::OnHotfixLoaded(const std::shared_ptr<assets::TextAsset>& module) {
    flow_.events().Send("OnHotfixLoaded", {"UserID"}, {"time", "userid"});
    // A null asset reads as zero bytes and goes through the same signature check as a real one.
    const std::string_view raw = module ? module->bytes() : std::string_view();
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size());
    if (!SignatureValid(bytes)) {
        AssetManager::Instance()->Release(kHotfixAddress);
        OnHotfixLoadFailed(std::make_exception_ptr(
            engine::ModuleLoadError("the hot-update module's signature does not verify with the build's public key")));
        return;
    }
    try {
        // The span only borrows the asset's memory, so the module must stay loaded until Launch
        // returns; that is why each Release comes after the last use of the bytes.
        if (Project::Environment* environment = flow_.environment()) environment->Launch(bytes);
    } catch (...) {
        // The host could not load the module: a failed attempt, not a flow at rest.
        AssetManager::Instance()->Release(kHotfixAddress);
        OnHotfixLoadFailed(std::current_exception());
        return;
    }
    if (DebugOn()) engine::Debug::Log("[hotfix] hotfix is loaded");
    AssetManager::Instance()->Release(kHotfixAddress);
    flow_.ChangeState(LoginBehavior::State::LoadScene);
}

void LoginHotfixEntry::OnHotfixLoadFailed(const std::exception_ptr& error) {
    engine::Debug::LogWarning("[hotfix] activation failed: " + engine::ExceptionMessage(error));
    // No stack trace is kept in this runtime: the failure's message stands in for it.
    flow_.events().Send("OnHotfixLoadFailed", {"UserID", "Message", "RetryCount"}, {"userid", "message", "time", "retrycount"},
                        {{"message", engine::Value(engine::ExceptionMessage(error))}});
    // Counted before the comparison: with kMaxRetryCount at 3, failures 1, 2 and 3 schedule a
    // rerun and the fourth opens the box, provided the count was 0 on entering the step.
    if (++flow_.flow().connectingRetryCount > kMaxRetryCount) {
        AssetManager::Instance()->Release(kHotfixAddress);
        // The box actions capture the flow and not this object, so they stay valid for as long as
        // the flow does.
        ILoginFlow* flow = &flow_;
        auto back = [flow] { flow->backToLogin(); };
        flow_.messageBox().openMessageBox(LoginBehavior::Message::DownloadFailed, back, back);
        return;
    }
    flow_.RunAfter(kRerunDelay, [this] { ActivateHotfix(); });
}

void LoginHotfixEntry::LoadSceneResource() {
    flow_.events().Send("LoadSceneResource", {"UserID"}, {"userid", "time"});
    flow_.flow().previousDownloadProgress = 0;
    (void)AssetManager::Instance()->LoadAssetAsync<engine::ObjectTemplate>(
        engine::ToLowerAscii(kEntryAddress), {},
        flow_.WhileAlive([this](std::shared_ptr<engine::ObjectTemplate> entry) {
            // A load can succeed and still deliver no template; that counts as a failed attempt
            // and shares the retry limit below.
            if (!entry) {
                OnEntryLoadFailed(std::make_exception_ptr(std::runtime_error("the entry template is not a template")));
                return;
            }
            entry->Instantiate();
        }),
        flow_.WhileAlive([this](const std::exception_ptr& error) { OnEntryLoadFailed(error); }));
}

void LoginHotfixEntry::OnEntryLoadFailed(const std::exception_ptr&) {
    flow_.events().Send("OnEntryLoadFailed", {"UserID", "RetryCount"}, {"userid", "retrycount"});
    // The same limit as in OnHotfixLoadFailed, written the other way round: counts 1 to 3 rerun
    // the load, and 4 falls through to the box.
    if (++flow_.flow().connectingRetryCount <= kMaxRetryCount) {
        flow_.RunAfter(kRerunDelay, [this] { LoadSceneResource(); });
        return;
    }
    ILoginFlow* flow = &flow_;
    auto back = [flow] { flow->backToLogin(); };
    flow_.messageBox().openMessageBox(LoginBehavior::Message::DownloadFailed, back, back);
}

}  // namespace Project
