#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/assets/BundleCache.h"
#include "platform/core/Behaviour.h"
#include "platform/core/ProfilerRecorder.h"
#include "platform/core/TypeBuilder.h"
#include "platform/ui/GUIStyle.h"

namespace DebugTool {

// The on-screen profiler overlay: while enabled it records the engine's frame-time, memory and
// rendering counters, rebuilds its text five times a second and draws it in a scrollable box
// in the upper right of the screen.
class RuntimeProfile : public engine::Behaviour {
public:
    static constexpr std::string_view kTypeFullName = "DebugTool.RuntimeProfile";

    struct ProfileRecordInfo {
        engine::ProfilerRecorder Recorder;
        engine::ProfilerCategory Category = engine::ProfilerCategory::Internal;
        std::string StatName;
        engine::ProfilerMarkerDataUnit UnitType = engine::ProfilerMarkerDataUnit::Undefined;
    };

    std::string statsText;
    float _printFPSTime = 0.2f;
    float _restPrintFPSTime = 0.0f;
    std::string _resStringBuilder;
    // The current skin's own box style once drawn (its changes show on every box of the skin).
    ui::GUIStyle* _style = nullptr;
    std::vector<ProfileRecordInfo> _recorderInfos;
    assets::BundleCache* ca = nullptr;
    glm::vec2 scrollPos{0.0f};

    RuntimeProfile() { _resStringBuilder.reserve(500); }

    void AddProfileRecorder(engine::ProfilerCategory category, std::string statName, engine::ProfilerMarkerDataUnit unitType, int32_t capacity);
    // The sum of the values held divided by the capacity (so it reads low until the recorder
    // is full); 0 for a recorder of capacity 0.
    [[nodiscard]] static double GetRecorderFrameAverage(const engine::ProfilerRecorder& recorder);
    void PrintRecorerInfo(std::string& sb);
    void PrintExtraInfo(std::string& sb);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnGUI() override;

    static void Reflect(engine::TypeBuilder<RuntimeProfile>& b);
};

}  // namespace DebugTool
