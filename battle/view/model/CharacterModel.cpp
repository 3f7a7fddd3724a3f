#include "battle/view/model/CharacterModel.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "battle/view/model/CharacterPlayer.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace Project::BattleModule {

namespace {

constexpr const char* kMotionNames[CharacterModel::kMotionCount] = {
    "idle", "move", "victory", "attack", "skill_01", "skill_02", "skill_03", "skill_04", "death"};

constexpr float kEnemyAlpha = 0.99f;

bool InRange(int32_t motion) { return motion >= 0 && motion < CharacterModel::kMotionCount; }

// The effective value of a named state.
template <class State>
bool Effective(const State& state) {
    return state.enabledState == 0 || state.enabledState == 1 ? state.enabledState == 1 : state.enabled;
}

}  // namespace

CharacterModel::CharacterModel() = default;

CharacterModel::~CharacterModel() { UnsubscribeComplete(); }

std::map<std::shared_ptr<anim::AnimationClip>, CharacterModel::MotionEvents>& CharacterModel::animationClipEventTimes() {
    static std::map<std::shared_ptr<anim::AnimationClip>, MotionEvents> times;
    return times;
}

void CharacterModel::ResetClipEventTimesForTests() { animationClipEventTimes().clear(); }

std::string CharacterModel::DefaultAnimationName(int32_t motion) { return InRange(motion) ? kMotionNames[motion] : ""; }

anim::SkeletonAnimation* CharacterModel::ReadySkeleton() const {
    if (modelType != ModelType::SkeletalAnimation) return nullptr;
    anim::SkeletonAnimation* skeleton = skeletonAnimation.get();
    // The skeleton may sit on an object that wakes after this one: it initialises once, so
    // waking it here first keeps its own wake from ending what this model starts.
    if (skeleton) skeleton->Awake();
    return skeleton;
}

anim::AnimationClipState* CharacterModel::MotionState(int32_t motion) const {
    if (!InRange(motion) || motionAnimations_.empty()) return nullptr;
    anim::Animation* component = motionAnimations_[motion].get();
    const std::string& name = motionAnimationStates_[motion];
    return component && !name.empty() ? component->GetState(name) : nullptr;
}

void CharacterModel::SetRendererAlpha(anim::SpriteRenderer& renderer) const {
    glm::vec4 color = renderer.color();
    color.a = party_ != Party::Player ? kEnemyAlpha : 1.0f;
    renderer.SetColor(color);
}

void CharacterModel::DoEnable() {
    if (motionEventTimes_.empty()) cacheReferences();
    if (currentMotion_ != -1) return;
    if (modelType == ModelType::SkeletalAnimation) {
        if (anim::SkeletonAnimation* skeleton = ReadySkeleton()) {
            skeleton->state().ClearTracks();
            if (!skeletonCurrentSkin_.empty()) {
                try {
                    skeleton->skeleton().SetSkin(skeletonCurrentSkin_);
                } catch (const std::invalid_argument& e) {
                    engine::Debug::LogWarning((skeleton->skeletonData() ? skeleton->skeletonData()->name() : "") + ": " + e.what());
                }
            }
            skeleton->skeleton().SetToSetupPose();
        }
    } else if (switchControl == SwitchControl::Shared) {
        if (auto* shared = clipControlAnimation.get()) shared->SetEnabled(false);
    } else {
        for (const auto& ref : motionAnimations_) {
            if (anim::Animation* component = ref.get()) {
                component->SetEnabled(false);
                component->transform()->SetLocalPosition(INVISIBLE_POSITION);
            }
        }
    }
    SwitchMotion(CharacterMotion::Idle, true);
    updateMaterial();
    refreshActivations();
}

void CharacterModel::DoDisable() {
    currentMotion_ = -1;
    if (modelType != ModelType::EngineAnimation) return;
    for (const auto& ref : motionAnimations_) {
        if (anim::Animation* component = ref.get()) {
            component->SetEnabled(false);
            if (switchControl == SwitchControl::Each) component->transform()->SetLocalPosition(INVISIBLE_POSITION);
        }
    }
}

