#include "platform/behavior/BehaviorTree.h"

#include <algorithm>
#include <new>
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

// Bytes in a cache line.
constexpr std::uintptr_t kLineBytes = 64;

// Success or Failure (one compare).
constexpr bool IsResult(TaskStatus status) noexcept {
    static_assert(static_cast<int>(TaskStatus::Success) == static_cast<int>(TaskStatus::Failure) + 1);
    return static_cast<unsigned>(status) - static_cast<unsigned>(TaskStatus::Failure) <= 1u;
}

// Parents first, depth first, with the size of each task's subtree; returns the task's.
std::uint32_t Collect(Task& task, std::vector<Task*>& out, std::vector<std::uint32_t>& subtrees) {
    const std::size_t at = out.size();
    out.push_back(&task);
    subtrees.push_back(1);
    std::uint32_t size = 1;
    if (ParentTask* parent = task.AsParent())
        for (const auto& child : parent->children()) size += Collect(*child, out, subtrees);
    subtrees[at] = size;
    return size;
}

}  // namespace

BehaviorTree::BehaviorTree() = default;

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
        [](BehaviorTree& t, const engine::Value& v) { t.SetInlineTree(v); })
        // The instances of a template build their tasks from one checked asset.
        .SharedByInstances([](const engine::Value& description) {
            if (description.IsAbsent()) return description;
            try {
                // Held read-only: trees only build from it.
                return engine::Value::FromObject(std::const_pointer_cast<BehaviorTreeAsset>(BehaviorTreeAsset::FromValue(description)));
            } catch (const engine::FormatError& e) {
                throw engine::TypeMismatchError(e.what());
            }
        });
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
    if (auto shared = description.TryObject<BehaviorTreeAsset>()) {
        inlineTree_ = shared->description();
        SetAsset(std::move(shared));
        return;
    }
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
    arena_ = instance.arena ? std::move(instance.arena) : engine::Arena::Make();
    root_ = std::move(instance.root);
    std::vector<std::uint32_t> subtrees;
    if (root_) Collect(*root_, tasks_, subtrees);
    if (tasks_.empty()) return;
    if (tasks_.size() > TaskState::kMaxTasks) throw std::length_error("a tree holds at most 65535 tasks");
    // The table lives as long as the arena, which every task made in it keeps.
    auto* table = static_cast<TaskState*>(arena_->Allocate(sizeof(TaskState) * tasks_.size(), alignof(TaskState)));
    static_assert(std::is_trivially_destructible_v<TaskState>);
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
        Task* task = tasks_[i];
        TaskState* state = new (table + i) TaskState{};
        state->task = task;
        state->subtree = static_cast<std::uint16_t>(subtrees[i]);  // assets are held to kMaxTasks
        task->state_ = state;
        task->SetOwner(this);
        // An unregistered type keeps every hook.
        const engine::TypeInfo* type = i < instance.taskTypes.size()
                                           ? instance.taskTypes[i]
                                           : engine::TypeRegistry::FindAnywhere(std::type_index(typeid(*task)));
        state->unusedHooks = static_cast<std::uint8_t>(type ? type->traits : 0);
        if (task->AsParent()) state->kind = TaskKind::Parent;
        else if (!task->Uses(Task::kOnStart) && !task->Uses(Task::kOnEnd)) state->kind = TaskKind::PlainLeaf;
        if (typeid(*task) == typeid(Sequence)) state->kind = TaskKind::Sequence;
        if (typeid(*task) == typeid(Selector)) state->kind = TaskKind::Selector;
        if (task->Uses(Task::kOnAwake)) awakeHooks_.push_back(task);
        if (task->Uses(Task::kOnReset)) resetHooks_.push_back(task);
        if (task->Uses(Task::kOnBehaviorComplete)) completeHooks_.push_back(task);
    }
    // Children follow their parent's entry; a subtree of plain leaves holds only children.
    for (TaskState* state = table; state != table + tasks_.size(); ++state) {
        if (state->kind != TaskKind::Sequence && state->kind != TaskKind::Selector) continue;
        bool plainChildren = true;
        for (TaskState* child = state + 1; child != state->Next(); ++child)
            plainChildren = plainChildren && child->kind == TaskKind::PlainLeaf;
        if (plainChildren)
            state->kind =
                state->kind == TaskKind::Sequence ? TaskKind::SequenceOfPlainLeaves : TaskKind::SelectorOfPlainLeaves;
    }
    hasCompleteHooks_ = !completeHooks_.empty();
    countsTicks_ =
        std::any_of(table, table + tasks_.size(), [](const TaskState& s) { return s.kind == TaskKind::Parent; });
    rootState_ = table;
}

