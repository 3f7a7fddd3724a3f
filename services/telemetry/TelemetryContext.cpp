/*
 * Supplies the tag list that goes with telemetry: an operation gets its GUID on construction, and
 * the context gathers its device, user, session, operation and property values into one ordered
 * map on request.
 */
#include "services/telemetry/TelemetryContext.h"

#include "platform/core/Guid.h"

namespace EngineApplicationInsights {

Operation::Operation() { NewIdentifier(); }

std::string Operation::NewIdentifier() {
    Id = engine::Guid::NewGuid();
    return *Id;
}

const TagMap& Context::GetTags() {
    TagMap tags;
    tags.set("ai.device.id", Device.Id);
    tags.set("ai.device.locale", Device.Locale);
    tags.set("ai.device.model", Device.Model);
    tags.set("ai.device.oemName", Device.OemName);
    tags.set("ai.device.osVersion", Device.OperatingSystem);
    tags.set("ai.device.type", Device.Type);
    tags.set("ai.user.id", User.Id);
    tags.set("ai.user.authUserId", User.AuthId);
    tags.set("ai.session.id", Session.Id);
    tags.set("ai.operation.id", Operation.Id);
    tags.set("ai.operation.name", Operation.Name);
    for (const auto& [name, value] : Properties) tags.set(name, value);
    // The member is replaced by this call, so a reference from an earlier call now shows the new
    // tags.
    tags_ = std::move(tags);
    return tags_;
}

}  // namespace EngineApplicationInsights
