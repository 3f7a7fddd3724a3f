#pragma once

#include "platform/core/Event.h"

namespace anim {

// The multicast callbacks of animation states and track entries.
template <class... Args>
using Listeners = engine::Event<Args...>;

}  // namespace anim
