#pragma once

#include "platform/core/TypeBuilder.h"

namespace Project::BattleModule {

// Markers naming a character's category; told apart by class, never by identity. Registered as
// "Project.BattleModule.Category" and "Project.BattleModule.Category+Hero" and so on.
class Category {
public:
    virtual ~Category() = default;

    class Character;
    class Hero;
    class Troop;
    class WorldBoss;
    class Elf;

    static void Reflect(engine::TypeBuilder<Category>& type);
};

class Category::Character : public Category {
public:
    static const Character Instance;
    static void Reflect(engine::TypeBuilder<Character>& type);
};

class Category::Hero : public Category::Character {
public:
    static const Hero Instance;
    static void Reflect(engine::TypeBuilder<Hero>& type);
};

class Category::Troop : public Category::Character {
public:
    static const Troop Instance;
    static void Reflect(engine::TypeBuilder<Troop>& type);
};

class Category::WorldBoss : public Category::Hero {
public:
    static const WorldBoss Instance;
    static void Reflect(engine::TypeBuilder<WorldBoss>& type);
};

class Category::Elf : public Category::Hero {
public:
    static const Elf Instance;
    static void Reflect(engine::TypeBuilder<Elf>& type);
};

}  // namespace Project::BattleModule
