/*
 * Behaviour-tree actions that read or change the buff state of fighters held in component pools.
 * Each update finishes in one call and answers Success, so a missing fighter, component or list
 * just ends the work and does not fail the branch. Lookups read the pools directly, whereas
 * removals and storage writes only leave a flag or a request entity behind, so their effect is not
 * visible when the action returns. Pools are touched only after bound() has passed. Each Reflect
 * gives the builder the type's name and its fields.
 */
#include "battle/tasks/buffs/BuffStateTasks.h"

#include "battle/core/ContainerPools.h"

namespace Project::BattleModule::BehaviourTasks {

bt::TaskStatus GetBuffMarkSourcer::OnUpdateInherit() {
    if (storeSourcer.IsNone()) return bt::TaskStatus::Success;
    FighterSet& sourcers = storeSourcer.Value()->Multiple();
    // Cleared before the remaining checks, so each early exit below leaves an empty set and not
    // the sourcers of an earlier run.
    sourcers.Clear();
    if (!bound()) return bt::TaskStatus::Success;
    const int fighter = target.Value()->Single();
    // The marked entity must be a character here, while RemoveBuffMarkAction accepts any live
    // fighter.
    if (!IsEntityCharacterAndAlive(fighter) || !pool<BuffMark>().Has(fighter)) return bt::TaskStatus::Success;
    const IntList* list = pool<BuffMark>().Get(fighter).list;
    if (list == nullptr) return bt::TaskStatus::Success;
    const auto& headers = pool<BuffDataHeader>();
    const auto& data = pool<BuffMarkData>();
    for (const int buff : *list) {
        // Both components are needed: the header tells who applied the buff, the data holds the
        // bits to check. A listed buff lacking either one is skipped.
        if (!headers.Has(buff) || !data.Has(buff)) continue;
        const int sourcer = headers.Get(buff).sourcer;
        // The sourcer is checked as well as the holder, so a mark that outlives the character who
        // applied it adds nobody.
        if (IsEntityCharacterAndAlive(sourcer) && MatchesMarkCheck(checkOption, markValue, data.Get(buff).value))
            sourcers.Add(sourcer);  // a sourcer already there keeps its place
    }
    return bt::TaskStatus::Success;
}

// The strings are the names the builder receives, separate from the C++ identifiers. Renaming a
// member leaves its reflected name alone unless the string is changed too.
void GetBuffMarkSourcer::Reflect(engine::TypeBuilder<GetBuffMarkSourcer>& type) {
    type.Name(std::string(kTaskNamespace) + "GetBuffMarkSourcer").Base<BaseAction>();
    type.Field("target", &GetBuffMarkSourcer::target);
    type.Field("markValue", &GetBuffMarkSourcer::markValue);
    type.Field("checkOption", &GetBuffMarkSourcer::checkOption);
    type.Field("storeSourcer", &GetBuffMarkSourcer::storeSourcer);
}

bt::TaskStatus RemoveBuffMarkAction::OnUpdateInherit() {
    if (!bound()) return bt::TaskStatus::Success;
    const auto& marks = pool<BuffMark>();
    const auto& headers = pool<BuffDataHeader>();
    const auto& data = pool<BuffMarkData>();
    auto& flags = pool<RemoveBuffFlag>();
    // Works through the whole set, and a member that fails a check is passed over without stopping
    // the others.
    target.Value()->Multiple().ForEach([&](int member) {
        if (!IsEntityFighterAndAlive(member) || !marks.Has(member)) return;
        const IntList* list = marks.Get(member).list;
        if (list == nullptr) return;
        for (const int buff : *list) {
            const std::string& name = uniqueName.Value();
            // The name decides which test applies. With uniqueName "burn_7" only a buff whose
            // header holds exactly that text matches, so "burn_70" stays, and the mark bits are
            // not looked at. With an empty name the header is not needed, but the buff must have
            // mark data.
            const bool matches = name.empty()
                                     ? data.Has(buff) && MatchesMarkCheck(checkOption, markValue, data.Get(buff).value)
                                     : headers.Has(buff) && headers.Get(buff).uniqueName == name;
            // A buff may already carry the flag, for instance from another removal action, so it
            // is added only once. The mark list itself is left unchanged, which keeps the loop
            // over it valid.
            if (matches && !flags.Has(buff)) flags.Add(buff);
        }
    });
    return bt::TaskStatus::Success;
}

void RemoveBuffMarkAction::Reflect(engine::TypeBuilder<RemoveBuffMarkAction>& type) {
    type.Name(std::string(kTaskNamespace) + "RemoveBuffMarkAction").Base<BaseAction>();
    type.Field("target", &RemoveBuffMarkAction::target);
    type.Field("uniqueName", &RemoveBuffMarkAction::uniqueName);
    type.Field("markValue", &RemoveBuffMarkAction::markValue);
    type.Field("checkOption", &RemoveBuffMarkAction::checkOption);
}

bt::TaskStatus WriteBuffDataStorageAction::OnUpdateInherit() {
    if (!bound() || dataName.Value().empty()) return bt::TaskStatus::Success;
    auto& requests = pool<WriteBuffDataStorage>();
    target.Value()->Multiple().ForEach([&](int member) {
        // Each request sits on a new entity of its own, so several writes for the same fighter can
        // wait side by side without overwriting one another.
        WriteBuffDataStorage& request = requests.Add(ecs().NewEntity());
        request.targetEntity = member;
        request.dataName = dataName.Value();
        // Values are copied along with their write switches even when a switch is off; the request
        // carries both, and the switch marks whether the value is meant to be written.
        request.writeDuration = writeDuration.Value();
        request.duration = duration.Value();
        request.writeInt = writeInt.Value();
        request.dataInt = dataInt.Value();
        request.writeFloat = writeFloat.Value();
        request.dataFloat = dataFloat.Value();
        request.writeFighter = writeFighter.Value();
        // Each request owns its list; the storage takes it over or the request's removal returns it.
        IntList* fighters = IntListPool::Allocate();
        // The set is copied anew for each target: three targets and two data fighters give three
        // lists of two. When dataFighter is none the request still gets a list, an empty one, not
        // null.
        if (!dataFighter.IsNone()) dataFighter.Value()->Multiple().ForEach([fighters](int f) { fighters->push_back(f); });
        request.dataFighter = fighters;
    });
    return bt::TaskStatus::Success;
}

void WriteBuffDataStorageAction::Reflect(engine::TypeBuilder<WriteBuffDataStorageAction>& type) {
    type.Name(std::string(kTaskNamespace) + "WriteBuffDataStorageAction").Base<BaseAction>();
    type.Field("target", &WriteBuffDataStorageAction::target);
    type.Field("dataName", &WriteBuffDataStorageAction::dataName);
    type.Field("writeDuration", &WriteBuffDataStorageAction::writeDuration);
    type.Field("duration", &WriteBuffDataStorageAction::duration);
    type.Field("writeInt", &WriteBuffDataStorageAction::writeInt);
    type.Field("dataInt", &WriteBuffDataStorageAction::dataInt);
    type.Field("writeFloat", &WriteBuffDataStorageAction::writeFloat);
    type.Field("dataFloat", &WriteBuffDataStorageAction::dataFloat);
    type.Field("writeFighter", &WriteBuffDataStorageAction::writeFighter);
    type.Field("dataFighter", &WriteBuffDataStorageAction::dataFighter);
}

// Looks the record up in two steps: the fighter's storage maps the name to a content entity, and
// that entity must hold the content component. Any gap on the way gives -1, so a caller that gets
// another value may read the content without further checks.
int ReadBuffDataStorageAction::FindRecord() const {
    if (!bound()) return -1;
    const int fighter = target.Value()->Single();
    const std::string& name = dataName.Value();
    const auto& storages = pool<BuffDataStorage>();
    if (!IsEntityFighterAndAlive(fighter) || name.empty() || !storages.Has(fighter)) return -1;
    const StringIntDictionary* records = storages.Get(fighter).storages;
    const int* content = records != nullptr ? records->get(name) : nullptr;
    return content != nullptr && pool<BuffDataStorageContent>().Has(*content) ? *content : -1;
}

bt::TaskStatus ReadBuffDataStorageAction::OnUpdateInherit() {
    // The lookup runs before anything is stored, so it still sees the original target and name
    // even if a store variable shares one of them.
    const int record = FindRecord();
    const bool found = record != -1;
    const auto store = [](auto& field, const auto& value) {
        if (!field.IsNone()) field.SetValue(value);
    };
    FighterSet* fighters = storeFighterData.IsNone() ? nullptr : &storeFighterData.Value()->Multiple();
    // Fighters have no default value: a missing record, or one with a null fighter list, leaves
    // this set empty.
    if (fighters != nullptr) fighters->Clear();
    if (found) {
        const BuffDataStorageContent& content = pool<BuffDataStorageContent>().Get(record);
        store(storeDuration, content.duration);
        store(storeIntData, content.intData);
        store(storeFloatData, content.floatData);
        if (fighters != nullptr && content.fighterData != nullptr)
            for (const int f : *content.fighterData) fighters->Add(f);
    } else {
        store(storeDuration, defaultDuration.Value());
        store(storeIntData, defaultIntData.Value());
        store(storeFloatData, defaultFloatData.Value());
    }
    // Tells a stored value from a default. If the record holds 0 and the default is also 0,
    // storeIntData is the same in both cases and only this flag differs.
    store(storeExist, found);
    return bt::TaskStatus::Success;
}

void ReadBuffDataStorageAction::Reflect(engine::TypeBuilder<ReadBuffDataStorageAction>& type) {
    type.Name(std::string(kTaskNamespace) + "ReadBuffDataStorageAction").Base<BaseAction>();
    type.Field("target", &ReadBuffDataStorageAction::target);
    type.Field("dataName", &ReadBuffDataStorageAction::dataName);
    type.Field("storeExist", &ReadBuffDataStorageAction::storeExist);
    type.Field("storeDuration", &ReadBuffDataStorageAction::storeDuration);
    type.Field("defaultDuration", &ReadBuffDataStorageAction::defaultDuration);
    type.Field("storeIntData", &ReadBuffDataStorageAction::storeIntData);
    type.Field("defaultIntData", &ReadBuffDataStorageAction::defaultIntData);
    type.Field("storeFloatData", &ReadBuffDataStorageAction::storeFloatData);
    type.Field("defaultFloatData", &ReadBuffDataStorageAction::defaultFloatData);
    type.Field("storeFighterData", &ReadBuffDataStorageAction::storeFighterData);
}

bt::TaskStatus CombineEntityUniqueName::OnUpdateInherit() {
    // Original "burn" on entity 42 gives "burn_42". No pool is used, so there is no bound() check,
    // and before set-up the result is "burn_-1".
    if (!storeString.IsNone()) storeString.SetValue(original.Value() + "_" + std::to_string(entity));
    return bt::TaskStatus::Success;
}

void CombineEntityUniqueName::Reflect(engine::TypeBuilder<CombineEntityUniqueName>& type) {
    type.Name(std::string(kTaskNamespace) + "CombineEntityUniqueName").Base<BaseAction>();
    type.Field("original", &CombineEntityUniqueName::original);
    type.Field("storeString", &CombineEntityUniqueName::storeString);
}

}  // namespace Project::BattleModule::BehaviourTasks
