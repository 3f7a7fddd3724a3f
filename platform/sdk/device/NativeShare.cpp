/*
 * Turns share requests into entries of one call log that every component instance writes to. Each
 * entry starts with the text of the virtual platformName(), which tells Android and iOS shares
 * apart when they sit in the same log.
 */
#include "platform/sdk/device/NativeShare.h"

#include "platform/core/TypeRegistry.h"

namespace nativeshare {

standin::CallLog& NativeShareComponent::shares() {
    static standin::CallLog log;
    return log;
}

void NativeShareComponent::ShareText(const std::string& message, const std::string& title) {
    shares().Record("ShareText", {engine::Value(platformName()), engine::Value(message), engine::Value(title)});
}

void NativeShareComponent::ShareSingleFile(const std::string& path, const std::string& fileType, const std::string& message,
                                           const std::string& title) {
    shares().Record("ShareSingleFile",
                    {engine::Value(platformName()), engine::Value(path), engine::Value(fileType), engine::Value(message), engine::Value(title)});
}

void NativeShareComponent::ShareMultipleFileOfSameType(const std::vector<std::string>& paths, const std::string& fileType,
                                                       const std::string& message, const std::string& title) {
    // The paths travel as one nested list, so the entry has five arguments however many files are
    // shared, and the later ones keep their positions. An empty vector is still recorded, with an
    // empty list.
    engine::Value list = engine::Value::NewList();
    for (const auto& path : paths) list.AsList()->emplace_back(path);
    shares().Record("ShareMultipleFileOfSameType",
                    {engine::Value(platformName()), list, engine::Value(fileType), engine::Value(message), engine::Value(title)});
}

void RegisterNativeShareTypes() {
    auto& registry = engine::TypeRegistry::BuiltIn();
    registry.Register<AndroidNativeShare>();
    registry.Register<IOSNativeShare>();
}

}  // namespace nativeshare
