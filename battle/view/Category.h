#pragma once

namespace Project::BattleModule {

// Markers naming a character's category; told apart by class, never by identity.
class Category {
public:
    virtual ~Category() = default;

    class Character;
    class Hero;
    class Troop;
    class WorldBoss;
    class Elf;
};

class Category::Character : public Category {
public:
    static const Character Instance;
};

class Category::Hero : public Category::Character {
public:
    static const Hero Instance;
};

class Category::Troop : public Category::Character {
public:
    static const Troop Instance;
};

class Category::WorldBoss : public Category::Hero {
public:
    static const WorldBoss Instance;
};

class Category::Elf : public Category::Hero {
public:
    static const Elf Instance;
};

inline const Category::Character Category::Character::Instance{};
inline const Category::Hero Category::Hero::Instance{};
inline const Category::Troop Category::Troop::Instance{};
inline const Category::WorldBoss Category::WorldBoss::Instance{};
inline const Category::Elf Category::Elf::Instance{};

}  // namespace Project::BattleModule
