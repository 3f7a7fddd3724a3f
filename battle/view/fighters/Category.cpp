#include "battle/view/fighters/Category.h"

#include "platform/core/TypeRegistry.h"

namespace Project::BattleModule {

// Defined here so that every user of a marker links its registration.
const Category::Character Category::Character::Instance{};
const Category::Hero Category::Hero::Instance{};
const Category::Troop Category::Troop::Instance{};
const Category::WorldBoss Category::WorldBoss::Instance{};
const Category::Elf Category::Elf::Instance{};

void Category::Reflect(engine::TypeBuilder<Category>& type) { type.Name("Project.BattleModule.Category"); }
void Category::Character::Reflect(engine::TypeBuilder<Character>& type) {
    type.Name("Project.BattleModule.Category+Character").Base<Category>();
}
void Category::Hero::Reflect(engine::TypeBuilder<Hero>& type) {
    type.Name("Project.BattleModule.Category+Hero").Base<Character>();
}
void Category::Troop::Reflect(engine::TypeBuilder<Troop>& type) {
    type.Name("Project.BattleModule.Category+Troop").Base<Character>();
}
void Category::WorldBoss::Reflect(engine::TypeBuilder<WorldBoss>& type) {
    type.Name("Project.BattleModule.Category+WorldBoss").Base<Hero>();
}
void Category::Elf::Reflect(engine::TypeBuilder<Elf>& type) {
    type.Name("Project.BattleModule.Category+Elf").Base<Hero>();
}

}  // namespace Project::BattleModule