void BehaviorTree::Unbuild() {
    if (behaviorEnabled_) DisableBehavior();
    built_ = false;
    root_.reset();
    rootState_ = nullptr;
    tasks_.clear();
    arena_.reset();
    awakeHooks_.clear();
    resetHooks_.clear();
    completeHooks_.clear();
    hasCompleteHooks_ = false;
    countsTicks_ = false;
    variables_.clear();
    variableIndex_.clear();
    SetExecutionStatus(TaskStatus::Inactive);
}

void BehaviorTree::EnableBehavior() {
    if (ticking_) {
        engine::Debug::LogWarning("BehaviorTree '" + name() + "': cannot be enabled while it ticks");
        return;
    }
    DeserializeNow();
    if (behaviorEnabled_) DisableBehavior();
    behaviorEnabled_ = true;
    SetExecutionStatus(TaskStatus::Running);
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
    const bool wasRunning = ExecutionStatus() == TaskStatus::Running;  // a completed tree had its hooks
    SetExecutionStatus(TaskStatus::Inactive);
    if (root_) Interrupt(*root_);
    if (wasRunning)
        for (Task* task : completeHooks_) task->OnBehaviorComplete();
}

void BehaviorTree::WarnNestedTick() const {
    engine::Debug::LogWarning("BehaviorTree '" + name() + "': a tick inside its own tick is ignored");
}

void BehaviorTree::NotifyComplete() {
    for (Task* task : completeHooks_) task->OnBehaviorComplete();
}

void BehaviorTree::ResetTasks() {
    for (Task* task : resetHooks_) task->OnReset();
}

// The tree is enabled when its tick completes it (a disable during the tick ends it instead);
// the hooks of the completion may disable it.
inline void BehaviorTree::Complete(TaskStatus status) {
    SetExecutionStatus(status);
    if (hasCompleteHooks_) {
        NotifyComplete();
        if (!behaviorEnabled_) return;
    }
    if (!restartWhenComplete_) return;
    if (resetValuesOnRestart_ && !resetHooks_.empty()) ResetTasks();
    SetExecutionStatus(TaskStatus::Running);  // the root starts again at the next tick
}

void BehaviorTree::Tick() {
    if (!behaviorEnabled_ || ExecutionStatus() != TaskStatus::Running) return;
    if (ticking_) [[unlikely]] {
        WarnNestedTick();
        return;
    }
    if (!rootState_) return;
    ticking_ = true;
    if (countsTicks_) ++tickCount_;
    TaskStatus status = TaskStatus::Running;
    try {
        // The walk from the root reads the table onward and each entry leads to its task: the
        // next lines of the table are asked for at once, alongside the root's (a prefetch past
        // the end of the table is harmless).
        const auto table = reinterpret_cast<std::uintptr_t>(rootState_);
        __builtin_prefetch(reinterpret_cast<const void*>(table + kLineBytes));
        __builtin_prefetch(reinterpret_cast<const void*>(table + 2 * kLineBytes));
        TaskState& root = *rootState_;
        // A root Sequence or Selector runs at once (the tree is not being disabled as its tick
        // starts); any other root, one of plain leaves too, through Run.
        if (root.kind == TaskKind::Sequence || root.kind == TaskKind::Selector) {
            EnterInOrder(root);
            status = root.kind == TaskKind::Sequence ? RunInOrder<TaskStatus::Failure>(root)
                                                     : RunInOrder<TaskStatus::Success>(root);
        } else {
            status = Run(root);
        }
    } catch (...) {
        ticking_ = false;
        if (disableRequested_) EndRun();
        throw;
    }
    ticking_ = false;
    if (disableRequested_) [[unlikely]] {
        EndRun();
        return;
    }
    if (status != TaskStatus::Running) Complete(status);
}

// The result of a task's run: Running keeps it active (also when the tree is being disabled:
// EndRun ends what still runs); any other ends it, Inactive counting as Failure, with OnEnd
// when `Ends` and the task has one.
template <bool Ends>
inline TaskStatus BehaviorTree::Finish(TaskState& state, TaskStatus status) {
    if (disableRequested_ || status == TaskStatus::Running) return TaskStatus::Running;
    if (status == TaskStatus::Inactive) status = TaskStatus::Failure;
    state.SetStatus(status);
    if constexpr (Ends)
        if (state.task->Uses(Task::kOnEnd)) state.task->OnEnd();
    return status;
}

