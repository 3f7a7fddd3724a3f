#pragma once

#include "platform/core/Event.h"

namespace ui {

// A multicast UI event (button click, value changed). AddListener answers a token that
// RemoveListener takes, so "remove then add" leaves one registration.
template <class... Args>
using UiEvent = engine::Event<Args...>;

}  // namespace ui