void CharacterModel::SwitchMotion(CharacterMotion motionValue, bool isForceSwitchOnAttack) {
    const auto motion = static_cast<int32_t>(motionValue);
    if (!InRange(motion)) return;
    const bool skeletal = modelType == ModelType::SkeletalAnimation;
    anim::SkeletonAnimation* skeleton = skeletal ? ReadySkeleton() : nullptr;
    if (skeletal ? skeleton == nullptr : motionAnimations_.empty()) return;
    if (motion == currentMotion_ && IsLoopMotion(motion)) return;
    if (motionValue == CharacterMotion::Idle && currentMotion_ == static_cast<int32_t>(CharacterMotion::Attack) &&
        !isForceSwitchOnAttack)
        return;

    if (skeletal) {
        currentMotion_ = motion;
        skeleton->state().SetTimeScale(speed_);
        sequenceIndex_ = 0;
        playAnimationSequence(getCurrentPlaySequence(motion));
        refreshLinks();
        return;
    }

    anim::Animation* previous = InRange(currentMotion_) ? motionAnimations_[currentMotion_].get() : nullptr;
    currentMotion_ = motion;
    anim::Animation* item = motionAnimations_[motion].get();
    if (item) {
        item->gameObject()->SetActive(true);
        item->SetEnabled(true);
        if (switchControl == SwitchControl::Shared) item->SetClip(motionAnimationClips_[motion]);
        else item->transform()->SetLocalPosition(motionLocalPositions_[motion]);
        item->SetWrapMode(IsLoopMotion(motion) ? anim::WrapMode::Loop : anim::WrapMode::Once);
        if (anim::AnimationClipState* state = MotionState(motion)) state->SetSpeed(speed_);
        item->Stop();
        item->Play();
    }
    refreshLinks();
    if (previous && previous != item) {
        previous->SetEnabled(false);
        if (switchControl == SwitchControl::Each) previous->transform()->SetLocalPosition(INVISIBLE_POSITION);
    }
}

void CharacterModel::cacheReferences() {
    if (modelType == ModelType::SkeletalAnimation) {
        MotionEvents* arrays[kMotionCount] = {&idleEvents,    &moveEvents,    &victoryEvents, &attackEvents, &skill01Events,
                                              &skill02Events, &skill03Events, &skill04Events, &deathEvents};
        motionEventTimes_.clear();
        for (MotionEvents* events : arrays) {
            std::sort(events->begin(), events->end());
            motionEventTimes_.push_back(*events);
        }
    } else {
        const bool shared = switchControl == SwitchControl::Shared;
        motionAnimations_ = {idle, move, victory, attack, skill_01, skill_02, skill_03, skill_04, death};
        motionAnimationClips_ = {idleClip,     moveClip,     victoryClip,  attackClip, skill_01Clip,
                                 skill_02Clip, skill_03Clip, skill_04Clip, deathClip};
        if (shared) std::fill(motionAnimations_.begin(), motionAnimations_.end(), clipControlAnimation);
        motionAnimationStates_.assign(kMotionCount, std::string());
        motionLocalPositions_.assign(kMotionCount, glm::vec3(0.0f));
        motionRenderers_.assign(kMotionCount, {});
        motionEventTimes_.assign(kMotionCount, {});
        bool sharedRenderersSet = false;
        ICharacterConfig* config = CharacterPlayer::CharacterConfig();
        for (int i = 0; i < kMotionCount; ++i) {
            anim::Animation* component = motionAnimations_[i].get();
            if (!component) continue;
            std::shared_ptr<anim::AnimationClip> clip = shared ? motionAnimationClips_[i] : component->clip();
            if (!clip) continue;
            clip->legacy = true;
            component->SetPlayAutomatically(false);
            if (shared || !component->GetState(clip->name)) component->AddClip(clip, clip->name);
            motionAnimationStates_[i] = clip->name;
            motionLocalPositions_[i] = component->transform()->localPosition();

            auto& known = animationClipEventTimes();
            auto found = known.find(clip);
            if (found == known.end()) {
                MotionEvents times;
                for (const auto& event : clip->events()) times.push_back(event.time);
                std::sort(times.begin(), times.end());
                clip->SetEvents({});  // the engine never fires them
                found = known.emplace(clip, std::move(times)).first;
            }
            motionEventTimes_[i] = found->second;

            if (shared && sharedRenderersSet) {
                motionRenderers_[i] = motionRenderers_[0];
            } else {
                for (auto* renderer : component->gameObject()->GetComponentsInChildren<anim::SpriteRenderer>(true))
                    motionRenderers_[i].emplace_back(renderer);
                if (shared && i == 0) sharedRenderersSet = true;
            }
            if (!useCustomRender) {
                for (const auto& ref : motionRenderers_[i]) {
                    anim::SpriteRenderer* renderer = ref.get();
                    if (!renderer) continue;
                    if (config) renderer->SetSharedMaterial(config->GetSharedCharacterRenderMaterial());
                    renderer->SetSortingLayerName("Character");
                    if (renderer->hasSprite()) SetRendererAlpha(*renderer);
                }
            }
        }
    }
    updateShadow(false);
    for (Link& link : linkSettings) {
        link.linkParents = std::array<engine::Ref<engine::Transform>, kMotionCount>{
            link.idleParent,     link.moveParent,     link.victoryParent,  link.attackParent, link.skill_01Parent,
            link.skill_02Parent, link.skill_03Parent, link.skill_04Parent, link.deathParent};
    }
}

