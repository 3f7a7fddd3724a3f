// Ticking 1,000 trees of 10 tasks once each; the figure is the time per tree. A hand-written
// tree of virtual calls of the same shape and work ticks in the same run (the lower bound):
// x_handwritten is our median time over its median.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Interleaved.h"

#include "platform/behavior/BehaviorTree.h"
#include "platform/behavior/BehaviorTreeAsset.h"
#include "platform/behavior/SharedVariables.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace {

// Reads a bound variable and writes another, as battle tasks do every tick.
class Accumulate : public bt::Action {
public:
    bt::SharedFloat step{1.0f};
    bt::SharedFloat total;
    bt::TaskStatus OnUpdate() override {
        total.SetValue(total.Value() + step.Value());
        return bt::TaskStatus::Success;
    }
    static void Reflect(engine::TypeBuilder<Accumulate>& type) {
        type.Name("Bench.Accumulate").Base<bt::Action>();
        type.Field("step", &Accumulate::step);
        type.Field("total", &Accumulate::total);
    }
};

class IsPositive : public bt::Conditional {
public:
    bt::SharedFloat value;
    bt::TaskStatus OnUpdate() override { return value.Value() > 0 ? bt::TaskStatus::Success : bt::TaskStatus::Failure; }
    static void Reflect(engine::TypeBuilder<IsPositive>& type) {
        type.Name("Bench.IsPositive").Base<bt::Conditional>();
        type.Field("value", &IsPositive::value);
    }
};

// 10 tasks: a selector over two sequences of 3 leaves and one leaf; the first sequence fails
// at its condition, the second succeeds, so 8 tasks run per tick.
std::string TreeJson() {
    const std::string acc = R"({"type": "Bench.Accumulate", "fields": {"step": {"name": "step"}, "total": {"name": "total"}}})";
    const std::string cond = R"({"type": "Bench.IsPositive", "fields": {"value": {"name": "total"}}})";
    const std::string fails = R"({"type": "Bench.IsPositive", "fields": {"value": {"name": "zero"}}})";
    return R"({"variables": [{"name": "step", "kind": "SharedFloat", "value": 0.5}, {"name": "total", "kind": "SharedFloat"},
                     {"name": "zero", "kind": "SharedFloat"}],
      "root": {"type": "bt.Selector", "children": [
        {"type": "bt.Sequence", "children": [)" + acc + "," + fails + "," + acc + R"(]},
        {"type": "bt.Sequence", "children": [)" + acc + "," + cond + "," + acc + R"(]},
        )" + acc + "]}}";
}

// The lower bound: one virtual call per node, children by pointer, values behind a pointer
// as a bound variable is.
namespace handwritten {

enum class Status { Failure, Success };
struct Cell {
    float value = 0;
};

struct Node {
    virtual ~Node() = default;
    virtual Status Tick() = 0;
};

struct Accumulate final : Node {
    std::shared_ptr<Cell> step, total;
    Accumulate(std::shared_ptr<Cell> s, std::shared_ptr<Cell> t) : step(std::move(s)), total(std::move(t)) {}
    Status Tick() override {
        total->value += step->value;
        return Status::Success;
    }
};

struct IsPositive final : Node {
    std::shared_ptr<Cell> value;
    explicit IsPositive(std::shared_ptr<Cell> v) : value(std::move(v)) {}
    Status Tick() override { return value->value > 0 ? Status::Success : Status::Failure; }
};

template <Status Stop>
struct Composite final : Node {
    std::vector<std::unique_ptr<Node>> children;
    Status Tick() override {
        for (const auto& child : children)
            if (child->Tick() == Stop) return Stop;
        return Stop == Status::Failure ? Status::Success : Status::Failure;
    }
};
using Sequence = Composite<Status::Failure>;
using Selector = Composite<Status::Success>;

// The benchmark's tree shape with its three variables.
struct Tree {
    std::shared_ptr<Cell> step = std::make_shared<Cell>(Cell{0.5f});
    std::shared_ptr<Cell> total = std::make_shared<Cell>();
    std::shared_ptr<Cell> zero = std::make_shared<Cell>();
    std::unique_ptr<Node> root;

    Tree() {
        auto sequence = [&](std::shared_ptr<Cell> condition) {
            auto node = std::make_unique<Sequence>();
            node->children.push_back(std::make_unique<Accumulate>(step, total));
            node->children.push_back(std::make_unique<IsPositive>(std::move(condition)));
            node->children.push_back(std::make_unique<Accumulate>(step, total));
            return node;
        };
        auto selector = std::make_unique<Selector>();
        selector->children.push_back(sequence(zero));
        selector->children.push_back(sequence(total));
        selector->children.push_back(std::make_unique<Accumulate>(step, total));
        root = std::move(selector);
    }
};

}  // namespace handwritten

void BM_TickThousandTrees(benchmark::State& state) {
    engine::Application::Reset();
    bt::RegisterBuiltInTypes();
    engine::TypeRegistry::BuiltIn().Register<Accumulate>();
    engine::TypeRegistry::BuiltIn().Register<IsPositive>();
    auto asset = bt::BehaviorTreeAsset::FromJson(TreeJson());
    constexpr int kTrees = 1000;
    std::vector<bt::BehaviorTree*> trees;
    for (int i = 0; i < kTrees; ++i) {
        auto* tree = engine::GameObject::Create("tree")->AddComponent<bt::BehaviorTree>();
        tree->SetStartWhenEnabled(false);
        tree->SetRestartWhenComplete(true);
        tree->SetAsset(asset);
        tree->EnableBehavior();
        trees.push_back(tree);
    }
    if (trees.front()->AllTasks().size() != 10) state.SkipWithError("the tree does not have 10 tasks");
    std::vector<std::unique_ptr<handwritten::Tree>> lowerBound;
    for (int i = 0; i < kTrees; ++i) lowerBound.push_back(std::make_unique<handwritten::Tree>());
    bench::RunInterleaved(state, {
                                     {"ours",
                                      [&] {
                                          for (bt::BehaviorTree* tree : trees) tree->Tick();
                                          benchmark::ClobberMemory();
                                      }},
                                     {"handwritten",
                                      [&] {
                                          for (const auto& tree : lowerBound) benchmark::DoNotOptimize(tree->root->Tick());
                                          benchmark::ClobberMemory();
                                      }},
                                 });
    state.SetItemsProcessed(state.iterations() * kTrees);
    state.counters["ns_per_tree"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kTrees), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    engine::Application::Reset();
}
BENCHMARK(BM_TickThousandTrees)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
