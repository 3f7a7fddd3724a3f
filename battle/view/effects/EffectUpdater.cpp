/*
 * Advances the registered effects once a frame: it places their moving parts, stretches lines
 * between two points and ends effects whose time is up. LateUpdate compacts the slots, runs
 * updateEffect on each remaining effect, then stops those gathered in _closed and _removes.
 * Effects keeps the order and index_ maps an effect's life object to its slot, so the two must
 * change together. Stops wait until the walk is over because they can take entries out of the set.
 */
#include "battle/view/effects/EffectUpdater.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Clamp01.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"

namespace Project::BattleModule {
namespace {

// Vectors this close count as equal.
constexpr float kEqualSquared = 9.9999994e-11f;
// Shorter vectors normalize to zero.
constexpr float kNormalizeLength = 1e-5f;

bool Same(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = a - b;
    // Comparing squared lengths saves a square root; the limit corresponds to a distance of about
    // 0.00001.
    return glm::dot(d, d) < kEqualSquared;
}

glm::vec3 Normalized(const glm::vec3& v) {
    const float length = glm::length(v);
    return length > kNormalizeLength ? v / length : glm::vec3(0.0f);
}

// The shortest rotation turning direction `from` into direction `to` (identity for a zero
// vector).
glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to) {
    const glm::vec3 a = Normalized(from);
    const glm::vec3 b = Normalized(to);
    if (a == glm::vec3(0.0f) || b == glm::vec3(0.0f)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos would give
    // NaN.
    const float d = std::clamp(glm::dot(a, b), -1.0f, 1.0f);
    // Nearly parallel directions have a cross product close to zero, which could not be normalized
    // into an axis.
    if (d > 1.0f - 1e-6f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    if (d < -1.0f + 1e-6f) {
        // For opposite directions any axis perpendicular to `a` will do. If `a` is (1, 0, 0), the
        // cross product with X is zero, so the Y axis is used and gives (0, 0, -1).
        glm::vec3 axis = glm::cross(glm::vec3(1.0f, 0.0f, 0.0f), a);
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), a);
        return glm::angleAxis(3.14159265358979f, glm::normalize(axis));
    }
    return glm::angleAxis(std::acos(d), glm::normalize(glm::cross(a, b)));
}

engine::Ref<EffectManager::EffectUpdater>& Current() {
    static engine::Ref<EffectManager::EffectUpdater> current;
    return current;
}

}  // namespace

EffectManager::EffectUpdater::EffectUpdater() {
    Effects.reserve(kInitialRoom);
    index_.reserve(kInitialRoom);
    _removes.reserve(kInitialRoom);
    _closed.reserve(kInitialRoom);
}

EffectManager::EffectUpdater* EffectManager::EffectUpdater::Existing() {
    // The remembered updater is used only while active and enabled; otherwise the scene is
    // searched again, and the result may be null.
    if (EffectUpdater* known = Current().get(); known && known->isActiveAndEnabled()) return known;
    Current() = engine::Object::FindObjectOfType<EffectUpdater>();
    return Current().get();
}

void EffectManager::EffectUpdater::Add(EffectModule* effect) {
    if (!effect || index_.count(effect->life().get())) return;
    index_.emplace(effect->life().get(), Effects.size());
    Effects.emplace_back(effect);
}

void EffectManager::EffectUpdater::Remove(EffectModule* effect) {
    if (!effect) return;
    const auto it = index_.find(effect->life().get());
    if (it == index_.end()) return;
    // The slot is emptied, not erased, so the positions in index_ stay right and a running
    // LateUpdate walk does not shift. Compact closes the gap later.
    Effects[it->second] = nullptr;
    index_.erase(it);
}

bool EffectManager::EffectUpdater::Contains(const EffectModule* effect) const {
    return effect && index_.count(effect->life().get()) != 0;
}

void EffectManager::EffectUpdater::Compact() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < Effects.size(); ++i) {
        // The identity is read before the slot is moved, and it can still be there when get() is
        // null, which lets the index entry of a destroyed effect be erased.
        const engine::ObjectLife* id = Effects[i].identity();
        EffectModule* effect = Effects[i].get();
        // An inactive effect is dropped as well and has to be added again to be updated.
        if (!effect || !effect->gameObject()->activeInHierarchy()) {
            if (id) index_.erase(id);  // removed slots have no identity left
            continue;
        }
        // Survivors slide down in order: with slots A, empty, C, the effect C moves from 2 to 1,
        // its index entry follows, and the size becomes 2.
        if (kept != i) {
            Effects[kept] = std::move(Effects[i]);
            index_[id] = kept;
        }
        ++kept;
    }
    Effects.resize(kept);
}

