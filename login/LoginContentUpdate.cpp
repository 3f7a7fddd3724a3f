/*
 * Runs the content part of the login as a chain of asynchronous AssetManager calls whose callbacks
 * start the next step. A matching stored server whose catalogue loads leads from CheckResVersion
 * straight to startup; otherwise the catalogue is updated, the missing size is queried and, if
 * anything is missing, the flow moves to the Download state. Failed catalogue checks and downloads
 * run again after a delay until their limits are reached. The retry counters and the server index
 * are kept in the flow's shared data, and the asset callbacks go through WhileAlive.
 */
#include "login/LoginContentUpdate.h"

#include <exception>

#include "foundation/assets/AssetManager.h"
#include "foundation/text/StringFormat.h"
#include "login/Environment.h"
#include "platform/core/Debug.h"
#include "platform/core/Errors.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/net/EndpointPolicy.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "services/lifecycle/ApplicationLifeCycle.h"

namespace Project {

namespace {

using Morvant::Utility::StringFormat;
using Message = LoginBehavior::Message;

void RebuildParentLayout(ui::TextLabel* label) {
    engine::Transform* parent = label && label->transform() ? label->transform()->parent() : nullptr;
    if (ui::RectTransform* rect = ui::RectTransform::Of(parent)) ui::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
}

}  // namespace

std::int32_t LoginContentUpdate::GetDefaultCDNIndex() {
    // -1 marks a missing entry; the integer range below excludes its upper bound, so index 2 is
    // never drawn.
    const std::int32_t stored = engine::PlayerPrefs::GetInt(kCdnIndexKey, -1);
    if (stored != -1) return stored;
    const std::int32_t drawn = engine::Random::Range(0, 2);
    engine::PlayerPrefs::SetInt(kCdnIndexKey, drawn);
    return drawn;
}

// Both numbers share a unit so they can be shown side by side: 1572864 and 524288 bytes are 1536
// and 512 KB, and since the first reaches 1024 KB the result is "1.50", "0.50" and "MB". A first
// size from 1 KB up to 1 MB gives whole numbers, a smaller one two decimals.
LoginContentUpdate::SizeInfo LoginContentUpdate::convertSizeToInfo(std::int64_t byteSize1, std::int64_t byteSize2) {
    const float kb1 = static_cast<float>(byteSize1) / 1024.0f;
    const float kb2 = static_cast<float>(byteSize2) / 1024.0f;
    if (kb1 < 1) return {StringFormat::Format("{0:0.00}", kb1), StringFormat::Format("{0:0.00}", kb2), "KB"};
    if (kb1 / 1024.0f < 1) return {StringFormat::Format("{0:0}", kb1), StringFormat::Format("{0:0}", kb2), "KB"};
    return {StringFormat::Format("{0:0.00}", kb1 / 1024.0f), StringFormat::Format("{0:0.00}", kb2 / 1024.0f), "MB"};
}

void LoginContentUpdate::CheckResVersion() {
    // Every platform runs the step: a desktop build downloads its content like a phone does,
    // instead of resting here.
    LoginFlowData& data = flow_.flow();
    const std::string cached = engine::PlayerPrefs::GetString(std::string(LoginBehavior::CACHED_CDN));
    // The stored server counts only while it is also the current choice, so a move to another
    // server decides this anew.
    if (!cached.empty() && cached == data.CurrentCDN()) {
        // Set before startup can run, because startup stores RuntimePath as the server to reuse.
        AssetManager::RuntimePath = cached;
        // A stored catalogue that cannot be loaded falls back to the normal update.
        (void)AssetManager::Instance()->InitializeLocalCatalog(flow_.WhileAlive([this] { startup(); }), flow_.WhileAlive([this](const std::string&) { UpdateCatalog(); }));
        return;
    }
    UpdateCatalog();
}

void LoginContentUpdate::UpdateCatalog() {
    flow_.events().Send("CheckForUpdate", {"UserID", "UtcTicks", "URL"}, {"userid", "utcticks", "time", "url"});
    const std::string cdn = flow_.flow().CurrentCDN();
    std::string refused;
    // A refused address takes the same path as a failed request, so it uses up tries and can lead
    // on to the next server.
    if (!net::EndpointPolicy::IsAllowed(cdn, &refused)) {
        // The asset service logs its own failures; this one never reaches it.
        engine::Debug::LogWarning("[Login] content server refused: " + refused);
        OnCheckVersionFailed(refused);
        return;
    }
    (void)AssetManager::Instance()->UpdateCatalog(
        cdn, flow_.WhileAlive([this] { OnCheckVersion(); }), flow_.WhileAlive([this](const std::string& message) { OnCheckVersionFailed(message); }), true);
}

void LoginContentUpdate::OnCheckVersionFailed(const std::string& errorMessage) {
    flow_.events().Send("OnCheckVersion", {"UserID", "ResultType", "Error", "URL", "RetryCount", "UtcTicks"},
                        {"userid", "time", "resulttype", "error", "url", "retrycount", "utcticks"},
                        {{"resulttype", engine::Value("Failure")}, {"error", engine::Value(errorMessage)}});
    LoginFlowData& data = flow_.flow();
    const std::int32_t n = ++data.connectingRetryCount;
    // With two servers and both counters at 0, failures 1 to 3 repeat the first server. The fourth
    // exceeds 3 * 1 but not 3 * 2, so the index moves on and cdnRetryCount becomes 1. Failures 5
    // and 6 repeat the second server; the seventh exceeds 6 and opens the dialog. With one server
    // the fourth failure already does.
    if (n > maxCDNRetryCount * (data.cdnRetryCount + 1)) {
        const auto servers = static_cast<std::int32_t>(data.resourceCDNList.size());
        if (n > maxCDNRetryCount * servers) {
            ILoginFlow* flow = &flow_;
            auto back = [flow] { flow->backToLogin(); };
            flow_.messageBox().openMessageBox(Message::DownloadFailed, back, back);
            return;
        }
        data.cdnRetryCount += 1;
        // The index wraps round, so a start at the last server still reaches the first; the test
        // for 0 keeps the remainder from dividing by zero.
        data.resourceCDNIndex = servers > 0 ? (data.resourceCDNIndex + 1) % servers : 0;
    }
    // The rerun enters at CheckResVersion and not at UpdateCatalog, so a newly chosen server is
    // first compared with the stored one.
    flow_.RunAfter(kRerunDelay, [this] { CheckResVersion(); });
}

void LoginContentUpdate::OnCheckVersion() {
    (void)AssetManager::Instance()->GetDownloadSizeAsync(
        kPatchLabel,
        flow_.WhileAlive([this](std::int64_t size) {
            const SizeInfo info = convertSizeToInfo(size, 0);
            flow_.events().Send("OnCheckVersion", {"UserID", "DownloadSize", "ResultType", "UtcTicks", "URL"},
                                {"userid", "time", "downloadsize", "resulttype", "utcticks", "url"},
                                {{"downloadsize", engine::Value(info.number1 + info.unit)}, {"resulttype", engine::Value("Success")}});
            flow_.events().Marker("download");
            // With nothing missing the Download state is skipped and startup stores the server at
            // once.
            if (size <= 0) {
                startup();
                return;
            }
            if (ApplicationLifeCycle::Instance()->appEdition != AppEdition::review) {
                onConfirmDownload();
                return;
            }
            ILoginFlow* flow = &flow_;
            ui::TextLabel* body = flow_.messageBox().openMessageBox(
                Message::Download, [this] { onConfirmDownload(); }, [flow] { flow->backToLogin(); });
            LoginFlowData& data = flow_.flow();
            if (data.downloadMessageCache.empty())
                data.downloadMessageCache = LoginMessageBox::getLocalizationContent(Message::Download);
            std::string text = data.downloadMessageCache;
            // If the localised text cannot be formatted, the dialog shows it with its placeholders
            // instead of the exception ending the callback.
            try {
                text = StringFormat::Format(data.downloadMessageCache, info.number1, info.unit);
            } catch (const std::exception& error) {
                engine::Debug::LogWarning(std::string("[Login] download text is no format: ") + error.what());
            }
            if (body) body->SetText(text);
        }),
        flow_.WhileAlive([this](const std::exception_ptr& error) {
            // A failed size query is not repeated: the flow goes straight back to the login.
            engine::Debug::LogWarning(StringFormat::Format("Failed on get patch download size. {0}", engine::ExceptionMessage(error)));
            flow_.backToLogin();
        }));
}

void LoginContentUpdate::onConfirmDownload() {
    flow_.events().Send("ConfirmDownload", {"UserID", "URL"}, {"userid", "time", "url"});
    flow_.ChangeState(LoginBehavior::State::Download);
}

void LoginContentUpdate::Download() {
    flow_.events().Send("StartDownload", {"UserID", "UtcTicks"}, {"userid", "time", "utcticks"});
    // Starting from 0 on each attempt makes a rerun report the 25, 50 and 75 percent marks again.
    flow_.flow().previousDownloadProgress = 0;
    (void)AssetManager::Instance()->DownloadAsync(
        kPatchLabel, flow_.WhileAlive([this](std::int64_t completed, std::int64_t total) { OnDownloadProgress(completed, total); }),
        flow_.WhileAlive([this] { OnDownloadComplete(); }), flow_.WhileAlive([this](const std::string& message) { OnDownloadFailed(message); }));
}

void LoginContentUpdate::OnDownloadProgress(std::int64_t completed, std::int64_t total) {
    const float fraction = total > 0 ? static_cast<float>(completed) / static_cast<float>(total) : 0.0f;
    // This writes a percentage into the same label that SetDetailText fills below, so the order
    // leaves the byte counts visible.
    ShowLoadingProgress(fraction);
    // The total is passed first because it sets the unit; 512 KB of 10 MB then reads "0.50/10.00
    // MB".
    const SizeInfo info = convertSizeToInfo(total, completed);
    SetDetailText(StringFormat::Format("{0}/{1} {2}", info.number2, info.number1, info.unit));
    LoginFlowData& data = flow_.flow();
    const float previous = data.previousDownloadProgress;
    // A mark counts when progress crosses it between two calls. A jump from 0.2 to 0.6 crosses two
    // marks but sends one event, carrying 0.6.
    auto passes = [&](float mark) { return previous < mark && mark <= fraction; };
    // The value is given under two names because the backend list asks for "percent" and the
    // publisher list for "percentage".
    if (passes(0.25f) || passes(0.5f) || passes(0.75f))
        flow_.events().Send("DownloadingPercent", {"UserID", "percent", "URL"}, {"userid", "percentage", "time", "url"},
                            {{"percent", engine::Value(fraction)}, {"percentage", engine::Value(fraction)}});
    data.previousDownloadProgress = fraction;
}

void LoginContentUpdate::OnDownloadComplete() {
    ShowLoadingProgress(1);
    flow_.events().Send("UpdateHotfix", {"UserID", "ResultType", "Time", "UtcTicks", "URL"},
                        {"userid", "resulttype", "time", "utcticks", "url"}, {{"resulttype", engine::Value("Success")}});
    startup();
}

void LoginContentUpdate::OnDownloadFailed(const std::string& errorMessage) {
    engine::Debug::LogWarning("[Login] download failed: " + errorMessage);
    flow_.events().Send("UpdateHotfix", {"UserID", "ResultType", "Error", "RetryCount", "Time", "UtcTicks", "URL"},
                        {"userid", "resulttype", "error", "retrycount", "time", "utcticks", "url"},
                        {{"resulttype", engine::Value("Failure")}, {"error", engine::Value(errorMessage)}});
    // Failed catalogue checks raise this same counter. Counting from 0, ten failures each bring a
    // rerun without a change of server, and the eleventh opens the dialog.
    if (++flow_.flow().connectingRetryCount > maxDownloadRetryCount) {
        ILoginFlow* flow = &flow_;
        auto back = [flow] { flow->backToLogin(); };
        flow_.messageBox().openMessageBox(Message::DownloadFailed, back, back);
        return;
    }
    flow_.RunAfter(kRerunDelay, [this] { Download(); });
}

void LoginContentUpdate::SetDetailText(const std::string& text) {
    Morvant::Tools::ObjectReference* group = flow_.flow().progressGroup.get();
    ui::TextLabel* detail = group ? group->GetObjectAsComponent<ui::TextLabel>("txtProgressContent") : nullptr;
    if (!detail) return;
    detail->SetText(text);
    RebuildParentLayout(detail);
}

void LoginContentUpdate::ShowLoadingProgress(float progress) {
    LoginFlowData& data = flow_.flow();
    Morvant::Tools::ObjectReference* group = data.progressGroup.get();
    if (!group) return;
    const engine::Ref<engine::GameObject> progressMark = group->GetSceneObject("ProgressMark");
    const engine::Ref<engine::GameObject> completeMark = group->GetSceneObject("CompleteMark");
    // For an ordinary number exactly one mark is active; NaN fails both comparisons and hides
    // both.
    if (progressMark) progressMark->SetActive(progress < 1);
    if (completeMark) completeMark->SetActive(progress >= 1);
    float width = data.progressWidthMax * progress;
    if (!(width >= 0)) width = 0;  // NaN too
    if (width > data.progressWidthMax) width = data.progressWidthMax;
    if (auto* bar = group->GetObjectAsComponent<ui::RectTransform>("imgProgress"))
        bar->SetSizeWithCurrentAnchors(ui::RectTransform::Axis::Horizontal, width);
    // Both marks move, also the inactive one, so whichever is shown stands at the end of the
    // filled part: with a full width of 600, progress 0.25 puts it at 150.
    for (const auto& mark : {progressMark, completeMark})
        if (mark && mark->transform()) mark->transform()->SetLocalPosition({width, 0, 0});
    // "P0" of the invariant culture: a whole percentage, a space, then the sign.
    SetDetailText(StringFormat::Format("{0:0} %", static_cast<double>(progress) * 100.0));
}

// Reached once a stored catalogue has loaded, when nothing is missing, or after a finished
// download, so a server is remembered only after its content step has succeeded.
void LoginContentUpdate::startup() {
    engine::PlayerPrefs::SetString(std::string(LoginBehavior::CACHED_CDN), AssetManager::RuntimePath);
    Project::Environment* environment = flow_.environment();
    // A missing environment object counts as no hotfix and leads to LoadScene.
    const bool hotfix = environment && environment->mode == Morvant::LifeCycle::Driver::RunMode::Hotfix;
    flow_.ChangeState(hotfix ? LoginBehavior::State::ActivateHotfix : LoginBehavior::State::LoadScene);
}

}  // namespace Project
