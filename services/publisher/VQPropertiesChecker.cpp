/*
 * Walks names and values recursively and warns about whatever breaks the publisher's rules. A
 * property map goes through CheckProperties, which tests each key with CheckString and hands each
 * value to CheckValue; that picks the overload for the value's type and so descends into nested
 * maps and lists. Results are joined as "check && ok" with the check on the left, so a failure
 * does not cut the walk short and one pass can log several warnings.
 */
#include "services/publisher/VQPropertiesChecker.h"

#include "platform/text/Unicode.h"
#include "services/publisher/VQLog.h"
#include "services/publisher/VQMiniJson.h"

namespace Com::Hollowmar::DataAcqu {

namespace {

constexpr std::string_view kNameRule =
    ", event name and properties name rules: must be character string type, starting with a character and containing figures, "
    "characters, and an underline \"_\", with a maximum length of 50 characters";

bool IsAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Dates and booleans pass on their type alone; texts, numbers, lists and maps go on to their own
// overload.
bool CheckValue(const PropertyValue& value) {
    bool ok = true;
    if (!value.Text() && !value.Date() && !value.Bool() && !value.Number() && !value.List() && !value.Map()) {
        VQLog::w("Incorrect property - property values must be one of: String, Numberic, Boolean, DateTime, Array, Row");
        return false;
    }
    if (const auto* text = value.Text()) ok = VQPropertiesChecker::CheckProperties(std::optional<std::string>(*text)) && ok;
    if (const auto* number = value.Number()) ok = VQPropertiesChecker::CheckProperties(*number) && ok;
    // Lists and maps not marked generic are accepted here without looking at their contents.
    if (const auto* list = value.List(); list && list->kind == ListKind::Generic) ok = VQPropertiesChecker::CheckProperties(list) && ok;
    if (const auto* map = value.Map(); map && map->generic) ok = VQPropertiesChecker::CheckProperties(map) && ok;
    return ok;
}

}  // namespace

// Lengths are counted in code points, not bytes: "a" followed by 49 Arabic-Indic digits is 99
// bytes of UTF-8 but 50 points, and matches.
bool VQPropertiesChecker::MatchesKeyPattern(std::string_view name) {
    std::u32string points = textlib::Unicode::DecodeUtf8(name);
    // "$" also matches just before a final line feed.
    if (!points.empty() && points.back() == U'\n') points.pop_back();
    // With one final line feed dropped, "a\n" matches, "\n" is empty and fails here, and "a\n\n"
    // fails in the loop on the line feed that is left.
    if (points.empty() || points.size() > 50 || !IsAsciiLetter(points.front())) return false;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const char32_t c = points[i];
        if (!IsAsciiLetter(c) && c != U'_' && c != U'#' && !textlib::Unicode::IsDecimalDigit(c)) return false;
    }
    return true;
}

bool VQPropertiesChecker::CheckString(const std::optional<std::string>& name) {
    if (!name || name->empty()) {
        VQLog::w("Incorrect event name - the string is null");
        return false;
    }
    // The presets start with "#", which the pattern refuses as a first character, so they need the
    // exact comparison below.
    if (MatchesKeyPattern(*name)) return true;
    for (const std::string_view preset : propertyNameWhitelist)
        if (*name == preset) return true;
    // The switch is asked first so that the message is not built when nobody will see it.
    if (VQLog::GetEnable())
        VQLog::w("Incorrect event name - the string is invalid for TDAnalytics: " + *name + std::string(kNameRule));
    return false;
}

bool VQPropertiesChecker::CheckProperties(const PropertyMap* properties) {
    // No map means nothing to object to, so an event without properties passes.
    if (!properties) return true;
    bool ok = true;
    for (const auto& [key, value] : *properties) {
        ok = CheckString(key) && ok;
        ok = CheckValue(value) && ok;
    }
    return ok;
}

bool VQPropertiesChecker::CheckProperties(const PropertyList* list) {
    if (!list) return true;
    bool ok = true;
    for (const PropertyValue& element : list->items) {
        // Stricter than CheckValue: a list inside a list is refused. The walk goes on to the next
        // element so that later ones are checked too.
        if (!element.Text() && !element.Date() && !element.Bool() && !element.Number() && !element.Map()) {
            VQLog::w("Incorrect property - property values in list must be one of: String, Numberic, Boolean, DateTime, Row");
            ok = false;
            continue;
        }
        if (const auto* text = element.Text()) ok = CheckProperties(std::optional<std::string>(*text)) && ok;
        if (const auto* number = element.Number()) ok = CheckProperties(*number) && ok;
        if (const auto* map = element.Map()) ok = CheckProperties(map) && ok;
    }
    return ok;
}

bool VQPropertiesChecker::CheckProperties(const std::optional<std::string>& text) {
    // The limit is in UTF-8 bytes: 2048 ASCII characters pass, while 1025 two-byte characters make
    // 2050 bytes and fail.
    if (!text || text->size() <= kMaxTextBytes) return true;
    if (VQLog::GetEnable()) VQLog::w("Incorrect properties - the string is too long: " + *text);
    return false;
}

bool VQPropertiesChecker::CheckProperties(const PropertyNumber& number) {
    const double value = number.ToDouble();
    // Both ends of the range are themselves accepted.
    if (value > kMaxNumber || value < -kMaxNumber) {
        if (VQLog::GetEnable())
            VQLog::w("Incorrect properties - number value is invalid: " + VQMiniJson::Serialize(PropertyValue(number)) +
                     ", the data range is -9E15 to 9E15, with a maximum of 3 decimal places");
        return false;
    }
    return true;
}

bool VQPropertiesChecker::CheckProperties(const std::vector<std::string>& texts) {
    bool ok = true;
    for (const std::string& text : texts) ok = CheckProperties(std::optional<std::string>(text)) && ok;
    return ok;
}

void VQPropertiesChecker::MergeProperties(const PropertyMap* source, PropertyMap& dest) {
    // Merging a map into itself would change nothing, and returning here avoids writing to the map
    // while iterating over it.
    if (!source || source == &dest) return;
    for (const auto& [key, value] : *source) dest.set(key, value);
}

}  // namespace Com::Hollowmar::DataAcqu