// A leaf: OnStart when entered anew, OnUpdate, and OnEnd when it did not answer Running.
// Plain: the leaf has neither OnStart nor OnEnd, and a disable shows as Running.
template <bool Plain>
inline TaskStatus BehaviorTree::RunLeaf(TaskState& state) {
    Task& task = *state.task;
    if constexpr (Plain) {
        state.SetStatus(TaskStatus::Running);
    } else if (state.Status() != TaskStatus::Running) {
        state.SetStatus(TaskStatus::Running);
        if (task.Uses(Task::kOnStart)) {
            task.OnStart();
            if (disableRequested_) return TaskStatus::Running;  // EndRun ends what still runs
        }
    }
    return Finish<!Plain>(state, task.OnUpdate());
}

TaskStatus BehaviorTree::Run(TaskState& state) {
    switch (state.kind) {
        case TaskKind::PlainLeaf: return RunLeaf<true>(state);
        case TaskKind::Leaf: return RunLeaf<false>(state);
        case TaskKind::Parent: return RunParent(state);
        default: break;
    }
    EnterInOrder(state);
    if (disableRequested_) return TaskStatus::Running;  // a parent's hook disabled the tree
    return RunEnteredInOrder(state);
}

// A Sequence or Selector of any in-order kind, entered; the ones of plain leaves inline.
inline TaskStatus BehaviorTree::RunEnteredInOrder(TaskState& state) {
    const TaskKind kind = state.kind;
    if (kind == TaskKind::SequenceOfPlainLeaves) return RunPlainLeavesInOrder<TaskStatus::Failure>(state);
    if (kind == TaskKind::SelectorOfPlainLeaves) return RunPlainLeavesInOrder<TaskStatus::Success>(state);
    if (kind == TaskKind::Sequence) return RunInOrder<TaskStatus::Failure>(state);
    return RunInOrder<TaskStatus::Success>(state);  // Selector
}

// A Sequence or Selector is entered: Running, and OnStart when entered anew. Its hooks are the
// ones InOrderComposite has (none calls out, none of the others is its own), so they are done
// here on its place in the table; the children's entries follow the parent's.
inline void BehaviorTree::EnterInOrder(TaskState& state) {
    static_assert(Task::TraitsOf<Sequence>() == Task::TraitsOf<Selector>());
    static_assert((Task::TraitsOf<Sequence>() & Task::kOnEnd) != 0, "an in-order composite has no OnEnd");
    if (state.Status() != TaskStatus::Running) {
        state.SetStatus(TaskStatus::Running);
        state.childIndex = 0;  // OnStart
        state.SetChildResult(TaskStatus::Inactive);
    }
}

// An entered Sequence or Selector: the children in order until one answers Stop. Its place in
// the entry advances as each child finishes, as OnChildExecuted does (also when a later task
// throws, the parent keeps the children done so far). Entered once per tick with the index
// only growing, a child runs at most once per tick; a child that runs on resumes at the index
// (a Running child never advances it). The Sequences and Selectors here return Running when
// a task disables the tree, so only the other tasks are followed by a check.
template <TaskStatus Stop>
TaskStatus BehaviorTree::RunInOrder(TaskState& state) {
    TaskState* const end = state.Next();
    TaskState* child = &state + 1;
    for (int i = 0; i < state.childIndex && child != end; ++i) child = child->Next();
    for (TaskState* next = nullptr; child != end; child = next) {
        next = child->Next();
        // The tree is not being disabled when a child is reached.
        TaskStatus s;
        const TaskKind kind = child->kind;
        if (kind == TaskKind::PlainLeaf) {
            s = RunLeaf<true>(*child);
        } else if (kind >= TaskKind::Sequence) {
            EnterInOrder(*child);
            s = RunEnteredInOrder(*child);
        } else {
            s = Run(*child);
            if (disableRequested_) return TaskStatus::Running;  // EndRun ends what still runs
        }
        if (s == TaskStatus::Running) return TaskStatus::Running;
        ++state.childIndex;  // OnChildExecuted
        state.SetChildResult(s);
        if (s == Stop) {
            state.SetStatus(Stop);
            return Stop;
        }
    }
    constexpr TaskStatus kAllDone = Stop == TaskStatus::Failure ? TaskStatus::Success : TaskStatus::Failure;
    state.SetStatus(kAllDone);
    return kAllDone;
}

