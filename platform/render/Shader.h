#pragma once

#include <string>

namespace render {

// Shader property names and their ids. An id is handed out the first time a name is asked
// for and stays the same for the process. Main thread only.
class Shader {
public:
    [[nodiscard]] static int PropertyToID(const std::string& name);
    // The name of an id; "" for an id never handed out.
    [[nodiscard]] static std::string PropertyName(int id);
};

}  // namespace render
