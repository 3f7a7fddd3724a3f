#pragma once

#include <string>

namespace Project {

// The signed-in player's id as the backend SDK holds it after sign-in ("" before).
class BackendPlayerId {
public:
    BackendPlayerId() = delete;

    [[nodiscard]] static const std::string& Get() { return Storage(); }
    static void Set(std::string playerId) { Storage() = std::move(playerId); }

private:
    static std::string& Storage() {
        static std::string playerId;
        return playerId;
    }
};

}  // namespace Project
