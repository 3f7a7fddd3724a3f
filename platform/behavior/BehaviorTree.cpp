#include "platform/behavior/BehaviorTree.h"

#include <stdexcept>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "platform/behavior/BehaviorTreeAsset.h"
#include "platform/behavior/Composites.h"
#include "platform/behavior/ParentTask.h"
#include "platform/core/Debug.h"
#include "platform/core/Errors.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace bt {
namespace {

// Parents first, depth first.
void Collect(Task& task, std::vector<Task*>& out) {
    out.push_back(&task);
    if (ParentTask* parent = task.AsParent())
        for (const auto& child : parent->children()) Collect(*child, out);
}

}  // namespace

BehaviorTree::BehaviorTree() { RegisterBuiltInTypes(); }

BehaviorTree::~BehaviorTree() {
    // Tasks may unregister their handlers while they go.
    tasks_.clear();
    root_.reset();
    handlers_.clear();
}

void BehaviorTree::Reflect(engine::TypeBuilder<BehaviorTree>& type) {
    type.Name("bt.BehaviorTree");
    type.Property(
        "tree", engine::codec::Scalar(engine::FieldType::Kind::Any), [](const BehaviorTree& t) { return t.inlineTree_; },
        [](BehaviorTree& t, const engine::Value& v) { t.SetInlineTree(v); });
    type.Property(
        "startWhenEnabled", engine::codec::Scalar(engine::FieldType::Kind::Bool),
        [](const BehaviorTree& t) { return engine::Value(t.startWhenEnabled_); },
        [](BehaviorTree& t, const engine::Value& v) { t.startWhenEnabled_ = engine::codec::ToBool(v); });
    type.Property(
        "restartWhenComplete", engine::codec::Scalar(engine::FieldType::Kind::Bool),
        [](const BehaviorTree& t) { return engine::Value(t.restartWhenComplete_); },
        [](BehaviorTree& t, const engine::Value& v) { t.restartWhenComplete_ = engine::codec::ToBool(v); });
    type.Property(
        "resetValuesOnRestart", engine::codec::Scalar(engine::FieldType::Kind::Bool),
        [](const BehaviorTree& t) { return engine::Value(t.resetValuesOnRestart_); },
        [](BehaviorTree& t, const engine::Value& v) { t.resetValuesOnRestart_ = engine::codec::ToBool(v); });
}

void BehaviorTree::SetInlineTree(const engine::Value& description) {
    if (description.IsAbsent()) {
        inlineTree_ = {};
        SetAsset(nullptr);
        return;
    }
    std::shared_ptr<const BehaviorTreeAsset> asset;
    try {
        asset = BehaviorTreeAsset::FromValue(description);
    } catch (const engine::FormatError& e) {
        throw engine::TypeMismatchError(e.what());  // reported by the template with its place
    }
    inlineTree_ = description;
    SetAsset(std::move(asset));
}

void BehaviorTree::SetAsset(std::shared_ptr<const BehaviorTreeAsset> asset) {
    if (ticking_) throw std::logic_error("a tree's asset cannot change while it ticks");
    Unbuild();
    asset_ = std::move(asset);
}

void BehaviorTree::DeserializeNow() {
    if (!built_) Build();
}

void BehaviorTree::Build() {
    built_ = true;
    if (!asset_) return;
    auto instance = asset_->Instantiate();
    for (auto& variable : instance.variables) AddVariableObject(std::move(variable));
    root_ = std::move(instance.root);
    if (root_) Collect(*root_, tasks_);
    for (Task* task : tasks_) {
        task->SetOwner(this);
        if (typeid(*task) == typeid(Sequence)) task->known_ = Task::Known::Sequence;
        if (typeid(*task) == typeid(Selector)) task->known_ = Task::Known::Selector;
        // An unregistered type keeps every hook.
        const engine::TypeInfo* type = engine::TypeRegistry::FindAnywhere(std::type_index(typeid(*task)));
        task->unusedHooks_ = static_cast<std::uint8_t>(type ? type->traits : 0);
        if (task->Uses(Task::kOnAwake)) awakeHooks_.push_back(task);
        if (task->Uses(Task::kOnReset)) resetHooks_.push_back(task);
        if (task->Uses(Task::kOnBehaviorComplete)) completeHooks_.push_back(task);
    }
}

