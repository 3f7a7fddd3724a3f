#pragma once

#include <string_view>

#include "foundation/Singleton.h"

namespace Project {

// The application's life-cycle component; here only its build-wide debug switch, which the
// login flow overwrites from the session answer.
class ApplicationLifeCycle : public Singleton<ApplicationLifeCycle> {
public:
    static constexpr std::string_view kTypeFullName = "Project.ApplicationLifeCycle";

    bool debug = false;
};

}  // namespace Project