void EffectManager::EffectUpdater::LateUpdate() {
    Compact();
    for (std::size_t i = 0; i < Effects.size(); ++i) {
        EffectModule* effect = Effects[i].get();
        // A slot can be emptied during this same walk by an effect updated earlier.
        if (!effect) continue;
        updateEffect(*effect);
        const float lifeTime = effect->LifeTime();
        // A lifetime of -1 means no limit. The test is strict and sees the time already advanced
        // by updateEffect: with a lifetime of 2, a position of exactly 2 keeps running.
        if (lifeTime != -1.0f && effect->timePosition > lifeTime) _closed.emplace_back(effect);
    }
    // Stopping takes effects back, which removes them from the set.
    for (const auto& ref : _closed)
        if (EffectModule* effect = ref.get()) effect->HardStopEffect();
    _closed.clear();
    for (const auto& ref : _removes)
        if (EffectModule* effect = ref.get()) effect->Stop();
    _removes.clear();
}

glm::vec3 EffectManager::EffectUpdater::getMasterPosition(const EffectModule& effect) {
    const engine::Transform* master = effect.master.get();
    // Without a living master transform the stored fixed position is used, so the effect still has
    // a start point.
    return master ? master->position() : effect.fromPosition;
}

glm::vec3 EffectManager::EffectUpdater::getTargetPosition(const EffectModule& effect) {
    const engine::Transform* target = effect.target.get();
    return target ? target->position() : effect.destPosition;
}

void EffectManager::EffectUpdater::updateFollow(engine::Transform* target, const engine::Transform* master,
                                                 const glm::vec3& offset) {
    if (!target || !master) return;
    // The offset is added along world axes and does not turn with the master: a master at (1, 0,
    // 0) with offset (0, 2, 0) gives (1, 2, 0) whatever its rotation.
    target->SetPosition(master->position() + offset);
    target->SetRotation(master->rotation());
}

void EffectManager::EffectUpdater::updateControllable(const EffectModule::Controllable& c) {
    // Following wins when both flags are set; a part with neither flag is left where it is.
    if (c.isFollowed) {
        if (const EffectModule* effect = c.effect.get()) updateFollow(c.controlTarget.get(), effect->master.get(), effect->offset);
    } else if (c.isDirectional) {
        updateDirectional(c);
    }
}

void EffectManager::EffectUpdater::updateDirectional(const EffectModule::Controllable& c) {
    engine::Transform* part = c.controlTarget.get();
    EffectModule* effect = c.effect.get();
    if (!part || !effect) return;
    const float span = c.impactTime - c.emitTime;
    // Equal emit and impact times leave no flight and would divide by zero below, so the effect is
    // queued to stop.
    if (span == 0.0f) {
        _removes.emplace_back(effect);
        return;
    }
    const float elapsed = effect->timePosition - c.emitTime;
    if (!(elapsed / span < 1.0f)) {  // arrived
        _removes.emplace_back(effect);
        return;
    }
    const glm::vec3 from = getMasterPosition(*effect);
    glm::vec3 destination = getTargetPosition(*effect) + effect->offset;
    // The goal is pulled back towards the start by effectDistance: from (0, 0, 0) to (10, 0, 0)
    // with distance 2, the part heads for (8, 0, 0).
    if (!Same(from, destination)) destination += Normalized(from - destination) * c.effectDistance;
    // Both ends are read anew each frame, so the path follows moving transforms. Emit 1, impact 3
    // and time 2 give 1 / 2, the midpoint; before the emit time the clamp holds the part at the
    // start.
    const glm::vec3 at = span <= 0.0f || elapsed >= span ? destination : from + (destination - from) * engine::Clamp01(elapsed / span);
    part->SetPosition(at);
    part->LookAt(destination, glm::vec3(0.0f, 1.0f, 0.0f));
}