void BehaviorTree::Unbuild() {
    if (behaviorEnabled_) DisableBehavior();
    built_ = false;
    root_.reset();
    tasks_.clear();
    awakeHooks_.clear();
    resetHooks_.clear();
    completeHooks_.clear();
    variables_.clear();
    variableIndex_.clear();
    executionStatus_ = TaskStatus::Inactive;
}

void BehaviorTree::EnableBehavior() {
    if (ticking_) {
        engine::Debug::LogWarning("BehaviorTree '" + name() + "': cannot be enabled while it ticks");
        return;
    }
    DeserializeNow();
    if (behaviorEnabled_) DisableBehavior();
    behaviorEnabled_ = true;
    executionStatus_ = TaskStatus::Running;
    for (Task* task : awakeHooks_) task->OnAwake();
}

void BehaviorTree::DisableBehavior() {
    if (!behaviorEnabled_) return;
    behaviorEnabled_ = false;
    if (ticking_) {
        disableRequested_ = true;  // finished when the tick unwinds
        return;
    }
    EndRun();
}

void BehaviorTree::EndRun() {
    disableRequested_ = false;
    const bool wasRunning = executionStatus_ == TaskStatus::Running;  // a completed tree had its hooks
    executionStatus_ = TaskStatus::Inactive;
    if (root_) Interrupt(*root_);
    if (wasRunning)
        for (Task* task : completeHooks_) task->OnBehaviorComplete();
}

void BehaviorTree::Tick() {
    if (!behaviorEnabled_ || executionStatus_ != TaskStatus::Running) return;
    if (ticking_) {
        engine::Debug::LogWarning("BehaviorTree '" + name() + "': a tick inside its own tick is ignored");
        return;
    }
    if (!root_) return;
    ticking_ = true;
    ++tickCount_;
    TaskStatus status = TaskStatus::Running;
    try {
        status = Run(*root_);
    } catch (...) {
        ticking_ = false;
        if (disableRequested_) EndRun();
        throw;
    }
    ticking_ = false;
    if (disableRequested_) {
        EndRun();
        return;
    }
    if (status != TaskStatus::Running) Complete(status);
}

void BehaviorTree::Complete(TaskStatus status) {
    executionStatus_ = status;
    for (Task* task : completeHooks_) task->OnBehaviorComplete();
    if (!restartWhenComplete_ || !behaviorEnabled_) return;
    if (resetValuesOnRestart_)
        for (Task* task : resetHooks_) task->OnReset();
    executionStatus_ = TaskStatus::Running;  // the root starts again at the next tick
}

inline TaskStatus BehaviorTree::Finish(Task& task, TaskStatus status) {
    if (disableRequested_) return TaskStatus::Running;  // EndRun ends what still runs
    if (status == TaskStatus::Inactive) status = TaskStatus::Failure;
    if (status != TaskStatus::Running) {
        task.running_ = false;
        task.status_ = status;
        if (task.Uses(Task::kOnEnd)) task.OnEnd();
    }
    return status;
}

TaskStatus BehaviorTree::Run(Task& task) {
    switch (task.known_) {
        case Task::Known::Sequence: return RunParent(static_cast<Sequence&>(task));
        case Task::Known::Selector: return RunParent(static_cast<Selector&>(task));
        case Task::Known::Other: break;
    }
    if (ParentTask* parent = task.parent_) return RunParent(*parent);
    return RunLeaf(task);
}

inline TaskStatus BehaviorTree::RunLeaf(Task& task) {
    task.lastTick_ = tickCount_;
    if (!task.running_) {
        task.running_ = true;
        task.status_ = TaskStatus::Running;
        if (task.Uses(Task::kOnStart)) task.OnStart();
    }
    return Finish(task, disableRequested_ ? TaskStatus::Running : task.OnUpdate());
}

// P as RunInOrder has it.
template <class P>
TaskStatus BehaviorTree::RunParent(P& parent) {
    constexpr bool known = !std::is_same_v<P, ParentTask>;
    parent.lastTick_ = tickCount_;
    if (!parent.running_) {
        parent.running_ = true;
        parent.status_ = TaskStatus::Running;
        parent.runningChild_ = -1;
        parent.lastChildStatus_ = TaskStatus::Inactive;
        if constexpr (known) {
            parent.P::OnStart();
        } else {
            parent.childDone_.assign(parent.children().size(), false);
            if (parent.Uses(Task::kOnStart)) parent.OnStart();
        }
    }
    TaskStatus status = TaskStatus::Running;
    if (!disableRequested_) {
        if constexpr (known) status = RunInOrder(parent);
        else status = RunChildren(parent);
    }
    return Finish(parent, status);
}

