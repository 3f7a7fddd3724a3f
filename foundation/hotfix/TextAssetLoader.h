#pragma once

#include <functional>
#include <string>

#include "platform/core/Task.h"

namespace Project {

// Loads the content of the text asset at an address (raw bytes in a string); a failed load
// ends the task with the load's error. The asset service provides it; tests use a table.
using TextAssetLoader = std::function<engine::Task<std::string>(std::string address)>;

}  // namespace Project
