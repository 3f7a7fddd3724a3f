// The login component's state machine: start-up, state entry, reruns, the per-frame step and
// the back key.
#include <algorithm>
#include <utility>

#include "foundation/assets/AssetManager.h"
#include "foundation/bundles/AssetBundleSessionHooks.h"
#include "foundation/log/EngineLogImpl.h"
#include "foundation/log/LogFactory.h"
#include "foundation/log/LogManager.h"
#include "foundation/serialize/JsonFormatters.h"
#include "login/Environment.h"
#include "login/ILogin.h"
#include "login/ILoginFlow.h"
#include "login/LoginBehavior.h"
#include "login/LoginContentUpdate.h"
#include "login/LoginEvents.h"
#include "login/LoginHotfixEntry.h"
#include "login/LoginMessageBox.h"
#include "login/LoginSession.h"
#include "login/LoginVersionLabel.h"
#include "login/PlayFabJsonObjectFormatter.h"
#include "login/PlayFabManager.h"
#include "platform/core/Application.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Keyboard.h"
#include "platform/sdk/device/AndroidNotificationCenter.h"
#include "platform/sdk/json/JsonFormatterResolver.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectTransform.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/lifecycle/ApplicationLifeCycle.h"
#include "ui/AudioManager.h"

namespace Project {

// The component as its steps see it.
class LoginBehavior::Flow final : public ILoginFlow {
public:
    explicit Flow(LoginBehavior& owner) : owner_(owner) {}