// The same for an entered Sequence or Selector whose children are all plain leaves, one entry
// each (RunLeaf<true> for each). The children done in this run before the current one all
// answered the result other than Stop, so the place is kept once the loop stops, from where
// it stands.
template <TaskStatus Stop>
inline TaskStatus BehaviorTree::RunPlainLeavesInOrder(TaskState& state) {
    constexpr TaskStatus kAllDone = Stop == TaskStatus::Failure ? TaskStatus::Success : TaskStatus::Failure;
    TaskState* const first = &state + 1;
    TaskState* const end = state.Next();
    TaskState* child = first;
    if (state.childIndex != 0) child = state.childIndex < state.subtree - 1 ? first + state.childIndex : end;
    // The place once the children before `next` are done (the entry holds it as it was
    // entered until then).
    const auto keep = [&](TaskState* next, TaskStatus last) {
        const auto index = static_cast<std::uint16_t>(next - &state - 1);
        if (index <= state.childIndex) return;  // none done in this run
        state.childIndex = index;
        state.SetChildResult(last);
    };
    try {
        for (; child != end; ++child) {
            child->SetStatus(TaskStatus::Running);
            TaskStatus s = child->task->OnUpdate();
            if (disableRequested_ || !IsResult(s)) [[unlikely]] {
                if (disableRequested_ || s == TaskStatus::Running) {
                    keep(child, kAllDone);
                    return TaskStatus::Running;  // EndRun ends what still runs
                }
                s = TaskStatus::Failure;  // Inactive
            }
            child->SetStatus(s);
            if (s == Stop) {
                keep(child + 1, Stop);
                state.SetStatus(Stop);
                return Stop;
            }
        }
    } catch (...) {
        keep(child, kAllDone);  // the parent keeps the children done so far
        throw;
    }
    keep(end, kAllDone);
    state.SetStatus(kAllDone);
    return kAllDone;
}

// Any other parent, through its hooks.
TaskStatus BehaviorTree::RunParent(TaskState& state) {
    auto& parent = static_cast<ParentTask&>(*state.task);  // of kind Parent
    if (state.Status() != TaskStatus::Running) {
        state.SetStatus(TaskStatus::Running);
        parent.runningChild_ = -1;
        parent.lastChildStatus_ = TaskStatus::Inactive;
        parent.childDone_.assign(parent.children().size(), false);
        if (parent.childTicks_.size() != parent.children().size()) parent.childTicks_.assign(parent.children().size(), 0);
        if (parent.Uses(Task::kOnStart)) parent.OnStart();
    }
    if (disableRequested_) return TaskStatus::Running;
    return Finish<true>(state, RunChildren(parent));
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
            if (!child.IsRunning()) {
                parent.OnChildStarted();
                parent.OnChildStarted(i);
            }
            const TaskStatus s = Run(*child.state_);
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

    // One child after another, as the parent picks them.
    while (!disableRequested_ && parent.CanExecute()) {
        const int index = parent.CurrentChildIndex();
        if (index < 0 || index >= count) break;
        if (parent.runningChild_ >= 0 && parent.runningChild_ != index) {
            Interrupt(*children[parent.runningChild_]);
            parent.runningChild_ = -1;
        }
        Task& child = *children[index];
        if (!child.IsRunning()) {
            if (parent.childTicks_[index] == tickCount_) break;  // a child runs once per tick
            parent.OnChildStarted();
            parent.OnChildStarted(index);
        }
        parent.childTicks_[index] = tickCount_;
        const TaskStatus s = Run(*child.state_);
        if (disableRequested_) return TaskStatus::Running;
        if (s == TaskStatus::Running) {
            parent.runningChild_ = index;
            parent.lastChildStatus_ = TaskStatus::Running;
            break;
        }
        parent.runningChild_ = -1;
        parent.lastChildStatus_ = s;
        parent.OnChildExecuted(index, s);
        parent.OnChildExecuted(s);
    }
    const TaskStatus result = parent.OverrideStatus(parent.lastChildStatus_);
    if (result != TaskStatus::Running && parent.runningChild_ >= 0) {
        Interrupt(*children[parent.runningChild_]);
        parent.runningChild_ = -1;
    }
    return result;
}

void BehaviorTree::Interrupt(Task& task) {
    if (!task.IsRunning()) return;
    if (ParentTask* parent = task.AsParent()) {
        for (const auto& child : parent->children()) Interrupt(*child);
        parent->runningChild_ = -1;
    }
    task.state_->SetStatus(TaskStatus::Failure);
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
