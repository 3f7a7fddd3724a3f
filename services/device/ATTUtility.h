#pragma once

#include <string_view>

#include "platform/core/Behaviour.h"
#include "platform/core/TypeBuilder.h"

// An empty component kept for the scenes that carry it.
class ATTUtility : public engine::Behaviour {
public:
    static void Reflect(engine::TypeBuilder<ATTUtility>& type) { type.Name("ATTUtility"); }
};
