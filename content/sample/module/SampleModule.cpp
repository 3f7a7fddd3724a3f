// The sample hot-update module: the driver type the lifecycle driver forwards to, a sheet
// receiver, a CommonBehaviour adaptor and the step adaptor of the sample UI views. Each keeps
// a journal the host can read by name.
// Built with BG_SAMPLE_META_LAYER it is also the meta layer of the sample battle, which the
// driver's frame hook moves on.
#include <mutex>
#include <string>
#include <vector>

#include "foundation/lifecycle/CommonBehaviour.h"
#include "foundation/lifecycle/ICommonBehaviourAdaptor.h"
#include "platform/core/TypeBuilder.h"
#include "platform/core/TypeRegistry.h"
#include "platform/module/ModuleEntry.h"
#include "platform/statemachine/Action.h"
#include "ui/ICommonActionAdaptor.h"

#ifdef BG_SAMPLE_META_LAYER
#include "SampleMetaLayer.h"
#endif

namespace sample_module {
namespace {

// Calls seen by this copy of the module, by name, in call order.
class Journal {
public:
    static void Note(std::string entry) {
        std::lock_guard lock(Mutex());
        Entries().push_back(std::move(entry));
    }
    static engine::Value Read() {
        std::lock_guard lock(Mutex());
        engine::Value list = engine::Value::NewList();
        for (const auto& e : Entries()) list.AsList()->push_back(engine::Value(e));
        return list;
    }
    static void Clear() {
        std::lock_guard lock(Mutex());
        Entries().clear();
    }

private:
    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<std::string>& Entries() {
        static std::vector<std::string> entries;
        return entries;
    }
};

engine::Value Noted(std::string entry) {
    Journal::Note(std::move(entry));
    return {};
}

std::string Flag(std::span<const engine::Value> args) {
    return args.size() == 1 && args[0].IsBool() ? (args[0].AsBool() ? "(true)" : "(false)") : "(?)";
}

class HotfixDriver {
public:
    static void Reflect(engine::TypeBuilder<HotfixDriver>& type) {
        type.Name("Morvant.LifeCycle.HotfixDriver")
            .StaticMethod("OnFrame", [](auto) {
#ifdef BG_SAMPLE_META_LAYER
                AdvanceSampleBattle();
#endif
                return Noted("OnFrame");
            })
            .StaticMethod("OnFixedStep", [](auto) { return Noted("OnFixedStep"); })
            .StaticMethod("OnPause", [](auto args) { return Noted("OnPause" + Flag(args)); })
            .StaticMethod("OnFocus", [](auto args) { return Noted("OnFocus" + Flag(args)); })
            .StaticMethod("OnQuit", [](auto) { return Noted("OnQuit"); })
            .StaticMethod("Dispose", [](auto) { return Noted("Dispose"); })
            .StaticMethod("Journal", [](auto) { return Journal::Read(); })
            .StaticMethod("ClearJournal", [](auto) {
                Journal::Clear();
                return engine::Value();
            });
    }
};

// Receiver of the sheet "parameter".
class ParameterSheet {
public:
    static void Reflect(engine::TypeBuilder<ParameterSheet>& type) {
        type.Name("Project.Sheet.parameter").StaticMethod("SetSheet", [](auto args) {
            return Noted(args.size() == 1 && args[0].IsObject() ? "SetSheet(sheet)" : "SetSheet(?)");
        });
    }
};

// Notes each callback with the component's first int value.
class RecordingAdaptor : public Project::ICommonBehaviourAdaptor {
public:
    static void Reflect(engine::TypeBuilder<RecordingAdaptor>& type) {
        type.Name("Project.Sample.RecordingAdaptor")
            .Interface<Project::ICommonBehaviourAdaptor>(std::string(Project::ICommonBehaviourAdaptor::kTypeFullName))
            .Method("Origin", [](RecordingAdaptor&, auto) { return engine::Value("module"); });
    }

    void OnEnabled(Project::CommonBehaviour& b) override { Note("OnEnabled", b); }
    void OnDisabled(Project::CommonBehaviour& b) override { Note("OnDisabled", b); }
    void OnDestroyed(Project::CommonBehaviour& b) override { Note("OnDestroyed", b); }
    void OnCreated(Project::CommonBehaviour& b) override { Note("OnCreated", b); }
    void OnStarted(Project::CommonBehaviour& b) override { Note("OnStarted", b); }
    void OnFrame(Project::CommonBehaviour& b) override { Note("OnFrame", b); }

private:
    static void Note(const char* slot, const Project::CommonBehaviour& b) {
        Journal::Note(std::string("Adaptor.") + slot + "(" + (b.intValues.empty() ? "-" : std::to_string(b.intValues[0])) + ")");
    }
};

// A step of the sample views' state machines: notes its input text, then finishes its
// action at the next frame, so each view shows for a frame before its machine moves on.
class ViewStepAdaptor : public Project::ICommonActionAdaptor {
public:
    static void Reflect(engine::TypeBuilder<ViewStepAdaptor>& type) {
        type.Name("Project.Sample.ViewStepAdaptor")
            .Interface<Project::ICommonActionAdaptor>(std::string(Project::ICommonActionAdaptor::kTypeFullName));
    }

    void OnEnter(fsm::Action&, const InputArgs& in, const OutputArgs&, const SendEvents&) override {
        Journal::Note("ViewStep(" + (in && !in->empty() && (*in)[0].IsString() ? (*in)[0].AsString() : std::string("-")) + ")");
    }
    void OnUpdate(fsm::Action& action, const InputArgs&, const OutputArgs&, const SendEvents&) override { action.Finish(); }
    void OnExit(fsm::Action&) override {}
};

}  // namespace
}  // namespace sample_module

extern "C" void bg_module_register(engine::TypeRegistry& registry, const char** moduleName) {
    registry.Register<sample_module::HotfixDriver>();
    registry.Register<sample_module::ParameterSheet>();
    registry.Register<sample_module::RecordingAdaptor>();
    registry.Register<sample_module::ViewStepAdaptor>();
#ifdef BG_SAMPLE_META_LAYER
    sample_module::RegisterSampleBattle(registry);
#endif
    *moduleName = "Hotfix, Version=1.0.0.0";
}