void CharacterModel::updateShadow(bool isUpdateFromModelEditor) {
    if (shadowRenderers_ || !shadowObject) return;
    shadowRenderers_.emplace();
    for (auto* renderer : shadowObject->GetComponentsInChildren<anim::SpriteRenderer>(true)) {
        shadowRenderers_->emplace_back(renderer);
        if (!isUpdateFromModelEditor) renderer->SetSortingLayerName("CharacterShadow");
    }
}

void CharacterModel::updateMaterial() {
    if (modelType == ModelType::SkeletalAnimation || useCustomRender || currentMotion_ == -1) return;
    if (motionEventTimes_.empty()) cacheReferences();
    if (!InRange(currentMotion_) || motionRenderers_.empty()) return;
    for (const auto& ref : motionRenderers_[currentMotion_])
        if (anim::SpriteRenderer* renderer = ref.get(); renderer && renderer->hasSprite()) SetRendererAlpha(*renderer);
}

double CharacterModel::GetMotionDuration(int32_t motion) const {
    if (!InRange(motion)) return 0.0;
    if (modelType == ModelType::EngineAnimation) {
        const anim::AnimationClipState* state = MotionState(motion);
        return state ? static_cast<double>(state->length()) : 0.0;
    }
    const anim::SkeletonAnimation* skeleton = skeletonAnimation.get();
    const anim::SkeletonData* data = skeleton ? skeleton->skeletonData().get() : nullptr;
    if (!data) return 0.0;
    const std::vector<std::string>* sequence = getCurrentPlaySequence(motion);
    if (sequence && !sequence->empty()) {
        double total = 0.0;
        for (const auto& name : *sequence)
            if (const auto* animation = data->FindAnimation(name)) total += animation->duration;
        return total;
    }
    return DefaultSkeletalDuration(skeleton->skeletonData(), motion);
}

double CharacterModel::DefaultSkeletalDuration(const std::shared_ptr<anim::SkeletonData>& data, int32_t motion) const {
    if (durationData_ != data) {
        durationData_ = data;
        knownDurations_ = 0;
    }
    const uint32_t bit = 1u << motion;
    if (!(knownDurations_ & bit)) {
        const auto* animation = data->FindAnimation(kMotionNames[motion]);
        defaultDurations_[static_cast<std::size_t>(motion)] = animation ? static_cast<double>(animation->duration) : 0.0;
        knownDurations_ |= bit;
    }
    return defaultDurations_[static_cast<std::size_t>(motion)];
}

const CharacterModel::MotionEvents* CharacterModel::GetMotionEventTimes(int32_t motion) const {
    if (!InRange(motion) || motionEventTimes_.empty()) return nullptr;
    return &motionEventTimes_[motion];
}

