#include "BehaviorTestSupport.h"

using bt::TaskStatus;
using bttest::BehaviorTest;
using Lines = std::vector<std::string>;

TEST_F(BehaviorTest, CompositesCombineTheirChildrensResults) {
    struct Case {
        const char* root;
        int ticks;
        TaskStatus result;
        Lines updates;  // the "Update" and "End" lines, in order
    };
    const auto probe = [](const char* label, const char* results) {
        return std::string(R"({"type": "Test.Probe", "fields": {"label": ")") + label + R"(", "results": )" + results + "}}";
    };
    const std::string selector = R"({"type": "bt.Selector", "children": [)" + probe("P", "[1]") + "," + probe("Q", "[2]") +
                                 "," + probe("R", "[2]") + "]}";
    const std::string allFail = R"({"type": "bt.Selector", "children": [)" + probe("P", "[1]") + "," + probe("Q", "[1]") + "]}";
    const std::string parallel = R"({"type": "bt.Parallel", "children": [)" + probe("P", "[3, 2]") + "," + probe("Q", "[2]") + "]}";
    const std::string parallelFails = R"({"type": "bt.Parallel", "children": [)" + probe("P", "[3]") + "," + probe("Q", "[1]") + "]}";
    const std::string sequenceFails = R"({"type": "bt.Sequence", "children": [)" + probe("P", "[2]") + "," + probe("Q", "[1]") +
                                      "," + probe("R", "[2]") + "]}";
    const std::string repeatTwice = R"({"type": "bt.Repeater", "fields": {"count": {"value": 2}, "repeatForever": {"value": false}},
        "children": [)" + probe("P", "[1]") + "]}";
    const std::string repeatUntilFailure = R"({"type": "bt.Repeater", "fields": {"endOnFailure": {"value": true}}, "children": [)" +
                                           probe("P", "[2, 2, 1]") + "]}";
    const Case cases[] = {
        {selector.c_str(), 1, TaskStatus::Success, {"P.Update", "P.End", "Q.Update", "Q.End"}},
        {allFail.c_str(), 1, TaskStatus::Failure, {"P.Update", "P.End", "Q.Update", "Q.End"}},
        {sequenceFails.c_str(), 1, TaskStatus::Failure, {"P.Update", "P.End", "Q.Update", "Q.End"}},
        {R"({"type": "bt.Sequence"})", 1, TaskStatus::Success, {}},
        {R"({"type": "bt.Selector"})", 1, TaskStatus::Failure, {}},
        {parallel.c_str(), 2, TaskStatus::Success, {"P.Update", "Q.Update", "Q.End", "P.Update", "P.End"}},
        // A failing child ends the others at once.
        {parallelFails.c_str(), 1, TaskStatus::Failure, {"P.Update", "Q.Update", "Q.End", "P.End"}},
        // A repeater runs its child once per tick; a failure without endOnFailure still counts.
        {repeatTwice.c_str(), 2, TaskStatus::Success, {"P.Update", "P.End", "P.Update", "P.End"}},
        {repeatUntilFailure.c_str(), 3, TaskStatus::Failure,
         {"P.Update", "P.End", "P.Update", "P.End", "P.Update", "P.End"}},
    };
    for (const Case& c : cases) {
        auto* tree = MakeTree(std::string(R"({"root": )") + c.root + "}");
        tree->EnableBehavior();
        for (int i = 0; i < c.ticks; ++i) {
            EXPECT_EQ(tree->ExecutionStatus(), TaskStatus::Running) << c.root;
            tree->Tick();
        }
        EXPECT_EQ(tree->ExecutionStatus(), c.result) << c.root;
        Lines updates;
        for (const auto& line : TakeJournal())
            if (line.ends_with(".Update") || line.ends_with(".End")) updates.push_back(line);
        EXPECT_EQ(updates, c.updates) << c.root;
    }
}
