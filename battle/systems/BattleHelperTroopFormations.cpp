/*
 * Looks up a troop's formation in the level sheet and turns it into a head count and places on the
 * ground. The formation's enum value ties the steps together, since both the name table and the
 * count formula depend on it. Counts then select a table of column and row offsets, which are
 * scaled into relative positions.
 */
#include <algorithm>
#include <array>
#include <charconv>
#include <span>
#include <stdexcept>

#include "battle/systems/BattleHelper.h"
#include "foundation/sheets/ExcelSheetManager.h"
#include "foundation/sheets/ExcelSheetRow.h"

namespace Project::BattleModule {
namespace {

constexpr const char* kTroopLevelSheet = "troop_level";
constexpr float kRowSpacing = 1.414f;

// The place in this array is the enum value, so the order must not change. "five" sits at 2, which
// the count formula turns into 2 * 2 + 1 = 5.
constexpr std::array<const char*, 5> kFormationNames = {"one", "three", "five", "seven", "nine"};

// Each pair is a column and a row around the centre, and the order of the pairs is the order in
// which places are returned.
constexpr std::array<glm::ivec2, 1> kOne = {{{0, 0}}};
constexpr std::array<glm::ivec2, 3> kThree = {{{-1, 0}, {0, 0}, {1, 0}}};
constexpr std::array<glm::ivec2, 5> kFive = {{{-1, 1}, {1, 1}, {0, 0}, {-1, -1}, {1, -1}}};
constexpr std::array<glm::ivec2, 7> kSeven = {{{-1, 1}, {0, 1}, {1, 1}, {0, 0}, {-1, -1}, {0, -1}, {1, -1}}};
constexpr std::array<glm::ivec2, 9> kNine = {
    {{-1, 1}, {0, 1}, {1, 1}, {-1, 0}, {0, 0}, {1, 0}, {-1, -1}, {0, -1}, {1, -1}}};

// A formation by name or by number (any int, as an enum parse takes it); false otherwise.
bool TryParseFormation(const std::string& text, TroopFormation& formation) {
    // Names must match exactly, including case and spaces; only the number form below tolerates
    // surrounding spaces.
    for (std::size_t i = 0; i < kFormationNames.size(); ++i) {
        if (text == kFormationNames[i]) {
            formation = static_cast<TroopFormation>(i);
            return true;
        }
    }
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    if (first == std::string::npos) return false;
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    // from_chars doesn't accept a plus sign, so it is skipped by hand.
    if (*begin == '+') ++begin;
    int number = 0;
    const auto [stop, error] = std::from_chars(begin, end, number);
    // The whole text must be used up, so "3x" is refused, as is a number too large for int.
    if (error != std::errc() || stop != end) return false;
    // The number isn't checked against the known formations. For one outside them
    // LookTroopCharacterCount gives 0.
    formation = static_cast<TroopFormation>(number);
    return true;
}

}  // namespace

// Walks the rows of the character's group and returns the first with the given level, or null if
// there is none.
const Morvant::Utility::ExcelSheet::Row* BattleHelper::FindCharacterLevelRow(const Morvant::Utility::ExcelSheet& sheet,
                                                                             const std::string& characterId, int level) {
    for (const Morvant::Utility::ExcelSheet::Row* row : sheet.GetGroup("group_id", characterId))
        if (row->GetInt("level") == level) return row;
    return nullptr;
}

// A missing sheet or row throws, while a formation text that can't be parsed falls back to one.
TroopFormation BattleHelper::LookTroopFormation(const std::string& troopId, int level) {
    const auto sheet = ExcelSheetManager::Instance()->GetSheet(kTroopLevelSheet);
    if (!sheet) throw std::runtime_error("LookTroopFormation: the sheet \"troop_level\" is not loaded");
    const Morvant::Utility::ExcelSheet::Row* row = FindCharacterLevelRow(*sheet, troopId, level);
    if (row == nullptr)
        throw std::runtime_error("LookTroopFormation: \"troop_level\" has no row for troop " + troopId + " at level " +
                                 std::to_string(level));
    TroopFormation formation = TroopFormation::one;
    if (!TryParseFormation(row->GetString("formation"), formation)) return TroopFormation::one;
    return formation;
}

int BattleHelper::LookTroopCharacterCount(const std::string& troopId, int level) {
    return LookTroopCharacterCount(LookTroopFormation(troopId, level));
}

int BattleHelper::LookTroopCharacterCount(TroopFormation formation) {
    const int value = static_cast<int>(formation);
    // Values 0 to 4 give 1, 3, 5, 7 and 9; a value outside the range gives 0.
    return value >= 0 && value <= static_cast<int>(TroopFormation::nine) ? 2 * value + 1 : 0;
}

std::vector<glm::ivec2> BattleHelper::GetTroopFormationOffsetIndice(int troopCount) {
    std::span<const glm::ivec2> offsets;
    switch (troopCount) {
        case 1: offsets = kOne; break;
        case 3: offsets = kThree; break;
        case 5: offsets = kFive; break;
        case 7: offsets = kSeven; break;
        case 9: offsets = kNine; break;
        // Other counts have no table and put everyone on the centre: 4 gives four times (0, 0).
        // Negative counts are raised to 0 and give an empty list.
        default: return std::vector<glm::ivec2>(static_cast<std::size_t>(std::max(troopCount, 0)), glm::ivec2(0));
    }
    return {offsets.begin(), offsets.end()};
}

// Columns become x at a spacing of 1 and rows become z at kRowSpacing, with height 0. The offset
// (-1, 1) ends up at (-1, 0, 1.414).
std::vector<glm::vec3> BattleHelper::GetPlayerTroopFormationRelativesByCount(const std::string&, int troopCount) {
    std::vector<glm::vec3> relatives;
    for (const glm::ivec2 offset : GetTroopFormationOffsetIndice(troopCount))
        relatives.emplace_back(static_cast<float>(offset.x), 0.0f, static_cast<float>(offset.y) * kRowSpacing);
    return relatives;
}

}  // namespace Project::BattleModule
