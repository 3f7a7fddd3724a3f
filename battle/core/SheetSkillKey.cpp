#include "battle/core/SheetSkillKey.h"

namespace Project::BattleModule {

std::string SheetSkillKey::NameOf(SkillOption option) {
    switch (option) {
        case SkillOption::Skill01: return "Skill01";
        case SkillOption::Skill02: return "Skill02";
        case SkillOption::Skill03: return "Skill03";
        case SkillOption::Skill04: return "Skill04";
        default: return std::to_string(static_cast<int>(option));
    }
}

std::string SheetSkillKey::Of(SkillOption option, const std::string& rowkey) {
    return NameOf(option) + "_" + rowkey;
}

}  // namespace Project::BattleModule
