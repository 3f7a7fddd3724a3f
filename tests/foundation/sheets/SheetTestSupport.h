/*
 * Gives sheet tests a fresh engine, a manager and receivers that record what reaches them. A
 * receiver is a type in the built-in registry whose SetSheet method writes to the process-wide
 * ReceiverLog; tests set a delay, a failure or a hook there before a load and read the hand-overs
 * afterwards. The text builders make the input that leads to those calls. SheetTest clears the log
 * and resets the engine both before and after each test, so that settings do not leak.
 */
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "foundation/sheets/ExcelSheet.h"
#include "foundation/sheets/ExcelSheetManager.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/TypeRegistry.h"

namespace sheettest {

// What the "Project.Sheet.*" receivers registered here saw. Receivers may sleep (to widen
// overlaps) or throw for one sheet name; overlapping calls are counted.
struct ReceiverLog {
    struct HandOver {
        std::string sheetName;
        // Shared ownership keeps a recorded sheet alive until the log is cleared, even if the
        // manager has replaced it.
        std::shared_ptr<Morvant::Utility::ExcelSheet> sheet;
        bool onMainThread;
    };

    static ReceiverLog& Get() {
        // A function-local static is initialised only once even when several workers call Get
        // first.
        static ReceiverLog log;
        return log;
    }

    // inside is left alone: each receiver call lowers it again itself, and a reset during a call
    // would take it to -1.
    void Clear() {
        std::lock_guard lock(mutex);
        handOvers.clear();
        overlaps = 0;
        sleepMs = 0;
        throwFor.clear();
        onHandOver = nullptr;
    }
    std::vector<std::string> Names() {
        // The names are copied under the lock, so the caller can go through them while workers
        // still add entries.
        std::lock_guard lock(mutex);
        std::vector<std::string> names;
        for (const auto& h : handOvers) names.push_back(h.sheetName);
        return names;
    }

    // Receivers hold this for handOvers, throwFor and onHandOver. The counters are atomic because
    // they are used outside the lock.
    std::mutex mutex;
    std::vector<HandOver> handOvers;
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> sleepMs{0};
    std::string throwFor;
    std::function<void(const std::string&)> onHandOver;
};

// Registers the built-in receiver "Project.Sheet.<sheetName>" once.
inline void RegisterReceiver(const std::string& sheetName) {
    const std::string fullName = "Project.Sheet." + sheetName;
    auto& registry = engine::TypeRegistry::BuiltIn();
    if (registry.Find(fullName)) return;
    engine::TypeInfo info;
    info.fullName = fullName;
    info.shortName = sheetName;
    // sheetName is captured by value because the registry keeps the function after the caller's
    // string is gone.
    info.methods.push_back({"SetSheet", true, [sheetName](void*, std::span<const engine::Value> args) {
                                auto& log = ReceiverLog::Get();
                                if (log.inside.fetch_add(1) != 0) ++log.overlaps;
                                auto sheet = args.empty() ? nullptr
                                                          : args[0].TryObject<Morvant::Utility::ExcelSheet>();
                                // The sleep comes before the lock is taken, so a second receiver
                                // can enter and be counted instead of waiting at the mutex.
                                if (int ms = log.sleepMs.load()) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                                std::function<void(const std::string&)> hook;
                                bool fail = false;
                                {
                                    std::lock_guard lock(log.mutex);
                                    fail = log.throwFor == sheetName;
                                    if (!fail)
                                        log.handOvers.push_back({sheetName, sheet, engine::MainThreadQueue::IsMainThread()});
                                    // The hook is copied here and run after the lock is released,
                                    // so it may call Names(), which takes the same mutex.
                                    hook = log.onHandOver;
                                }
                                if (hook) hook(sheetName);
                                // Lowered before the throw, otherwise a refusing receiver would
                                // make each later call look like an overlap.
                                log.inside.fetch_sub(1);
                                if (fail) throw std::runtime_error("receiver of " + sheetName + " refused it");
                                return engine::Value();
                            }});
    registry.Add(std::move(info));
}

// A sheet text named `sheetName` with `rows` rows of one int column "v" (row i holds i).
inline std::string SheetText(const std::string& sheetName, int rows = 1) {
    std::string ids, datas;
    for (int i = 0; i < rows; ++i) {
        // Two rows give the ids "r0","r1" and the datas ["0"],["1"]; zero rows leave both lists
        // empty.
        ids += (i ? "," : "") + std::string("\"r") + std::to_string(i) + "\"";
        datas += (i ? "," : "") + std::string("[\"") + std::to_string(i) + "\"]";
    }
    return R"({"sheet":")" + sheetName + R"(","ids":[)" + ids + R"(],"keys":[{"key":"v","type":"int"}],"datas":[)" +
           datas + "]}";
}

// A text the sheet parser refuses (a duplicate id).
inline std::string MalformedSheetText(const std::string& sheetName) {
    // The shape is that of SheetText with two rows, so the repeated id is what sets it apart.
    return R"({"sheet":")" + sheetName +
           R"(","ids":["a","a"],"keys":[{"key":"v","type":"int"}],"datas":[["1"],["2"]]})";
}

inline std::shared_ptr<const assets::TextAsset> Asset(const std::string& name, std::string text) {
    return std::make_shared<const assets::TextAsset>(name, std::move(text));
}

// A fresh engine with a manager on its own object; receivers' log cleared.
class SheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::Reset();
        // Makes the test's own thread the main one, which is what the onMainThread values are
        // measured against.
        engine::MainThreadQueue::SetMainThread();
        ReceiverLog::Get().Clear();
        manager = engine::GameObject::Create("sheets")->AddComponent<Project::ExcelSheetManager>();
    }
    void TearDown() override {
        ReceiverLog::Get().Clear();
        engine::Application::Reset();
    }

    engine::LogCapture log;
    // Set anew by SetUp on the freshly reset engine; tests use it but do not delete it.
    Project::ExcelSheetManager* manager = nullptr;
};

}  // namespace sheettest