bool EffectManager::EffectUpdater::updateLine(EffectModule& effect, const EffectModule::Controllable& first) {
    engine::Transform* part = first.controlTarget.get();
    if (!part) return false;
    if (!effect.master && Same(effect.fromPosition, effect.destPosition) && Same(effect.fromPosition, glm::vec3(0.0f)))
        return false;
    part->SetLocalEulerAngles(glm::vec3(0.0f));
    // Equal times count as fully extended, which also avoids dividing by zero. Emit 0.2, impact
    // 0.6 and time 0.4 give 0.5.
    const float progress =
        first.impactTime == first.emitTime ? 1.0f : engine::Clamp01((effect.timePosition - first.emitTime) / (first.impactTime - first.emitTime));
    const glm::vec3 from = getMasterPosition(effect);
    glm::vec3 reach = getTargetPosition(effect) - from;
    const float length = glm::length(reach);
    // The line ends effectDistance short of the target: length 10 and distance 3 leave a reach of
    // 7, so progress 0.5 draws 3.5. A distance not below the length leaves the reach whole.
    if (first.effectDistance < length)
        reach = (length > kNormalizeLength ? reach / length : glm::vec3(0.0f)) * (length - first.effectDistance);
    updateLinePositions(effect, from + effect.offset + reach * progress);
    return true;
}

void EffectManager::EffectUpdater::updateLinePositions(EffectModule& effect, const glm::vec3& destination) {
    fx::LineRenderer* line = effect.mainLineRenderer.get();
    const std::vector<glm::vec3>& points = effect.lineOriginalPositions;
    if (!line || points.empty()) return;
    const glm::vec3 first = points.front();
    const glm::vec3 along = points.back() - first;
    const float f = glm::length(along);
    const glm::vec3 span = (destination + effect.lineEndOffset) - (getMasterPosition(effect) + effect.lineStartOffset);
    const glm::quat rotation = FromToRotation(along, span);
    // Points (0, 0, 0), (0, 0, 2), (0, 0, 4) and a span of (8, 0, 0) give scale 2; without
    // offsets, the middle point turns to (2, 0, 0) and lands on (4, 0, 0).
    const float scale = f > 0.0f ? glm::length(span) / f : 0.0f;
    const int count = std::min(line->positionCount(), static_cast<int>(points.size()));
    for (int i = 0; i < count; ++i) {
        const glm::vec3 p = points[static_cast<std::size_t>(i)];
        // Where the point lies along the authored line: 0 at its start, 1 at its end (a line of
        // no length has every point at its start).
        const float k = f > 0.0f ? glm::dot(along, p - first) / f / f : 0.0f;
        // The offsets blend along the line: the first point takes the whole start offset, the last
        // the whole end offset, and one at k = 0.5 half of each.
        const glm::vec3 r = rotation * (p + effect.lineStartOffset * (1.0f - k) + effect.lineEndOffset * k);
        line->SetPosition(i, glm::length(r) <= kNormalizeLength ? glm::vec3(0.0f) : r * scale);
    }
}

void EffectManager::EffectUpdater::updateEffect(EffectModule& effect) {
    const bool allow = effect.allowUpdateControllable();
    const auto& parts = effect.controllableDatas;
    switch (effect.effectMain) {
        case EffectMain::SequenceDirector:
            if (allow)
                for (const auto& c : parts) updateControllable(c);
            break;
        case EffectMain::ParticleSystem:
        case EffectMain::None:
            // Only the first part is moved for these kinds, while a sequence moves all of its
            // parts.
            if (allow && !parts.empty()) updateControllable(parts.front());
            break;
        case EffectMain::LineRenderer:
            if (allow) {
                updateFollow(effect._transform(), effect.master.get(), effect.offset);
                // When updateLine declines, the early return also skips the trails, the camera and
                // the clock, so the effect's time stands still for this frame.
                if (!parts.empty() && parts.front().isDirectional && !updateLine(effect, parts.front())) return;
            }
            break;
        case EffectMain::MultiEffect:
            if (allow) updateFollow(effect._transform(), effect.master.get(), effect.offset);
            // Children are updated even when this effect may not move its parts, since each child
            // checks its own permission and advances its own time.
            for (const auto& ref : effect.multiEffects)
                if (EffectModule* child = ref.get()) updateEffect(*child);
            break;
        default: break;
    }
    effect.UpdateTrailRenderers();
    effect.UpdateCameraFunction();
    // Time moves last, so the parts above were placed with the value from before this frame: a
    // 0.02 s frame at speed 1.5 adds 0.03.
    effect.timePosition += engine::Time::deltaTime() * effect.currentPlaySpeed();
}

void EffectManager::EffectUpdater::Reflect(engine::TypeBuilder<EffectUpdater>& type) {
    type.Name("Project.BattleModule.EffectManager+EffectUpdater");
}

}  // namespace Project::BattleModule