// The children one after another. P is ParentTask for any parent, or the exact built-in type:
// its hooks are then called directly, and the ones it leaves as ParentTask has them are skipped.
template <class P>
TaskStatus BehaviorTree::RunInOrder(P& parent) {
    constexpr bool known = !std::is_same_v<P, ParentTask>;
    // A qualified call does not dispatch: the built-in type's own hook, inlined.
    const auto canExecute = [&] { if constexpr (known) return parent.P::CanExecute(); else return parent.CanExecute(); };
    const auto& children = parent.children();
    const int count = static_cast<int>(children.size());
    while (!disableRequested_ && canExecute()) {
        int index = 0;
        if constexpr (known) index = parent.P::CurrentChildIndex();
        else index = parent.CurrentChildIndex();
        if (index < 0 || index >= count) break;
        if (parent.runningChild_ >= 0 && parent.runningChild_ != index) {
            Interrupt(*children[parent.runningChild_]);
            parent.runningChild_ = -1;
        }
        Task& child = *children[index];
        if (!child.running_ && child.lastTick_ == tickCount_) break;  // a child runs once per tick
        if (!known && !child.running_) {
            parent.OnChildStarted();
            parent.OnChildStarted(index);
        }
        const TaskStatus s = child.parent_ ? Run(child) : RunLeaf(child);
        if (disableRequested_) return TaskStatus::Running;
        if (s == TaskStatus::Running) {
            parent.runningChild_ = index;
            parent.lastChildStatus_ = TaskStatus::Running;
            break;
        }
        parent.runningChild_ = -1;
        parent.lastChildStatus_ = s;
        if constexpr (known) {
            parent.P::OnChildExecuted(s);
        } else {
            parent.OnChildExecuted(index, s);
            parent.OnChildExecuted(s);
        }
    }
    TaskStatus result = parent.lastChildStatus_;
    if constexpr (known) result = parent.P::OverrideStatus(result);
    else result = parent.OverrideStatus(result);
    if (result != TaskStatus::Running && parent.runningChild_ >= 0) {
        Interrupt(*children[parent.runningChild_]);
        parent.runningChild_ = -1;
    }
    return result;
}

TaskStatus BehaviorTree::RunChildren(ParentTask& parent) {
    const auto& children = parent.children();
    const int count = static_cast<int>(children.size());
    if (parent.CanRunParallelChildren()) {
        bool anyRunning = false;
        for (int i = 0; i < count && !disableRequested_; ++i) {
            if (parent.childDone_[i]) continue;
            if (!parent.CanExecute()) break;
            Task& child = *children[i];
            if (!child.running_) {
                parent.OnChildStarted();
                parent.OnChildStarted(i);
            }
            const TaskStatus s = Run(child);
            if (disableRequested_) return TaskStatus::Running;
            if (s == TaskStatus::Running) {
                anyRunning = true;
                continue;
            }
            parent.childDone_[i] = true;
            parent.lastChildStatus_ = s;
            parent.OnChildExecuted(i, s);
            parent.OnChildExecuted(s);
        }
        const TaskStatus result = parent.OverrideStatus(anyRunning ? TaskStatus::Running : parent.lastChildStatus_);
        if (result != TaskStatus::Running)
            for (const auto& child : children) Interrupt(*child);
        return result;
    }

    return RunInOrder(parent);
}

void BehaviorTree::Interrupt(Task& task) {
    if (!task.running_) return;
    if (ParentTask* parent = task.AsParent()) {
        for (const auto& child : parent->children()) Interrupt(*child);
        parent->runningChild_ = -1;
    }
    task.running_ = false;
    task.status_ = TaskStatus::Failure;
    if (task.Uses(Task::kOnEnd)) task.OnEnd();
}

Task* BehaviorTree::RootTask() {
    DeserializeNow();
    return root_.get();
}

const std::vector<Task*>& BehaviorTree::AllTasks() {
    DeserializeNow();
    return tasks_;
}

