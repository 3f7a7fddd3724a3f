// Ticking 1,000 trees of 10 tasks once each; the figure is the time per tree.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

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
    for (auto _ : state) {
        for (bt::BehaviorTree* tree : trees) tree->Tick();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTrees);
    state.counters["ns_per_tree"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kTrees), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    engine::Application::Reset();
}
BENCHMARK(BM_TickThousandTrees)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