void CharacterModel::SetSpeed(float speed) {
    if (currentMotion_ == -1) return;
    if (modelType == ModelType::SkeletalAnimation) {
        if (anim::SkeletonAnimation* skeleton = ReadySkeleton()) skeleton->state().SetTimeScale(speed);
        speed_ = speed;
        return;
    }
    if (anim::AnimationClipState* state = MotionState(currentMotion_)) {
        state->SetSpeed(speed);
        speed_ = speed;
    }
}

void CharacterModel::SetStateEnabled(std::string_view stateName, bool enabled) {
    for (Link& link : linkSettings)
        if (link.stateName == stateName) enableLink(link, enabled);
    for (Activation& activation : activationSettings)
        if (activation.stateName == stateName) enableActivation(activation, enabled);
}

void CharacterModel::ResetAllStateDefault() {
    for (Link& link : linkSettings) enableLink(link, link.enabled);
    for (Activation& activation : activationSettings) enableActivation(activation, activation.enabled);
}

void CharacterModel::refreshLinks() {
    for (Link& link : linkSettings) enableLink(link, Effective(link));
}

void CharacterModel::refreshActivations() {
    for (Activation& activation : activationSettings) enableActivation(activation, Effective(activation));
}

void CharacterModel::enableLink(Link& link, bool on) {
    link.enabledState = on ? 1 : 0;
    if (!link.targetTemplate || !link.linkParents || !InRange(currentMotion_)) return;
    if (!link.runtimeTarget) {
        engine::GameObject* instance = link.targetTemplate->Instantiate(nullptr);
        link.runtimeTarget = instance->transform();
        link.runtimeTargetEffect = instance->GetComponent<fx::ParticleSystem>();
    }
    engine::Transform* parent = (*link.linkParents)[currentMotion_].get();
    if (on && parent) {
        engine::Transform* target = link.runtimeTarget.get();
        target->SetParent(parent, false);
        target->SetLocalPosition(glm::vec3(0.0f));
        target->SetLocalEulerAngles(glm::vec3(0.0f));
        const float sx = link.keepGlobalScaleX ? (transform()->localScale().x > 0.0f ? 1.0f : -1.0f) : 1.0f;
        target->SetLocalScale({sx, 1.0f, 1.0f});
        setRuntimeTargetActive(link, true);
    } else {
        setRuntimeTargetActive(link, false);
    }
}

void CharacterModel::setRuntimeTargetActive(Link& link, bool active) {
    engine::Transform* target = link.runtimeTarget.get();
    if (!target) return;
    fx::ParticleSystem* effect = link.runtimeTargetEffect.get();
    if (active) {
        target->gameObject()->SetActive(true);
        if (effect && !effect->isEmitting()) effect->Play();
    } else if (effect) {
        // Stays active so that its live particles fade out.
        target->SetParent(transform(), true);
        effect->Stop();
    } else {
        target->gameObject()->SetActive(false);
    }
    if (!target->parent()) target->SetParent(transform(), true);
}

void CharacterModel::enableActivation(Activation& activation, bool on) {
    activation.enabledState = on ? 1 : 0;
    for (const auto& ref : activation.activeTargets)
        if (engine::GameObject* go = ref.get()) go->SetActive(on);
    for (const auto& ref : activation.inactiveTargets)
        if (engine::GameObject* go = ref.get()) go->SetActive(!on);
}

void CharacterModel::SetParty(Party party) {
    if (party == party_) return;
    party_ = party;
    if (modelType != ModelType::EngineAnimation || useCustomRender) return;
    for (const auto& renderers : motionRenderers_)
        for (const auto& ref : renderers)
            if (anim::SpriteRenderer* renderer = ref.get()) SetRendererAlpha(*renderer);
}

void CharacterModel::SetFacing(bool isRight) {
    glm::vec3 scale = transform()->localScale();
    scale.x = isRight ? std::fabs(scale.x) : -std::fabs(scale.x);
    transform()->SetLocalScale(scale);
    refreshLinks();
}

