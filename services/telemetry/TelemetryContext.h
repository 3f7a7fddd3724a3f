#pragma once

#include <optional>
#include <string>

#include "platform/core/OrderedMap.h"

namespace EngineApplicationInsights {

using TagMap = engine::OrderedMap<std::string, std::optional<std::string>>;

struct Device {
    std::optional<std::string> Id;
    std::optional<std::string> Locale;  // never set
    std::optional<std::string> Model;
    std::optional<std::string> OemName;
    std::optional<std::string> OperatingSystem;
    std::optional<std::string> Type;
};

struct User {
    std::optional<std::string> Id;
    std::optional<std::string> AuthId;
};

struct Session {
    std::optional<std::string> Id;
};

struct Operation {
    Operation();
    std::optional<std::string> Id;
    std::optional<std::string> Name = "Root";
    // Draws a new GUID into Id and answers it.
    std::string NewIdentifier();
};

// What every envelope's tags say about the device, user, session and operation.
class Context {
public:
    ::EngineApplicationInsights::Device Device;
    ::EngineApplicationInsights::User User;
    ::EngineApplicationInsights::Session Session;
    ::EngineApplicationInsights::Operation Operation;
    engine::OrderedMap<std::string, std::string> Properties;

    // Rebuilds the tags: the fixed "ai." tags in order, then every property in its order.
    const TagMap& GetTags();

private:
    TagMap tags_;
};

}  // namespace EngineApplicationInsights