    void ChangeState(LoginBehavior::State state) override { owner_.ChangeState(state); }
    void backToLogin() override { owner_.backToLogin(); }
    void quitGame() override { owner_.quitGame(); }
    void RunAfter(float seconds, std::function<void()> step) override { owner_.RunAfter(seconds, std::move(step)); }
    Project::Environment* environment() override { return owner_.environment(); }
    LoginBehavior::Environment GetLoginEnvironment() override { return owner_.GetLoginEnvironment(); }
    LoginFlowData& flow() override { return owner_.flow(); }
    LoginMessageBox& messageBox() override { return owner_.messageBox(); }
    LoginEvents& events() override { return owner_.events(); }
    void SetVersionText(const std::string& text) override { owner_.SetVersionText(text); }
    std::weak_ptr<const void> lifetime() override { return alive_; }

private:
    LoginBehavior& owner_;
    // The number is never read; the object exists for its ownership count. It goes away with Flow,
    // so weak pointers given out by lifetime() expire then and a late callback can tell that the
    // flow is gone.
    std::shared_ptr<const void> alive_ = std::make_shared<int>(0);
};

namespace {

// Works on the label's parent, because the parent's layout has to follow a change in the label's
// text. A missing label or transform ends up as a null parent.
void RebuildParentLayout(ui::TextLabel* label) {
    engine::Transform* parent = label && label->transform() ? label->transform()->parent() : nullptr;
    if (ui::RectTransform* rect = ui::RectTransform::Of(parent)) ui::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
}

// The JSON package's formatters: its object formatter, the lenient primitive ones, and the
// backend SDK's JSON object.
void RegisterJsonFormatters() {
    auto& resolver = typedjson::JsonFormatterResolver::Default();
    resolver.Register<engine::Value>(std::make_shared<typedjson::ObjectFormatter>());
    JsonFormatters::RegisterLenient(resolver);
    resolver.Register<playfab::JsonObject>(std::make_shared<PlayFabJsonObjectFormatter>());
}

// What the asset-bundle service reads of the session and the lifecycle.
void FillAssetBundleSessionHooks() {
    // The source reads the table at each call, so statistics that arrive after start-up are seen.
    // An unknown name gives nullopt, which a caller can tell apart from a statistic whose value is
    // 0.
    AssetBundleSessionHooks::SetStatisticSource([](const std::string& name) -> std::optional<double> {
        const PlayFabManager::StatisticTable& statistics = PlayFabManager::Instance()->Statistics();
        const auto found = statistics.find(name);
        if (found == statistics.end()) return std::nullopt;
        return found->second;
    });
    AssetBundleSessionHooks::SetDownloadPhaseEvaluatorSource([] { return PlayFabManager::Instance()->DownloadPhaseEvaluator(); });
    AssetBundleSessionHooks::SetDebugSource([] { return ApplicationLifeCycle::Instance()->debug; });
}

}  // namespace

// Members are built in the order the header declares them: data_ before events_, and flow_ before
// the session, content and hot-update steps that are given *flow_. Moving flow_ below them in the
// header would make these initializers dereference a null pointer. Flow itself only stores the
// reference to this half-built component.
LoginBehavior::LoginBehavior()
    : box_(std::make_unique<LoginMessageBox>()),
      events_(std::make_unique<LoginEvents>(data_)),
      flow_(std::make_unique<Flow>(*this)),
      session_(std::make_unique<LoginSession>(*flow_)),
      content_(std::make_unique<LoginContentUpdate>(*flow_)),
      hotfix_(std::make_unique<LoginHotfixEntry>(*flow_)) {}

LoginBehavior::~LoginBehavior() {
    // Covers a component that is destroyed without OnDestroy having run.
    if (login_) login_ = login_->Dispose();
}

ILoginFlow& LoginBehavior::loginFlow() noexcept { return *flow_; }

void LoginBehavior::Start() {
    Initialize();
    const int backgrounds = static_cast<int>(backgroundAnima.size());
    // The bounds passed are 0 and the count. SetBackgroundAnimation turns an index outside the
    // list into 0, so with three backgrounds a 3 would show the first.
    SetBackgroundAnimation(backgrounds > 0 ? engine::Random::Range(0, backgrounds) : 0);
    (void)AssetManager::Instance();
}

// Sets up everything a state may use and only then enters the first one. ChangeState(CheckCoppa)
// goes straight on to sign-in within the same call, so logging, telemetry, formatters, hooks and
// button handlers have to be in place before it.
void LoginBehavior::Initialize() {
    Morvant::Tools::ObjectReference* group = data_.progressGroup.get();
    // The bar's width at start-up is kept as the width of full progress. Without the panel or the
    // bar, progressWidthMax keeps its earlier value.
    if (auto* bar = group ? group->GetObjectAsComponent<ui::RectTransform>("imgProgress") : nullptr)
        data_.progressWidthMax = bar->rect().width;
    CreateLocalSettingsFileIfRequired();

    // The earlier log registration is released before the new factory is registered. The editor
    // and debug runs log at every level, other runs at ERROR.
    Morvant::Log::LogManager::Release();
    auto factory = std::make_shared<Morvant::Log::LogFactory<Morvant::Log::EngineLogImpl>>();
    const bool verbose = engine::Application::isEditor() || ApplicationLifeCycle::Instance()->debug;
    factory->Level(verbose ? Morvant::Log::Level::ALL : Morvant::Log::Level::ERROR);
    Morvant::Log::LogManager::Registry(factory);

    // GetLoginEnvironment may overwrite the scene's env with the stored override, so it runs
    // before the same component is handed to the analytics manager.
    SetInstrumentation(GetLoginEnvironment());
    AnalyticsManager::Instance()->Initialize(environment());
    if (loadingMask) loadingMask->SetActive(false);
    if (box_->messageBoxRoot) box_->messageBoxRoot->SetActive(false);
    SetVersionText(LoginVersionLabel::StartText());
    ApplicationLifeCycle::Instance()->Inject(nullptr);
    data_.resourceCDNIndex = 0;
    data_.cdnRetryCount = 0;
    const engine::RuntimePlatform platform = engine::Application::platform();
    // Google shows on Android only and Apple on iPhone only, so other platforms, the editor
    // included, show neither. The Facebook and guest buttons are not touched here.
    if (btnGoogle && btnGoogle->gameObject()) btnGoogle->gameObject()->SetActive(platform == engine::RuntimePlatform::Android);
    if (btnApple && btnApple->gameObject()) btnApple->gameObject()->SetActive(platform == engine::RuntimePlatform::IPhonePlayer);
    // No script interpreter runs in this build, so the JSON package gets no interpreter domain.
    RegisterJsonFormatters();
    FillAssetBundleSessionHooks();
    RegisterButton();
    ChangeState(State::CheckCoppa);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayBGMFirstChannel(bgmClip, 1, 0);
    if (connectingText) connectingText->SetText(LoginMessageBox::getLocalizationContent(Message::Connecting));
    // Created on Android only; Update drops it once its status is no longer pending.
    if (platform == engine::RuntimePlatform::Android) permission_ = std::make_unique<notifications::PermissionRequest>();
}

// Switches on the object at the index and switches the others off. An index outside the list
// counts as 0: with three entries, 5 and -1 both show the first. With an empty list nothing is
// switched and the current background becomes empty.
void LoginBehavior::SetBackgroundAnimation(int index) {
    const int count = static_cast<int>(backgroundAnima.size());
    if (index < 0 || index >= count) index = 0;
    for (int i = 0; i < count; ++i)
        if (backgroundAnima[static_cast<std::size_t>(i)]) backgroundAnima[static_cast<std::size_t>(i)]->SetActive(i == index);
    currentBackground_ = count > 0 ? backgroundAnima[static_cast<std::size_t>(index)] : engine::Ref<engine::GameObject>();
}

// Drops earlier subscriptions first, so calling it twice does not make one press run its handler
// twice.
void LoginBehavior::RegisterButton() {
    UnregisterButton();
    const std::pair<ui::Button*, void (LoginBehavior::*)()> handlers[] = {{btnApple.get(), &LoginBehavior::AppleLogin},
                                                                         {btnGoogle.get(), &LoginBehavior::GoogleLogin},
                                                                         {btnFacebook.get(), &LoginBehavior::FacebookLogin},
                                                                         {btnGuest.get(), &LoginBehavior::GuestForceLogin}};
    // The handler is copied into the lambda by name because a structured binding cannot be
    // captured directly in C++17. The subscriptions are kept in buttonClicks_, which
    // UnregisterButton clears.
    for (const auto& [button, handler] : handlers)
        if (button) buttonClicks_.push_back(button->onClick().Subscribe([this, handler = handler] { (this->*handler)(); }));
    // The message box is active while its buttons register and then returns to its earlier state,
    // so a hidden box stays hidden and an open one stays open.
    engine::GameObject* root = box_->messageBoxRoot.get();
    const bool wasActive = root && root->activeSelf();
    if (root) root->SetActive(true);
    box_->RegisterButtons();
    if (root) root->SetActive(wasActive);
}

void LoginBehavior::UnregisterButton() {
    buttonClicks_.clear();
    box_->UnregisterButtons();
}

// Sets the panel's visibility and its step text, which is written even when the panel is hidden.
// Any missing part ends or skips its share of the work, so the flow also runs in a scene without a
// progress panel.
void LoginBehavior::SetProgressPanel(bool shown, bool detailShown, Message stepText) {
    Morvant::Tools::ObjectReference* group = data_.progressGroup.get();
    if (!group) return;
    if (group->gameObject()) group->gameObject()->SetActive(shown);
    if (auto* action = group->GetObjectAsComponent<ui::TextLabel>("txtProgressAction"))
        action->SetText(LoginMessageBox::getLocalizationContent(stepText));
    auto* detail = group->GetObjectAsComponent<ui::TextLabel>("txtProgressContent");
    if (!detail) return;
    if (detail->gameObject()) detail->gameObject()->SetActive(detailShown);
    if (!detailShown) return;
    // Clears what an earlier state left in the detail line, then lays the parent out again for the
    // changed text.
    detail->SetText("");
    RebuildParentLayout(detail);
}

// Every entry starts from the same screen: buttons, progress panel and loading mask hidden,
// progress at 0. The case then shows what its state needs. Each case starts its step last, because
// a step may enter another state before it returns; code placed after the step would then act on
// the newer state's screen.
void LoginBehavior::ChangeState(State state) {
    currentState_ = state;
    if (buttonGroup) buttonGroup->SetActive(false);
    Morvant::Tools::ObjectReference* group = data_.progressGroup.get();
    if (group && group->gameObject()) group->gameObject()->SetActive(false);
    const engine::Ref<engine::GameObject> loading = group ? group->GetSceneObject("LoadingProgress") : engine::Ref<engine::GameObject>();
    // LoadScene may have switched this part off, so each entry switches it on again; otherwise it
    // would stay hidden after a return to an earlier state.
    if (loading) loading->SetActive(true);
    if (loadingMask) loadingMask->SetActive(false);
    content_->ShowLoadingProgress(0);

    switch (state) {
        // Asks the player nothing here: it reports its marker and enters PlayFabLogin, so
        // currentState_ has already moved on when the outer call returns.
        case State::CheckCoppa:
            events_->Marker("check_coppa");
            ChangeState(State::PlayFabLogin);
            return;
        case State::PlayFabLogin:
            // Whatever lookup a button started has answered by now (or its box was closed).
            lookupRunning_ = false;
            // This and the cleared flag above must come before ChooseSignIn. A remembered choice
            // starts a new lookup at once, and LookUpThen drops the request while lookupRunning_
            // is true.
            SetButtonsInteractable(true);
            SetProgressPanel(false, false, Message::Login);
            ChooseSignIn();
            return;
        case State::GetSession:
            events_->Marker("get_session");
            events_->Send("GetSession", {}, {"time"});
            SetProgressPanel(true, false, Message::CheckingPlatform);
            // Each step from here on begins with its own retry count, so failed attempts in one
            // state do not use up those of the next.
            data_.connectingRetryCount = 0;
            session_->GetSession();
            return;
        case State::CheckResVersion:
            events_->Marker("check_version");
            SetProgressPanel(true, false, Message::CheckingVersion);
            data_.connectingRetryCount = 0;
            // Taken before the step starts, so that time measured from startTime covers the whole
            // step. Download takes its own start time in the same way.
            data_.startTime = Morvant::Utility::DateTime::UtcNow();
            content_->CheckResVersion();
            return;
        case State::Download:
            SetProgressPanel(true, true, Message::Downloading);
            data_.connectingRetryCount = 0;
            data_.startTime = Morvant::Utility::DateTime::UtcNow();
            content_->Download();
            return;
        case State::ActivateHotfix:
            events_->Marker("activate_hotfix");
            SetProgressPanel(true, false, Message::Initializing);
            data_.connectingRetryCount = 0;
            hotfix_->ActivateHotfix();
            return;
        case State::LoadScene:
            events_->Marker("load_resource");
            SetProgressPanel(true, true, Message::Loading);
            // On the iPhone review edition the panel appears without its LoadingProgress part. The
            // object was looked up at the top of this call and is null when the panel is missing.
            if (loading && IOSTrick()) loading->SetActive(false);
            data_.connectingRetryCount = 0;
            hotfix_->LoadSceneResource();
            return;
    }
}

// Stores an absolute due time. A call at game time 12.0 with 2.5 seconds is due at 14.5 and runs
// in the first Update at or after that. Even a delay of 0 waits for an Update.
void LoginBehavior::RunAfter(float seconds, std::function<void()> step) {
    reruns_.push_back({engine::Time::time() + static_cast<double>(seconds), std::move(step)});
}

void LoginBehavior::RunDueReruns() {
    const double now = engine::Time::time();
    // Due steps are moved out of reruns_ before any of them runs, because a step may call RunAfter
    // and grow the vector, which would invalidate the iterator. A step added that way waits for
    // the next frame at the earliest. Steps due in the same frame run in the order they were
    // added, not by due time.
    std::vector<Rerun> due;
    for (auto it = reruns_.begin(); it != reruns_.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = reruns_.erase(it);
        } else {
            ++it;
        }
    }
    for (Rerun& rerun : due)
        if (rerun.step) rerun.step();
}

