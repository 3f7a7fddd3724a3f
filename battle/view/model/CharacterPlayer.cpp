/*
 * Keeps the wished state of one character (party, motion, speed, facing, visibility, named states)
 * apart from the model that shows it, so callers can set it before, during or after a load. A load
 * request takes a ticket, builds an address and ends in onLoaded, which instantiates the model and
 * has refreshModel push the held state into it. Some setters also write to a present model at
 * once, while motion and visibility changes raise a flag for the next Step. Step applies that
 * flag, then advances the motion clock, reports crossed events and turns a finished once-played
 * motion back to Idle.
 */
#include "battle/view/model/CharacterPlayer.h"

#include <algorithm>
#include <exception>

#include "foundation/assets/AssetManager.h"
#include "foundation/text/StringFormat.h"
#include "platform/core/AsciiText.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"

namespace Project::BattleModule {

namespace {

// Shared by all players, so a ticket number is unique across them and not just within one player.
struct PlayerStatics {
    std::shared_ptr<ICharacterConfig> config;
    CharacterPlayer::AssetLoader loader;
    int64_t nextTicket = 0;  // only grows; 64 bits never wrap
};

// A function-local static is built on the first call, so code running during static initialisation
// of other units can use it too.
PlayerStatics& Statics() {
    static PlayerStatics statics;
    return statics;
}

// An inclusive range test on the enum's numeric values: it depends on Attack coming before Death,
// and a motion inserted between them counts as once-played.
bool IsOncePlayed(CharacterMotion motion) {
    const auto m = static_cast<int32_t>(motion);
    return m >= static_cast<int32_t>(CharacterMotion::Attack) && m <= static_cast<int32_t>(CharacterMotion::Death);
}

}  // namespace

ICharacterConfig* CharacterPlayer::CharacterConfig() { return Statics().config.get(); }
void CharacterPlayer::SetCharacterConfig(std::shared_ptr<ICharacterConfig> config) { Statics().config = std::move(config); }
void CharacterPlayer::SetAssetLoader(AssetLoader loader) { Statics().loader = std::move(loader); }
void CharacterPlayer::ResetForTests() { Statics() = PlayerStatics{}; }

engine::Transform* CharacterPlayer::transformCached() {
    if (!transformCached_) transformCached_ = transform();
    return transformCached_;
}

void CharacterPlayer::LoadModelAsyncWithLabel(const std::string& characterModelId, const std::string& /*assetLabel*/,
                                              LoadedCallback onComplete) {
    // Asking again for the id already held starts no second load. The callback then runs inside
    // this call, possibly while the first load is still pending and GetCharacterModel is null.
    if (characterModelId == characterModelId_ && loadingThreadId_ != -1) {
        if (onComplete) onComplete(this);
        return;
    }
    // Dispose must come before the id and ticket are assigned because it resets both. It also
    // drops a kept skin, so a skin meant for the new model has to be set after this call.
    Dispose();
    characterModelId_ = characterModelId;
    PlayerStatics& statics = Statics();
    // Tickets start at 0, so the -1 that Dispose stores matches none. If load 0 is followed by
    // load 1, a late result for 0 no longer equals loadingThreadId_ and is dropped.
    loadingThreadId_ = statics.nextTicket++;
    const int64_t ticket = loadingThreadId_;

    if (!statics.config) {
        engine::Debug::LogWarning("CharacterPlayer: no character config is installed; model " + characterModelId + " is not loaded");
        return;
    }
    std::string address;
    try {
        // Lower-casing comes after formatting so that it covers the id as well: a pattern
        // "Models/{0}" with id "Hero01" gives "models/hero01".
        address = engine::ToLowerAscii(Morvant::Utility::StringFormat::Format(statics.config->GetModelAssetPath(characterModelId),
                                                                          characterModelId));
    } catch (const std::exception& e) {
        engine::Debug::LogError("CharacterPlayer: bad model address for " + characterModelId + ": " + e.what());
        return;
    }
    // The completion may run before the load call returns, or after this player is gone.
    engine::Ref<CharacterPlayer> self(this);
    auto completion = [self, ticket, onComplete = std::move(onComplete)](std::shared_ptr<engine::Object> asset) {
        if (CharacterPlayer* player = self.get()) player->onLoaded(ticket, asset, onComplete);
    };
    if (statics.loader) {
        statics.loader(address, std::move(completion));
        return;
    }
    (void)AssetManager::Instance()->LoadAssetAsync<engine::ObjectTemplate>(
        address, {}, [completion](std::shared_ptr<engine::ObjectTemplate> asset) { completion(std::move(asset)); }, {});
}

void CharacterPlayer::onLoaded(int64_t ticket, const std::shared_ptr<engine::Object>& asset, const LoadedCallback& onComplete) {
    // Failed and outdated results end here without calling onComplete, so a caller can't count on
    // hearing back from every request.
    if (!asset || ticket != loadingThreadId_) return;
    auto* modelTemplate = dynamic_cast<const engine::ObjectTemplate*>(asset.get());
    if (!modelTemplate) return;

    engine::GameObject* instance = modelTemplate->Instantiate(transformCached());
    instance->SetActive(true);
    engine::Transform* t = instance->transform();
    // The instance sits exactly on the player's transform, whatever placement its template root
    // was saved with.
    t->SetLocalPosition(glm::vec3(0.0f));
    t->SetLocalEulerAngles(glm::vec3(0.0f));
    t->SetLocalScale(glm::vec3(1.0f));

    characterModel_ = instance->GetComponent<CharacterModel>();
    characterModelTransform_ = t;
    if (CharacterModel* model = characterModel_.get()) {
        model->DoEnable();
        // A skin requested while no model was there wins over the template's default and is used
        // up here.
        if (!skeletonSkinKeep_.empty()) {
            model->SetSkeletonSkin(skeletonSkinKeep_);
            skeletonSkinKeep_.clear();
        } else if (!model->skeletonDefaultSkin.empty()) {
            model->SetSkeletonSkin(model->skeletonDefaultSkin);
        }
    } else {
        engine::Debug::LogWarning("CharacterPlayer: the template of " + characterModelId_ + " has no CharacterModel at its root");
    }
    // Applied now and not at the next Step, so onComplete already sees the held party, speed and
    // motion on a visible model.
    refreshModel();
    if (onComplete) onComplete(this);
}

// Without a model the flag stays raised. A hidden model is only deactivated: its other state is
// replayed when SetVisible raises the flag again, and a pending forced switch also waits until
// then.
void CharacterPlayer::refreshModel() {
    CharacterModel* model = characterModel_.get();
    if (!model) return;
    if (!isModelVisible_) {
        model->gameObject()->SetActive(false);
    } else {
        model->gameObject()->SetActive(true);
        model->SetParty(characterParty_);
        model->SetSpeed(motionSpeed_);
        for (const auto& [name, value] : stateEnables_) model->SetStateEnabled(name, value);
        model->SwitchMotion(currentMotion_, isForceSwitchOnAttack_);
        isForceSwitchOnAttack_ = false;
        model->SetFacing(facingScale_ == 1);
    }
    refreshModelFlag_ = false;
}

// Party, motion, speed, facing, visibility and named states survive and are applied to the next
// model, whose motion starts from time 0.
void CharacterPlayer::Dispose() {
    if (CharacterModel* model = characterModel_.get()) engine::Object::Destroy(model->gameObject());
    characterModel_ = nullptr;
    characterModelTransform_ = nullptr;
    characterModelId_.clear();
    loadingThreadId_ = -1;
    motionTime_ = 0.0f;
    skeletonSkinKeep_.clear();
}

float CharacterPlayer::GetPerformanceScale() const {
    const CharacterModel* model = characterModel_.get();
    ICharacterConfig* config = CharacterConfig();
    const GlobalCharacterData* data = config ? config->GetGlobalCharacterData() : nullptr;
    if (!model || !data) return 1.0f;
    // The three factors multiply, and a directory name without a local entry counts as 1: 1.5 * 2
    // * 1 gives 3.
    return model->performanceScale * data->globalPerformanceScale * data->GetLocalPerformanceScale(model->localDirectoryName);
}

float CharacterPlayer::GetPushRadius() const {
    const CharacterModel* model = characterModel_.get();
    ICharacterConfig* config = CharacterConfig();
    const GlobalCharacterData* data = config ? config->GetGlobalCharacterData() : nullptr;
    if (!model || !data) return 0.0f;
    return model->pushRadius * data->globalRadiusScale * data->GetLocalRadiusScale(model->localDirectoryName);
}

glm::vec2 CharacterPlayer::GetPushOffset() const {
    const CharacterModel* model = characterModel_.get();
    ICharacterConfig* config = CharacterConfig();
    const GlobalCharacterData* data = config ? config->GetGlobalCharacterData() : nullptr;
    if (!model || !data) return {0.0f, 0.0f};
    // Both axes use the factor that GetPushRadius applies, so offset and radius grow together:
    // factor 3 turns (0.5, 1) into (1.5, 3).
    const float factor = data->globalRadiusScale * data->GetLocalRadiusScale(model->localDirectoryName);
    return model->pushOffset * factor;
}

float CharacterPlayer::GetMass() const {
    const CharacterModel* model = characterModel_.get();
    return model ? model->mass : 1.0f;
}

physics2d::RigidbodyType2D CharacterPlayer::GetRigidbodyType() const {
    const CharacterModel* model = characterModel_.get();
    return model ? model->rigidbodyType : physics2d::RigidbodyType2D::Dynamic;
}

void CharacterPlayer::SetParty(Party party) {
    characterParty_ = party;
    if (CharacterModel* model = characterModel_.get()) model->SetParty(party);
}

void CharacterPlayer::SetVisible(bool visible) {
    isModelVisible_ = visible;
    refreshModelFlag_ = true;
}

void CharacterPlayer::SwitchMotion(CharacterMotion motion, bool isForceSwitchOnAttack) {
    switchMotionInternal(motion, isForceSwitchOnAttack);
}

// Only records the request. Of several switches made before one Step the last wins, and the clock
// restarts even when the motion is the same.
void CharacterPlayer::switchMotionInternal(CharacterMotion motion, bool isForceSwitchOnAttack) {
    currentMotion_ = motion;
    motionTime_ = 0.0f;
    refreshModelFlag_ = true;
    isForceSwitchOnAttack_ = isForceSwitchOnAttack;
}

void CharacterPlayer::SetStateEnabled(const std::string& stateName, bool enabled) {
    stateEnables_.set(stateName, enabled);
    // The whole map is replayed in its stored order, not just the changed entry.
    if (CharacterModel* model = characterModel_.get())
        for (const auto& [name, value] : stateEnables_) model->SetStateEnabled(name, value);
}

// A name that was never set and one that was switched off both answer false; the model's own state
// is not consulted.
bool CharacterPlayer::IsStateEnabled(const std::string& stateName) const {
    const bool* value = stateEnables_.get(stateName);
    return value && *value;
}

void CharacterPlayer::ResetAllStateDefault() {
    stateEnables_.clear();
    if (CharacterModel* model = characterModel_.get()) model->ResetAllStateDefault();
}

void CharacterPlayer::SetFacing(bool isRight) {
    if (isRight == (facingScale_ == 1)) return;
    facingScale_ = isRight ? 1 : -1;
    if (CharacterModel* model = characterModel_.get()) model->SetFacing(isRight);
}

void CharacterPlayer::SetMotionSpeed(float speed) {
    motionSpeed_ = speed;
    if (CharacterModel* model = characterModel_.get()) model->SetSpeed(speed);
}

// An empty name is ignored, so it can't erase a kept skin. Just one skin is kept, and a later one
// replaces it.
void CharacterPlayer::SetSkeletonSkin(const std::string& skinName) {
    if (skinName.empty()) return;
    if (CharacterModel* model = characterModel_.get()) model->SetSkeletonSkin(skinName);
    else skeletonSkinKeep_ = skinName;
}

void CharacterPlayer::Start() {
    if (!Statics().loader) (void)AssetManager::Instance();
}

// Re-enabling restarts the current motion from 0 and asks for a forced switch at the next Step.
void CharacterPlayer::OnEnable() {
    motionTime_ = 0.0f;
    refreshModelFlag_ = true;
    isForceSwitchOnAttack_ = true;
}

void CharacterPlayer::Update() { Step(engine::Time::deltaTime()); }

void CharacterPlayer::Step(float deltaTime) {
    if (refreshModelFlag_) refreshModel();
    const float previous = motionTime_;
    motionTime_ += deltaTime * motionSpeed_;
    CharacterModel* model = characterModel_.get();
    if (!model || !IsOncePlayed(currentMotion_)) return;

    const CharacterMotion motion = currentMotion_;
    if (motionEventListener_) {
        const double before = previous;
        const double now = motionTime_;
        // The window excludes its start and includes its end, so neighbouring frames don't report
        // an event twice. From 0.25 with a frame of 0.125 at speed 2 it ends at 0.5: events at
        // 0.375 and 0.5 fire, one at 0.25 does not. Time 0 has its own case because no earlier
        // window could contain it.
        auto crossed = [&](double t) { return (t > before || (t == 0.0 && t == before)) && t <= now; };
        const auto* found = model->GetMotionEventTimes(motion);
        if (found && std::any_of(found->begin(), found->end(), crossed)) {
            // Copies run: a listener may replace or clear the listeners, or dispose the model.
            const std::vector<double> times = *found;
            for (std::size_t k = 0; k < times.size(); ++k) {
                const double t = times[k];
                if (!crossed(t) || !motionEventListener_) continue;
                const MotionEventListener listener = motionEventListener_;
                listener(this, motion, static_cast<int32_t>(k));
            }
        }
    }
    // A listener may have switched the motion, disposed the model or destroyed this player.
    model = characterModel_.get();
    if (!model || !IsOncePlayed(currentMotion_)) return;
    const CharacterMotion ended = currentMotion_;
    // A motion without animation has duration 0 and therefore ends in its first Step.
    if (model->GetMotionDuration(ended) <= static_cast<double>(motionTime_)) {
        currentMotion_ = CharacterMotion::Idle;
        motionTime_ = 0.0f;
        refreshModelFlag_ = true;
        isForceSwitchOnAttack_ = true;
        // Idle is in place before the listener runs, so a SwitchMotion made by the listener stays
        // pending for the next Step and is not overwritten.
        refreshModel();
        if (onceMotionEndListener_) {
            const OnceMotionEndListener listener = onceMotionEndListener_;
            listener(this, ended);
        }
    }
}

void CharacterPlayer::Reflect(engine::TypeBuilder<CharacterPlayer>& type) {
    type.Name("Project.BattleModule.CharacterPlayer");
}

}  // namespace Project::BattleModule
