/*
 * Shows profiler counters as text on screen. Enabling the component starts the recorders and
 * disabling it disposes of them. Update() counts down an interval and then rebuilds the text from
 * the recorders, the system memory size and the asset cache, while OnGUI() draws the last finished
 * text on each call.
 */
#include "tools/RuntimeProfile.h"

#include <algorithm>

#include "foundation/text/StringFormat.h"
#include "platform/assets/Addressables.h"
#include "platform/core/Screen.h"
#include "platform/core/SystemInfo.h"
#include "platform/core/Time.h"
#include "platform/ui/GUI.h"

namespace DebugTool {
namespace {

using Morvant::Utility::StringFormat;
using Unit = engine::ProfilerMarkerDataUnit;
constexpr const char* kLineBreak = "\n";
// 1024 * 1024, so 3145728 bytes print as 3.00 MB.
constexpr double kMegabyte = 1048576.0;

void AppendLine(std::string& sb, const std::string& line) {
    sb += line;
    sb += kLineBreak;
}

}  // namespace

void RuntimeProfile::Reflect(engine::TypeBuilder<RuntimeProfile>& b) { b.Name(std::string(kTypeFullName)); }

void RuntimeProfile::AddProfileRecorder(engine::ProfilerCategory category, std::string statName, Unit unitType, int32_t capacity) {
    ProfileRecordInfo info;
    // The recorder is started before statName is moved into the record; the other order could hand
    // it an emptied name.
    info.Recorder = engine::ProfilerRecorder::StartNew(category, statName, capacity);
    info.Category = category;
    info.StatName = std::move(statName);
    info.UnitType = unitType;
    _recorderInfos.push_back(std::move(info));
}

double RuntimeProfile::GetRecorderFrameAverage(const engine::ProfilerRecorder& recorder) {
    // An invalid recorder is treated as capacity 0, which also keeps the division below from
    // dividing by zero.
    const int capacity = recorder.Valid() ? recorder.Capacity() : 0;
    if (capacity == 0) return 0.0;
    double sum = 0.0;
    for (int i = 0; i < recorder.Count(); ++i) sum += static_cast<double>(recorder.GetSample(i));
    // With capacity 15 and only five samples of 15 ms held, the result is 75 / 15 = 5 ms.
    return sum / capacity;
}

void RuntimeProfile::PrintRecorerInfo(std::string& sb) {
    for (const ProfileRecordInfo& info : _recorderInfos) {
        switch (info.UnitType) {
            case Unit::TimeNanoseconds:
                // The main thread time is averaged over the recorder's capacity and gives two
                // lines; other times show only their last value.
                if (info.StatName.find("Main Thread") != std::string::npos) {
                    // Nanoseconds become milliseconds: 16600000 becomes 16.6 ms, and 1000 / 16.6
                    // gives about 60.2 frames a second.
                    const double average = GetRecorderFrameAverage(info.Recorder) * 0.000001;
                    AppendLine(sb, StringFormat::Format(" Frame Time : {0:F1} ms", average));
                    AppendLine(sb, StringFormat::Format(" Fps : {0:F1} ", 1000.0f / static_cast<float>(average)));
                } else {
                    AppendLine(sb, StringFormat::Format(" {0} : {1:F1} ms", info.StatName, static_cast<double>(info.Recorder.LastValue()) * 0.000001));
                }
                break;
            case Unit::Bytes:
                AppendLine(sb, StringFormat::Format(" {0} : {1:F2} MB", info.StatName, static_cast<double>(info.Recorder.LastValue()) / kMegabyte));
                break;
            case Unit::Count:
                AppendLine(sb, " " + info.StatName + " : " + StringFormat::FormatValue(engine::Value(info.Recorder.LastValue()), "N0"));
                break;
            default: break;
        }
    }
}

void RuntimeProfile::PrintExtraInfo(std::string& sb) {
    AppendLine(sb, StringFormat::Format(" SysMem : {0} M", engine::SystemInfo::systemMemorySize()));
    const auto megabytes = [](std::int64_t bytes) { return static_cast<float>(static_cast<double>(bytes) / kMegabyte); };
    // ca is null until Start() has run, and the three cache sizes then print as zero.
    const std::int64_t maximum = ca ? ca->maximumAvailableStorageSpace() : 0;
    const std::int64_t free = ca ? ca->spaceFree() : 0;
    const std::int64_t used = ca ? ca->spaceOccupied() : 0;
    AppendLine(sb, StringFormat::Format(" Cache Maximum Space : {0:F2} M", megabytes(maximum)));
    AppendLine(sb, StringFormat::Format(" Cache Free Space : {0:F2} M", megabytes(free)));
    AppendLine(sb, StringFormat::Format(" Cache Used Space : {0:F2} M", megabytes(used)));
}

void RuntimeProfile::Start() {
    // Starts with a full interval, so the first text appears only after _printFPSTime has elapsed.
    _restPrintFPSTime = _printFPSTime;
    ca = &assets::Addressables::Cache();
}

void RuntimeProfile::OnEnable() {
    using Category = engine::ProfilerCategory;
    // The name must contain "Main Thread", which PrintRecorerInfo() looks for. Fifteen samples are
    // kept for the average; the counters below need one, as only their last value is printed.
    AddProfileRecorder(Category::Internal, "Main Thread", Unit::TimeNanoseconds, 15);
    for (const char* name : {"Total Reserved Memory", "GC Reserved Memory", "System Used Memory", "Texture Memory"})
        AddProfileRecorder(Category::Memory, name, Unit::Bytes, 1);
    for (const char* name : {"Draw Calls Count", "Batches Count", "SetPass Calls Count", "Triangles Count", "Vertices Count"})
        AddProfileRecorder(Category::Render, name, Unit::Count, 1);
}

void RuntimeProfile::OnDisable() {
    for (ProfileRecordInfo& info : _recorderInfos) info.Recorder.Dispose();
    // Without this, enabling the component again would add a second set beside the disposed
    // recorders.
    _recorderInfos.clear();
}

void RuntimeProfile::Update() {
    // The overshoot is dropped, not carried over: with 0.2 s to wait and frames of 0.03 s, the
    // seventh frame reaches zero and the next wait is again a full 0.2 s.
    _restPrintFPSTime = std::max(0.0f, _restPrintFPSTime - engine::Time::deltaTime());
    if (_restPrintFPSTime > 0.0f) return;
    _restPrintFPSTime = _printFPSTime;
    _resStringBuilder.clear();
    PrintRecorerInfo(_resStringBuilder);
    PrintExtraInfo(_resStringBuilder);
    statsText = _resStringBuilder;
}

void RuntimeProfile::OnGUI() {
    // The style is fetched and set again on each call, so a changed skin or screen height takes
    // effect at once.
    _style = &ui::GUI::skin().box();
    _style->alignment = ui::TextAnchor::UpperLeft;
    _style->fontSize = engine::Screen::height() / 50;
    _style->normal.textColor = {1.0f, 1.0f, 1.0f, 1.0f};

    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    // On a screen 1000 wide the box starts at 290 and is 700 wide, which leaves a margin of 10 at
    // the right edge.
    const render::Rect outer{w - 0.7f * w - 10.0f, 30.0f, 0.7f * w, 0.6f * h};
    std::size_t pieces = 1;
    for (const char c : statsText)
        if (c == '\n') ++pieces;
    // The height follows the line count. Fifteen lines that each end in a break make 16 pieces;
    // with two spare lines and a font size of 20 that is 360.
    const render::Rect inner{0.0f, 0.0f, 0.7f * w, static_cast<float>(_style->fontSize) * static_cast<float>(pieces + 2)};
    // The returned position is kept for the next call; otherwise the view would not stay scrolled.
    scrollPos = ui::GUI::BeginScrollView(outer, scrollPos, inner);
    ui::GUI::Box(inner, statsText, *_style);
    ui::GUI::EndScrollView();
}

}  // namespace DebugTool
