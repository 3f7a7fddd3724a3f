#pragma once

#include <mutex>
#include <string>

namespace sdk {

// The signed-in player's id as the backend SDK holds it after sign-in ("" before), readable
// from any thread. The SDK's sign-in sets it (playfab::PlayFabClientAPI); forgetting the
// credentials clears it.
class BackendPlayerId {
public:
    BackendPlayerId() = delete;

    [[nodiscard]] static std::string Get() {
        std::lock_guard lock(Mutex());
        return Storage();
    }
    static void Set(std::string playerId) {
        std::lock_guard lock(Mutex());
        Storage() = std::move(playerId);
    }

private:
    static std::string& Storage() {
        static std::string playerId;
        return playerId;
    }
    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
};

}  // namespace sdk
