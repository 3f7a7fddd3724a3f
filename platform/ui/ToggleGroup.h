#pragma once

#include <vector>

#include "platform/core/TypeBuilder.h"
#include "platform/ui/UIBehaviour.h"

namespace ui {

class Toggle;

// The toggles of which at most one is on ("ui.ToggleGroup"). Members register when they are
// enabled in the group and leave when disabled or destroyed. Fields: m_AllowSwitchOff (false).
class ToggleGroup : public UIBehaviour {
public:
    [[nodiscard]] bool allowSwitchOff() const noexcept { return allowSwitchOff_; }
    void SetAllowSwitchOff(bool allow) { allowSwitchOff_ = allow; }
    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    // Switches every member but `toggle` off.
    void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
    [[nodiscard]] bool AnyTogglesOn() const;
    [[nodiscard]] std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool sendCallback = true);
    // The live member list in registration order (not a copy).
    [[nodiscard]] std::vector<Toggle*>& toggles() noexcept { return toggles_; }

    ~ToggleGroup() override;

    static void Reflect(engine::TypeBuilder<ToggleGroup>& b);

private:
    bool allowSwitchOff_ = false;
    std::vector<Toggle*> toggles_;
};

}  // namespace ui
