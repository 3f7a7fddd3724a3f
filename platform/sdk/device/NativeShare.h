#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"
#include "platform/sdk/standin/StandIn.h"

// The native share plug-in's components, as stand-ins that record what they were asked to
// share. Main thread only.
namespace nativeshare {

class NativeShareComponent : public engine::Component {
public:
    static constexpr std::string_view kImageType = "image/*";
    static constexpr std::string_view kFileType = "file/*";

    void ShareText(const std::string& message, const std::string& title);
    void ShareSingleFile(const std::string& path, const std::string& fileType, const std::string& message, const std::string& title);
    void ShareMultipleFileOfSameType(const std::vector<std::string>& paths, const std::string& fileType, const std::string& message,
                                     const std::string& title);

    // Every share of every component, as (operation, arguments).
    static standin::CallLog& shares();

protected:
    [[nodiscard]] virtual const char* platformName() const = 0;
};

class AndroidNativeShare : public NativeShareComponent {
public:
    static void Reflect(engine::TypeBuilder<AndroidNativeShare>& b) { b.Name("NativeShare.AndroidNativeShare"); }

protected:
    const char* platformName() const override { return "Android"; }
};

class IOSNativeShare : public NativeShareComponent {
public:
    static void Reflect(engine::TypeBuilder<IOSNativeShare>& b) { b.Name("NativeShare.IOSNativeShare"); }

protected:
    const char* platformName() const override { return "iOS"; }
};

// Registers the platform share components in the built-in type registry (idempotent).
void RegisterNativeShareTypes();

}  // namespace nativeshare