const std::vector<std::shared_ptr<SharedVariable>>& BehaviorTree::GetAllVariables() {
    DeserializeNow();
    return variables_;
}

std::shared_ptr<SharedVariable> BehaviorTree::GetVariable(std::string_view name) {
    DeserializeNow();
    auto it = variableIndex_.find(std::string(name));
    return it == variableIndex_.end() ? nullptr : variables_[it->second];
}

void BehaviorTree::AddVariableObject(std::shared_ptr<SharedVariable> variable) {
    variableIndex_.emplace(variable->Name(), variables_.size());
    variables_.push_back(std::move(variable));
}

void BehaviorTree::SetVariable(std::string_view name, const std::shared_ptr<SharedVariable>& source) {
    if (!source || name.empty()) return;
    auto existing = GetVariable(name);
    if (!existing) {
        auto added = source->kind().Create();
        added->CopyValueFrom(*source);
        added->SetName(std::string(name));
        added->SetIsShared(true);
        AddVariableObject(std::move(added));
        return;
    }
    if (!existing->CopyValueFrom(*source))
        engine::Debug::LogWarning("BehaviorTree '" + this->name() + "': variable '" + std::string(name) + "' is " +
                                  existing->kind().name() + ", a " + source->kind().name() + " cannot be set into it");
}

std::shared_ptr<SharedVariable> BehaviorTree::AddVariable(std::string name, const VariableKind& kind) {
    if (name.empty()) throw std::invalid_argument("a tree variable needs a name");
    if (GetVariable(name)) throw std::invalid_argument("the tree has a variable named '" + name + "' already");
    auto variable = kind.Create();
    variable->SetName(std::move(name));
    variable->SetIsShared(true);
    AddVariableObject(variable);
    return variable;
}

EventHandlerId BehaviorTree::RegisterEvent(std::string eventName, EventHandler handler) {
    const EventHandlerId id = nextHandler_++;
    handlers_[std::move(eventName)].push_back({id, std::move(handler)});
    return id;
}

bool BehaviorTree::UnregisterEvent(std::string_view eventName, EventHandlerId handler) {
    auto it = handlers_.find(std::string(eventName));
    if (it == handlers_.end()) return false;
    auto& list = it->second;
    for (auto h = list.begin(); h != list.end(); ++h) {
        if (h->id == handler) {
            list.erase(h);
            return true;
        }
    }
    return false;
}

void BehaviorTree::Dispatch(std::string_view eventName, std::span<const engine::Value> arguments) {
    auto it = handlers_.find(std::string(eventName));
    if (it == handlers_.end() || it->second.empty()) return;
    // Handlers may register or unregister while the event is delivered.
    const std::vector<Handler> snapshot = it->second;
    for (const Handler& h : snapshot) {
        auto now = handlers_.find(std::string(eventName));
        if (now == handlers_.end()) return;
        bool stillThere = false;
        for (const Handler& live : now->second) stillThere = stillThere || live.id == h.id;
        if (stillThere && h.call) h.call(arguments);
    }
}

void BehaviorTree::SendEvent(std::string_view eventName) { Dispatch(eventName, {}); }

void BehaviorTree::SendEvent(std::string_view eventName, const engine::Value& argument1) {
    const engine::Value args[] = {argument1};
    Dispatch(eventName, args);
}

void BehaviorTree::SendEvent(std::string_view eventName, const engine::Value& argument1, const engine::Value& argument2) {
    const engine::Value args[] = {argument1, argument2};
    Dispatch(eventName, args);
}

void BehaviorTree::SendEvent(std::string_view eventName, const engine::Value& argument1, const engine::Value& argument2,
                             const engine::Value& argument3) {
    const engine::Value args[] = {argument1, argument2, argument3};
    Dispatch(eventName, args);
}

void BehaviorTree::SendEvent(std::string_view eventName, int32_t argument) {
    const engine::Value args[] = {engine::Value(argument)};
    Dispatch(eventName, args);
}

void BehaviorTree::OnEnable() {
    if (startWhenEnabled_) EnableBehavior();
}

void BehaviorTree::OnDisable() { DisableBehavior(); }

void BehaviorTree::OnDestroy() {
    DisableBehavior();
    handlers_.clear();
}

}  // namespace bt
