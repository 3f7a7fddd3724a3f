/*
 * Runs scripts, chosen by type name, as behaviour tree tasks. Both tasks create their script when
 * they are bound and keep it, so script fields last from one run of the task to the next.
 * ExecuteScriptAction forwards its hooks and returns the script's own status.
 * ExecuteScriptIntervene gathers intervene records at the start, shows them to the script one by
 * one in a single update and releases them at the end. If no script could be made, the hooks do
 * nothing and the update gives Failure.
 */
#include "battle/tasks/scripts/ScriptTasks.h"

#include <cstddef>
#include <exception>
#include <typeindex>

#include "foundation/hotfix/HotfixHelper.h"
#include "platform/core/Debug.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/TypeRegistry.h"

namespace Project::BattleModule::BehaviourTasks {
namespace {

// A new script of Base named typeName within Base's namespace, from the hot-update module
// when it has the type, else from the built-in code, injected with the task's tree, battle
// and fighter. Null, with the error logged, when there is no such type, it cannot be made,
// or it is no Base.
template <class Base>
std::shared_ptr<Base> CreateScript(const std::string& typeName, const bt::Task& task, engine::Object* battleWorld,
                                   int entity) {
    const engine::TypeInfo& base = engine::TypeRegistry::BuiltIn().Register<Base>();
    // TypeName is the bare class name: "Foo" for a CustomActionBase script becomes
    // "Project.BattleModule.BehaviourTasks.Foo".
    const std::string fullName = HotfixHelper::GetNameSpace(base) + "." + typeName;
    std::shared_ptr<Base> script;
    try {
        const engine::Value created = HotfixHelper::CreateInstance(fullName);
        if (created.IsObject()) {
            const engine::ObjectRef& object = created.AsObject();
            // Upcast yields the address of the Base part, or null if the object is no Base. The
            // new pointer shares ownership with object.ptr, so the whole script stays alive and is
            // destroyed as its real type.
            if (void* p = engine::codec::Upcast(object.ptr.get(), object.type, std::type_index(typeid(Base))))
                script = std::shared_ptr<Base>(object.ptr, static_cast<Base*>(p));
        }
    } catch (const std::exception&) {
        script = nullptr;  // a type that cannot be made, or whose constructor failed
    }
    if (!script) {
        engine::Debug::LogError("Can't create instance of " + fullName);
        return nullptr;
    }
    // Must come before any hook is called, since hooks may use the tree, the battle and the
    // fighter.
    script->Inject(task.Owner(), battleWorld, entity);
    return script;
}

}  // namespace

void ExecuteScriptAction::OnBound() {
    _customActionInstance = CreateScript<CustomActionBase>(TypeName, *this, battleWorld.get(), entity);
    // OnAwake runs here, once per created script and not once per run of the task.
    if (_customActionInstance) _customActionInstance->OnAwake(AwakeVariables);
}

void ExecuteScriptAction::OnStartInherit() {
    if (_customActionInstance) _customActionInstance->OnStart(StartVariables);
}

bt::TaskStatus ExecuteScriptAction::OnUpdate() {
    if (!_customActionInstance) return bt::TaskStatus::Failure;
    // The status goes through unchanged, so a script can return Running to be updated again.
    return _customActionInstance->OnUpdate(UpdateVariables);
}

void ExecuteScriptAction::OnEndInherit() {
    if (_customActionInstance) _customActionInstance->OnEnd(EndVariables);
}

void ExecuteScriptAction::Reflect(engine::TypeBuilder<ExecuteScriptAction>& type) {
    type.Name(std::string(kTaskNamespace) + "ExecuteScriptAction").Base<BaseAction>();
    type.Field("TypeName", &ExecuteScriptAction::TypeName);
    type.Field("AwakeVariables", &ExecuteScriptAction::AwakeVariables);
    type.Field("StartVariables", &ExecuteScriptAction::StartVariables);
    type.Field("UpdateVariables", &ExecuteScriptAction::UpdateVariables);
    type.Field("EndVariables", &ExecuteScriptAction::EndVariables);
}

void ExecuteScriptIntervene::OnBound() {
    InterveneGathering::OnBound();
    _interveneActionInstance = CreateScript<InterveneActionBase>(TypeName, *this, battleWorld.get(), entity);
}

void ExecuteScriptIntervene::OnStartInherit() {
    // Gathering comes before the script's OnStart and happens even without a script; OnEnd
    // releases the records in either case.
    GatherRecords();
    if (_interveneActionInstance) _interveneActionInstance->OnStart(StartVariables);
}

bt::TaskStatus ExecuteScriptIntervene::OnUpdateInherit() {
    if (!_interveneActionInstance) return bt::TaskStatus::Failure;
    _interveneActionInstance->OnUpdate(UpdateVariables);
    for (std::size_t i = 0; i < records().size(); ++i) {
        // A fresh copy for each call keeps a script's changes out of the gathered records. With
        // three records the script sees indexes 0, 1 and 2, after its OnUpdate.
        InterveneCaches copy = records()[i];
        _interveneActionInstance->OnIntervene(static_cast<int>(i), copy, InterveneVariables);
    }
    return bt::TaskStatus::Success;
}

void ExecuteScriptIntervene::OnEnd() { ReleaseRecords(); }

void ExecuteScriptIntervene::Reflect(engine::TypeBuilder<ExecuteScriptIntervene>& type) {
    using T = ExecuteScriptIntervene;
    type.Name(std::string(kTaskNamespace) + "ExecuteScriptIntervene").Base<BaseAction>();
    type.Field("TypeName", &T::TypeName);
    // For a field declared in a base class, &T::notification has the base's member pointer type;
    // the cast turns it into one of T, and likewise for interveneName below.
    type.Field("notification", static_cast<InterveneNotification T::*>(&T::notification));
    type.Field("interveneName", static_cast<bt::SharedString T::*>(&T::interveneName));
    type.Field("StartVariables", &T::StartVariables);
    type.Field("UpdateVariables", &T::UpdateVariables);
    type.Field("InterveneVariables", &T::InterveneVariables);
}

}  // namespace Project::BattleModule::BehaviourTasks