void CharacterModel::SetSkeletonSkin(const std::string& skinName) {
    skeletonCurrentSkin_ = skinName;
    if (skinName.empty()) return;
    anim::SkeletonAnimation* skeleton = ReadySkeleton();
    if (!skeleton) return;
    try {
        skeleton->skeleton().SetSkin(skinName);
    } catch (const std::invalid_argument& e) {
        // An unknown skin keeps the current one.
        engine::Debug::LogWarning((skeleton->skeletonData() ? skeleton->skeletonData()->name() : "") + ": " + e.what());
        return;
    }
    skeleton->skeleton().SetToSetupPose();
}

std::string CharacterModel::CurrentSkeletonAnimationName() const {
    const anim::SkeletonAnimation* skeleton = skeletonAnimation.get();
    if (!skeleton) return {};
    auto entry = skeletonAnimation.get()->state().GetCurrent(0);
    return entry ? entry->animationName() : std::string();
}

const std::vector<std::string>* CharacterModel::getCurrentPlaySequence(int32_t motion) const {
    switch (motion) {
    case 0: return &idleSequence;
    case 1: return &moveSequence;
    case 2: return &victorySequence;
    case 3: return &attackSequence;
    case 4: return &skill01Sequence;
    case 5: return &skill02Sequence;
    case 6: return &skill03Sequence;
    case 7: return &skill04Sequence;
    case 8: return &deathSequence;
    default: return nullptr;
    }
}

void CharacterModel::UnsubscribeComplete() {
    completed_.Reset();
}

void CharacterModel::PlaySkeletal(const std::string& name, bool loop) {
    anim::SkeletonAnimation* skeleton = skeletonAnimation.get();
    if (!skeleton) return;
    try {
        skeleton->state().SetAnimation(0, name, loop);
    } catch (const std::invalid_argument& e) {
        engine::Debug::LogWarning((skeleton->skeletonData() ? skeleton->skeletonData()->name() : "") + ": " + e.what());
    }
}

void CharacterModel::playAnimationSequence(const std::vector<std::string>* sequence) {
    UnsubscribeComplete();
    const bool loop = IsLoopMotion(currentMotion_);
    if (!sequence || sequence->empty()) {
        PlaySkeletal(DefaultAnimationName(currentMotion_), loop);
    } else if (sequence->size() == 1) {
        PlaySkeletal((*sequence)[0], loop);
    } else {
        anim::SkeletonAnimation* skeleton = skeletonAnimation.get();
        if (!skeleton) return;
        PlaySkeletal((*sequence)[static_cast<std::size_t>(sequenceIndex_)], false);
        completed_ = skeleton->state().Complete.Subscribe([this](anim::TrackEntry&) { onAnimationComplete(); });
    }
}

void CharacterModel::onAnimationComplete() {
    const std::vector<std::string>* sequence = getCurrentPlaySequence(currentMotion_);
    if (!sequence || sequence->empty()) return;
    sequenceIndex_ += 1;
    if (static_cast<std::size_t>(sequenceIndex_) >= sequence->size()) {
        if (!IsLoopMotion(currentMotion_)) return;  // the last animation holds
        sequenceIndex_ = 0;
    }
    PlaySkeletal((*sequence)[static_cast<std::size_t>(sequenceIndex_)], false);
}

void CharacterModel::Link::Reflect(engine::TypeBuilder<Link>& type) {
    type.Name("Project.BattleModule.CharacterModel+Link");
    type.Field("stateName", &Link::stateName);
    type.Field("targetTemplate", &Link::targetTemplate);
    type.Field("enabled", &Link::enabled);
    type.Field("keepGlobalScaleX", &Link::keepGlobalScaleX);
    type.Field("enabledState", &Link::enabledState);
    type.Field("idleParent", &Link::idleParent);
    type.Field("moveParent", &Link::moveParent);
    type.Field("victoryParent", &Link::victoryParent);
    type.Field("deathParent", &Link::deathParent);
    type.Field("attackParent", &Link::attackParent);
    type.Field("skill_01Parent", &Link::skill_01Parent);
    type.Field("skill_02Parent", &Link::skill_02Parent);
    type.Field("skill_03Parent", &Link::skill_03Parent);
    type.Field("skill_04Parent", &Link::skill_04Parent);
}

