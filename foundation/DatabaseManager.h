#pragma once

#include <memory>
#include <string_view>

#include "foundation/IHotfixImplementation.h"
#include "foundation/Singleton.h"
#include "platform/core/Value.h"

namespace Project {

class IPlayerConfig;

// Holds what the hot-update module hands to the built-in code; the built-in code never sets
// these itself.
class DatabaseManager : public Singleton<DatabaseManager> {
public:
    static constexpr std::string_view kTypeFullName = "Project.DatabaseManager";

    // Stores the module's database object.
    void Inject(engine::Value database) { this->database = std::move(database); }

    engine::Value database;
    std::shared_ptr<IPlayerConfig> playerConfig;
    std::shared_ptr<IHotfixImplementation> hotfixImplementation;
};

}  // namespace Project
