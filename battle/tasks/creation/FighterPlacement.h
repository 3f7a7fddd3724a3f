#pragma once

#include <glm/vec3.hpp>

#include "battle/core/SharedFighter.h"
#include "platform/behavior/SharedVariables.h"
#include "platform/core/TypeBuilder.h"

namespace Project::BattleModule {
class FighterView;
class SharedData;
}  // namespace Project::BattleModule

namespace Project::BattleModule::BehaviourTasks {

// Puts a new fighter's view at position, moves its push body there and re-tags its position
// cell (off the grid the fighter goes to the low corner of cell 20).
void PlaceNewFighter(const SharedData& shared, int fighter, FighterView& view, const glm::vec3& position);

// Places at position + offset turned by Euler angles (degrees, about z, then x, then y); with
// setRotation the view also takes the angles.
void PlaceAtAngles(const SharedData& shared, int fighter, FighterView& view, const glm::vec3& position,
                   const glm::vec3& eulerAngles, const glm::vec3& offset, bool setRotation);

// Hands a created entity to the tree: an unbound store is left alone; clearBeforeStore
// empties its set first.
void StoreCreated(const SharedFighter& store, bool clearBeforeStore, int created);

// The datum of a summon or emit given in the tree: base position and Euler angles (degrees),
// which turn the offset and, with setRotation, the new view.
struct PositionDatum {
    bt::SharedVector3 datumPosition;
    bt::SharedVector3 datumEulerAngles;

    static constexpr const char* kName = "WithPositionWith";
    static constexpr bool kNeedsFighter = false;
    [[nodiscard]] static int DatumFighter() { return -1; }
    void Place(const SharedData& shared, int datum, int fighter, FighterView& view, const glm::vec3& offset,
               bool setRotation) const;
    template <class T>
    static void Reflect(engine::TypeBuilder<T>& type) {
        type.template Field<bt::SharedVector3>("datumPosition", &PositionDatum::datumPosition);
        type.template Field<bt::SharedVector3>("datumEulerAngles", &PositionDatum::datumEulerAngles);
    }
};

// The datum of a summon or emit given as a fighter: its position, and its view's facing for
// the offset (with includeDatumRotation) and for the new view (with setRotation).
struct TargetDatum {
    SharedFighter datumTarget;
    bool includeDatumRotation = false;

    static constexpr const char* kName = "WithTargetWith";
    // The caller places only while the datum fighter is live.
    static constexpr bool kNeedsFighter = true;
    [[nodiscard]] int DatumFighter() const { return datumTarget.Value()->Single(); }
    // datum: a live fighter with a view.
    void Place(const SharedData& shared, int datum, int fighter, FighterView& view, const glm::vec3& offset,
               bool setRotation) const;
    template <class T>
    static void Reflect(engine::TypeBuilder<T>& type) {
        type.template Field<SharedFighter>("datumTarget", &TargetDatum::datumTarget);
        type.template Field<bool>("includeDatumRotation", &TargetDatum::includeDatumRotation);
    }
};

}  // namespace Project::BattleModule::BehaviourTasks
