#pragma once

#include <string>

#include "battle/core/BuffEnums.h"

namespace Project::BattleModule {

// The key of a sheet-skill value: "{0}_{1}" of the skill row's name and a column of that row,
// e.g. Skill03_cooldown. Shared by the sheet-skill buffs and the tasks that read them.
class SheetSkillKey {
public:
    // "Skill01" to "Skill04"; a value outside the enum gives its decimal number.
    static std::string NameOf(SkillOption option);
    static std::string Of(SkillOption option, const std::string& rowkey);
};

}  // namespace Project::BattleModule