void CharacterModel::Activation::Reflect(engine::TypeBuilder<Activation>& type) {
    type.Name("Project.BattleModule.CharacterModel+Activation");
    type.Field("stateName", &Activation::stateName);
    type.Field("enabled", &Activation::enabled);
    type.Field("enabledState", &Activation::enabledState);
    type.Field("activeTargets", &Activation::activeTargets);
    type.Field("inactiveTargets", &Activation::inactiveTargets);
}

void CharacterModel::Reflect(engine::TypeBuilder<CharacterModel>& type) {
    using M = CharacterModel;
    type.Name("Project.BattleModule.CharacterModel");
    type.Field("pushRadius", &M::pushRadius);
    type.Field("pushOffset", &M::pushOffset);
    type.Field("mass", &M::mass);
    type.Field("rigidbodyType", &M::rigidbodyType);
    type.Field("shadowObject", &M::shadowObject);
    type.Field("modelType", &M::modelType);
    type.Field("switchControl", &M::switchControl);
    type.Field("useCustomRender", &M::useCustomRender);
    type.Field("attackEffectTemplate", &M::attackEffectTemplate);
    type.Field("projectileEffectTemplate", &M::projectileEffectTemplate);
    type.Field("hitEffectTemplate", &M::hitEffectTemplate);
    type.Field("performanceScale", &M::performanceScale);
    type.Field("localDirectoryName", &M::localDirectoryName);
    type.Field("idle", &M::idle);
    type.Field("move", &M::move);
    type.Field("victory", &M::victory);
    type.Field("death", &M::death);
    type.Field("attack", &M::attack);
    type.Field("skill_01", &M::skill_01);
    type.Field("skill_02", &M::skill_02);
    type.Field("skill_03", &M::skill_03);
    type.Field("skill_04", &M::skill_04);
    type.Field("clipControlAnimation", &M::clipControlAnimation);
    type.Field("idleClip", &M::idleClip);
    type.Field("moveClip", &M::moveClip);
    type.Field("victoryClip", &M::victoryClip);
    type.Field("deathClip", &M::deathClip);
    type.Field("attackClip", &M::attackClip);
    type.Field("skill_01Clip", &M::skill_01Clip);
    type.Field("skill_02Clip", &M::skill_02Clip);
    type.Field("skill_03Clip", &M::skill_03Clip);
    type.Field("skill_04Clip", &M::skill_04Clip);
    type.Field("skeletonAnimation", &M::skeletonAnimation);
    type.Field("skeletonDefaultSkin", &M::skeletonDefaultSkin);
    type.Field("idleEvents", &M::idleEvents);
    type.Field("moveEvents", &M::moveEvents);
    type.Field("victoryEvents", &M::victoryEvents);
    type.Field("deathEvents", &M::deathEvents);
    type.Field("attackEvents", &M::attackEvents);
    type.Field("skill01Events", &M::skill01Events);
    type.Field("skill02Events", &M::skill02Events);
    type.Field("skill03Events", &M::skill03Events);
    type.Field("skill04Events", &M::skill04Events);
    type.Field("idleSequence", &M::idleSequence);
    type.Field("moveSequence", &M::moveSequence);
    type.Field("victorySequence", &M::victorySequence);
    type.Field("deathSequence", &M::deathSequence);
    type.Field("attackSequence", &M::attackSequence);
    type.Field("skill01Sequence", &M::skill01Sequence);
    type.Field("skill02Sequence", &M::skill02Sequence);
    type.Field("skill03Sequence", &M::skill03Sequence);
    type.Field("skill04Sequence", &M::skill04Sequence);
    type.Field("linkSettings", &M::linkSettings);
    type.Field("activationSettings", &M::activationSettings);
}

}  // namespace Project::BattleModule

// Model templates carry these; registering here links them wherever models are used.