void LoginBehavior::Update() {
    RunDueReruns();
    if (permission_ && permission_->Status() != notifications::PermissionStatus::RequestPending) permission_.reset();
    // Runs after the due reruns, so a rerun that replaces the sign-in has the new one updated in
    // the same frame.
    if (login_) login_->Update();
    if (!input::Keyboard::backReleased()) return;
    // An open message box takes the back key first and is cancelled by it. Without a box the key
    // offers to quit, but only in the sign-in state; in later states it does nothing, so a running
    // step is not interrupted.
    if (box_->isShown()) {
        box_->onMessageBoxCanceled();
    } else if (currentState_ == State::PlayFabLogin) {
        box_->openMessageBox(Message::ExitGame, [this] { quitGame(); }, nullptr);
    }
}

void LoginBehavior::OnDestroy() {
    UnregisterButton();
    if (login_) login_ = login_->Dispose();
    // Waiting steps are dropped here because they may refer to this component or to the steps it
    // owns.
    reruns_.clear();
}

void LoginBehavior::SetVersionText(const std::string& text) {
    if (versionText) versionText->SetText(text);
}

// True only when both hold: the platform is iPhone and the app edition is review.
bool LoginBehavior::IOSTrick() {
    return engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer &&
           ApplicationLifeCycle::Instance()->appEdition == AppEdition::review;
}

void LoginBehavior::quitGame() { engine::Application::Quit(); }

}  // namespace Project
