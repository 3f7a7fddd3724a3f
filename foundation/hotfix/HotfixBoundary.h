#pragma once

#include <string>
#include <string_view>

namespace Project {

// Names the built-in code calls in the hot-update module (module first, then built-in types;
// a missing type or method calls nothing). One definition for every caller.
struct HotfixBoundary {
    // The module's driver type and its class-wide methods.
    static constexpr std::string_view kHotfixDriverTypeName = "Morvant.LifeCycle.HotfixDriver";
    static constexpr std::string_view kOnFrame = "OnFrame";          // no arguments
    static constexpr std::string_view kOnFixedStep = "OnFixedStep";  // no arguments
    static constexpr std::string_view kOnQuit = "OnQuit";            // no arguments
    static constexpr std::string_view kOnPause = "OnPause";          // one bool
    static constexpr std::string_view kOnFocus = "OnFocus";          // one bool
    static constexpr std::string_view kDispose = "Dispose";          // no arguments

    // Sheet receivers: type "Project.Sheet.{0}" (the sheet's name) with a class-wide
    // "SetSheet" taking the sheet; called on a worker thread, one at a time.
    static constexpr std::string_view kSheetReceiverTypeFormat = "Project.Sheet.{0}";
    static constexpr std::string_view kSheetReceiverNamespace = "Project.Sheet";
    static constexpr std::string_view kSetSheet = "SetSheet";

    // Adaptor classes are named by the forwarding component's data (its behaviour name), made
    // with a parameterless constructor and used through the adaptor interface: no fixed name.

    // "Project.Sheet." + sheetName.
    static std::string SheetReceiverTypeName(std::string_view sheetName) {
        std::string name(kSheetReceiverNamespace);
        name.append(".").append(sheetName);
        return name;
    }
};

}  // namespace Project
