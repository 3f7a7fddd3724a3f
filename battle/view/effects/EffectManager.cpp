#include "battle/view/effects/EffectManager.h"

#include "battle/view/effects/EffectModule.h"
#include "battle/view/effects/EffectPoolManager.h"
#include "battle/view/effects/EffectUpdater.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransformUtility.h"

namespace Project::BattleModule {
namespace {

constexpr int kPrewarmBatch = 20;
constexpr const char* kUpdaterObjectName = "EffectManager.EffectUpdater";

// Moves every idle, then every playing copy of a set under `root`, keeping world placement.
void MoveCopies(EffectManager::EffectPoolManager& set, engine::Transform* root) {
    for (auto& [name, stack] : set.pools)
        for (const auto& ref : stack)
            if (EffectModule* copy = ref.get()) copy->transform()->SetParent(root, true);
    for (EffectModule* copy : set.Playing()) copy->transform()->SetParent(root, true);
}

}  // namespace

EffectManager::EffectManager()
    : worldEffectPool_(std::make_shared<EffectPoolManager>(this)), uiEffectPool_(std::make_shared<EffectPoolManager>(this)) {}

EffectManager::~EffectManager() = default;

EffectManager& EffectManager::Inject(const EnvironmentData& environmentData) {
    effectEnvironmentData_ = environmentData;
    const engine::Ref<engine::Transform>& world = environmentData.effectWorldRootTransform;
    if ((!currentWorldEffectRootTransform_ && world) || !(world == currentWorldEffectRootTransform_)) {
        currentWorldEffectRootTransform_ = world;
        MoveCopies(*worldEffectPool_, world.get());
    }
    const engine::Ref<ui::RectTransform>& uiRoot = environmentData.effectUIRootTransform;
    if ((!currentUIEffectRootTransform_ && uiRoot) || !(uiRoot == currentUIEffectRootTransform_)) {
        currentUIEffectRootTransform_ = uiRoot;
        const ui::Canvas* canvas = uiRoot ? ui::Canvas::FindInParents(uiRoot->transform(), true) : nullptr;
        effectUICanvasTransform_ = canvas ? canvas->rectTransform() : nullptr;
        MoveCopies(*uiEffectPool_, uiRoot ? uiRoot->transform() : nullptr);
    }
    return *this;
}

void EffectManager::AddWorldEffectTemplate(const std::string& name, EffectModule* effectTemplate) {
    worldEffectPool_->AddTemplate(name, effectTemplate);
}

void EffectManager::AddUIEffectTemplate(const std::string& name, EffectModule* effectTemplate) {
    if (effectTemplate && ui::RectTransform::Of(effectTemplate->transform())) uiEffectPool_->AddTemplate(name, effectTemplate);
}

void EffectManager::PrewarmWorldEffectPool(const std::string& name, int count, int max) {
    worldEffectPool_->PrewarmPool(name, count, max, currentWorldEffectRootTransform());
}

void EffectManager::PrewarmUIEffectPool(const std::string& name, int count, int max) {
    ui::RectTransform* root = currentUIEffectRootTransform();
    uiEffectPool_->PrewarmPool(name, count, max, root ? root->transform() : nullptr);
}

engine::Task<void> EffectManager::PrewarmWorldEffectPoolAsync(const std::string& name, int count, int max) {
    return worldEffectPool_->PrewarmPoolAsync(name, count, max, currentWorldEffectRootTransform(), kPrewarmBatch);
}

std::vector<std::string> EffectManager::GetAllWroldEffectTemplateKeys() const { return worldEffectPool_->GetAllTemplateKeys(); }

void EffectManager::RemoveEffectTemplate(const std::string& name) {
    worldEffectPool_->tryRemoveEffectTemplate(name);
    uiEffectPool_->tryRemoveEffectTemplate(name);
}

void EffectManager::RemoveEffectTemplate(const std::vector<std::string>& names) {
    for (const std::string& name : names) RemoveEffectTemplate(name);
}

void EffectManager::DisposeAllEffects() {
    worldEffectPool_->dispose();
    uiEffectPool_->dispose();
}

std::string EffectManager::RegisterByName(EffectModule* effectTemplate) {
    if (!effectTemplate) return {};
    const std::string name = effectTemplate->gameObject()->name();
    worldEffectPool_->AddTemplate(name, effectTemplate);  // a known name keeps its template
    return name;
}

EffectModule* EffectManager::PlayWorldEffect(EffectModule* effectTemplate, engine::Transform* master, engine::Transform* target,
                                             const glm::vec3& offset, render::Camera* lookingCamera) {
    if (!effectTemplate) return nullptr;
    return PlayWorldEffect(RegisterByName(effectTemplate), master, target, offset, lookingCamera);
}

EffectModule* EffectManager::PlayWorldEffect(const std::string& effectName, engine::Transform* master, engine::Transform* target,
                                             const glm::vec3& offset, render::Camera* lookingCamera) {
    return playWorldEffect(effectName, master, glm::vec3(0.0f), target, glm::vec3(0.0f), offset, lookingCamera);
}

EffectModule* EffectManager::PlayWorldEffect(EffectModule* effectTemplate, const glm::vec3& masterPosition,
                                             const glm::vec3& targetPosition, const glm::vec3& offset,
                                             render::Camera* lookingCamera) {
    if (!effectTemplate) return nullptr;
    return playWorldEffect(RegisterByName(effectTemplate), nullptr, masterPosition, nullptr, targetPosition, offset,
                           lookingCamera);
}

EffectModule* EffectManager::PlayWorldEffect(const std::string& effectName, engine::Transform* master, engine::Transform* target,
                                             render::Camera* lookingCamera) {
    return playWorldEffect(effectName, master, glm::vec3(0.0f), target, glm::vec3(0.0f), glm::vec3(0.0f), lookingCamera);
}

EffectModule* EffectManager::playWorldEffect(const std::string& effectName, engine::Transform* master,
                                             const glm::vec3& masterPosition, engine::Transform* target,
                                             const glm::vec3& targetPosition, const glm::vec3& offset,
                                             render::Camera* lookingCamera) {
    if (!worldEffectPool_->templates.contains(effectName)) return nullptr;
    EffectModule* copy = worldEffectPool_->requireEffect(effectName, currentWorldEffectRootTransform());
    if (!copy) return nullptr;
    setEffect(*copy, master, masterPosition, target, targetPosition, offset);
    copy->gameObject()->SetActive(true);
    copy->worldCamera = lookingCamera;
    copy->globalPlaySpeed(globalSpeed_);
    copy->SetPlaySpeed(globalSpeed_ * copy->selfPlaySpeed());
    copy->PlayEffect();
    effectUpdater()->Add(copy);
    return copy;
}

void EffectManager::setEffect(EffectModule& effect, engine::Transform* master, const glm::vec3& fromPosition,
                              engine::Transform* target, const glm::vec3& destPosition, const glm::vec3& offset) {
    effect.master = master;
    effect.fromPosition = fromPosition;
    effect.target = target;
    effect.offset = offset;
    effect.destPosition = destPosition;
    engine::Transform* t = effect._transform();
    t->SetPosition(master ? master->position() : fromPosition);
    t->SetRotation(master ? master->rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    effect.timePosition = 0.0f;
    if (target) t->LookAt(target);
    if (effect.effectMain == EffectMain::MultiEffect)
        for (const auto& ref : effect.multiEffects)
            if (EffectModule* child = ref.get()) setEffect(*child, master, fromPosition, target, destPosition, offset);
}

EffectModule* EffectManager::PlayUIEffect(const std::string& effectName, const glm::vec3& worldPosition,
                                          render::Camera* worldCamera, render::Camera* worldUICamera) {
    if (!uiEffectPool_->templates.contains(effectName)) return nullptr;
    ui::RectTransform* root = currentUIEffectRootTransform();
    EffectModule* copy = uiEffectPool_->requireEffect(effectName, root ? root->transform() : nullptr);
    if (!copy) return nullptr;
    setUIEffect(*copy, worldPosition, worldCamera, worldUICamera);
    copy->gameObject()->SetActive(true);
    copy->globalPlaySpeed(globalSpeed_);
    copy->SetPlaySpeed(globalSpeed_ * copy->selfPlaySpeed());
    copy->PlayEffect();
    return copy;
}

void EffectManager::setUIEffect(EffectModule& effect, const glm::vec3& position, render::Camera* worldCamera,
                                render::Camera* worldUICamera) {
    effect.master = nullptr;
    effect.target = nullptr;
    engine::Transform* t = effect._transform();
    ui::RectTransform* rect = ui::RectTransform::Of(t);
    ui::RectTransform* parent = ui::RectTransform::Of(t->parent());
    if (!worldCamera || !worldUICamera || !rect || !parent) {
        t->SetPosition(position);
    } else {
        const glm::vec2 screen = ui::RectTransformUtility::WorldToScreenPoint(worldCamera, position);
        glm::vec2 local(0.0f);  // a point the conversion cannot reach lands on the parent's origin
        ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(*parent, screen, worldUICamera, local);
        rect->SetAnchoredPosition(local);
    }
    effect.timePosition = 0.0f;
    if (effect.effectMain == EffectMain::MultiEffect)
        for (const auto& ref : effect.multiEffects)
            if (EffectModule* child = ref.get()) setUIEffect(*child, position, worldCamera, worldUICamera);
}

EffectModule* EffectManager::GetEffectInUsing(int32_t effectHash) const {
    for (const EffectPoolManager* set : {worldEffectPool_.get(), uiEffectPool_.get()}) {
        const auto it = set->usingLookups.find(effectHash);
        if (it != set->usingLookups.end())
            if (EffectModule* effect = it->second.get()) return effect;
    }
    return nullptr;
}

void EffectManager::ClearWorldEffect() {
    for (EffectPoolManager* set : {worldEffectPool_.get(), uiEffectPool_.get()})
        for (EffectModule* effect : set->Playing()) set->release(effect);
}

void EffectManager::ClearUIEffect() {
    for (EffectModule* effect : uiEffectPool_->Playing()) effect->HardStopEffect();
}

void EffectManager::SetGlobalSpeed(float speed) {
    globalSpeed_ = speed;
    for (EffectPoolManager* set : {worldEffectPool_.get(), uiEffectPool_.get()})
        for (EffectModule* effect : set->Playing()) {
            effect->globalPlaySpeed(speed);
            effect->SetPlaySpeed(speed * effect->selfPlaySpeed());
        }
}

EffectManager::EffectUpdater* EffectManager::effectUpdater() {
    if (EffectUpdater* cached = _effectUpdater.get()) return cached;
    EffectUpdater* updater = engine::Object::FindObjectOfType<EffectUpdater>();
    if (!updater) {
        engine::GameObject* holder = engine::GameObject::Create(kUpdaterObjectName);
        engine::Object::DontDestroyOnLoad(holder);
        updater = holder->AddComponent<EffectUpdater>();
    }
    _effectUpdater = updater;
    return updater;
}

}  // namespace Project::BattleModule
