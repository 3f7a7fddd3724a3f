/*
 * Builds the SDK's error records and turns a record into text. FromReplyText starts from the
 * defaults and overwrites only the fields that a reply supplies in a usable form, with helpers
 * that give nullopt for a value they cannot use. Transport keeps the default codes and takes its
 * message from the caller, and GenerateErrorReport reads the finished record.
 */
#include "platform/sdk/backend/PlayFabError.h"

#include <cmath>
#include <limits>

#include "platform/sdk/json/JsonConvert.h"
#include "platform/sdk/json/JsonSerializer.h"

namespace playfab {
namespace {

// A member as a whole number: a JSON number or a numeric text.
std::optional<std::int64_t> WholeNumber(const engine::Value& value) {
    if (value.IsInt()) return value.AsInt();
    if (value.IsLong()) return value.AsLong();
    // A double counts only when it is finite, has no fraction and is smaller in size than 9e18,
    // just inside the int64 limit of about 9.22e18, because casting a double that is out of range
    // is undefined. So 400.0 gives 400 and 400.5 gives none.
    if (value.IsDouble() && std::isfinite(value.AsDouble()) && std::trunc(value.AsDouble()) == value.AsDouble() &&
        std::fabs(value.AsDouble()) < 9e18)
        return static_cast<std::int64_t>(value.AsDouble());
    if (value.IsString()) {
        try {
            return typedjson::JsonConvert::ToInt64(value.AsString());
        } catch (const typedjson::JsonException&) {
        }
    }
    return std::nullopt;
}

std::optional<std::int32_t> Int32Member(const engine::ValueTable& map, const char* name) {
    const auto* value = map.get(name);
    if (!value) return std::nullopt;
    const auto number = WholeNumber(*value);
    // The range is checked before the cast, so an outsized number does not turn into an unrelated
    // code: 4294967297 would be cut down to 1, but gives none here and the record keeps its
    // default.
    if (!number || *number < std::numeric_limits<std::int32_t>::min() || *number > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(*number);
}

std::optional<engine::OrderedMap<std::string, std::vector<std::string>>> Details(const engine::Value& value) {
    // The member's text form read as a map of text to texts: an object, or a text holding one.
    try {
        // A text is parsed as it stands; serializing it would put it in quotes, and it would read
        // as a string instead of a map.
        const std::string text = value.IsString() ? value.AsString() : typedjson::JsonSerializer::Serialize(value);
        return typedjson::JsonSerializer::Deserialize<engine::OrderedMap<std::string, std::vector<std::string>>>(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

PlayFabError PlayFabError::FromReplyText(std::string_view apiEndpoint, std::string_view text, engine::Value customData) {
    PlayFabError error;
    error.ApiEndpoint = std::string(apiEndpoint);
    error.CustomData = std::move(customData);
    // The raw text stays the message until an "errorMessage" replaces it, so a reply that is not
    // JSON, or is JSON but no object, still reaches the caller whole.
    error.ErrorMessage = std::string(text);
    engine::Value parsed;
    try {
        parsed = typedjson::JsonSerializer::Deserialize<engine::Value>(text);
    } catch (const typedjson::JsonException&) {
        return error;
    }
    const engine::ValueTable* map = parsed.TryTable();
    if (!map) return error;
    if (const auto code = Int32Member(*map, "code")) error.HttpCode = *code;
    if (const auto* status = map->get("status"); status && status->IsString()) error.HttpStatus = status->AsString();
    // The enum has a fixed int32 base, so a number without a named member is still a valid value
    // and is kept.
    if (const auto code = Int32Member(*map, "errorCode")) error.Error = static_cast<PlayFabErrorCode>(*code);
    if (const auto* message = map->get("errorMessage"); message && message->IsString()) error.ErrorMessage = message->AsString();
    if (const auto* details = map->get("errorDetails"); details && !details->IsAbsent()) error.ErrorDetails = Details(*details);
    if (const auto* retry = map->get("retryAfterSeconds")) {
        const auto seconds = WholeNumber(*retry);
        // A value outside the range leaves the field unset instead of wrapping: -1 would otherwise
        // become a wait of 4294967295 seconds.
        if (seconds && *seconds >= 0 && *seconds <= std::numeric_limits<std::uint32_t>::max())
            error.RetryAfterSeconds = static_cast<std::uint32_t>(*seconds);
    }
    return error;
}

PlayFabError PlayFabError::Transport(std::string_view apiEndpoint, std::string message, engine::Value customData) {
    PlayFabError error;
    error.ApiEndpoint = std::string(apiEndpoint);
    error.ErrorMessage = std::move(message);
    error.CustomData = std::move(customData);
    return error;
}

std::string PlayFabError::GenerateErrorReport() const {
    // With endpoint "/A", message "Bad" and a detail "Name" holding "too long" and "taken", the
    // report has three lines: "/A: Bad", "Name: too long" and "Name: taken".
    std::string report = ApiEndpoint.empty() ? ErrorMessage : ApiEndpoint + ": " + ErrorMessage;
    if (ErrorDetails)
        for (const auto& [name, lines] : *ErrorDetails)
            for (const auto& line : lines) report += "\n" + name + ": " + line;
    return report;
}

}  // namespace playfab
