#pragma once

#include <cstdint>
#include <string>

namespace Project {

// An HTTP status code as a number; its standard name comes from HttpStatusCodeName.
enum class HttpStatusCode : std::int32_t {};

// The standard name of the code ("NotFound" for 404), else its number as text.
[[nodiscard]] std::string HttpStatusCodeName(HttpStatusCode code);

}  // namespace Project
