#pragma once

#include <stdexcept>
#include <string>

namespace playfab {

enum class PlayFabExceptionCode { NotLoggedIn, TitleIdNotSet, DeveloperKeyNotSet, EndpointRefused };

// A call the SDK refuses before anything is sent.
class PlayFabException : public std::runtime_error {
public:
    PlayFabException(PlayFabExceptionCode code, const std::string& message) : std::runtime_error(message), Code(code) {}
    PlayFabExceptionCode Code;

    static constexpr const char* kNotLoggedInMessage = "Must be logged in to call this method";
};

}  // namespace playfab
