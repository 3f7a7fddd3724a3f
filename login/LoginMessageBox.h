#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "login/LoginBehavior.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"

namespace Project {

// The login scene's one modal box and its texts. The texts come from the built-in message
// table, each cell replaceable by a preference the hot-update module writes. Opening a box
// while one is shown replaces its texts and actions. Main thread only.
class LoginMessageBox {
public:
    using Action = std::function<void()>;

    // Longest body shown, in UTF-16 code units.
    static constexpr std::size_t kBodyLimit = 1330;

    // Scene parts; any may be missing (its part of the box is then skipped).
    engine::Ref<engine::GameObject> messageBoxRoot;
    engine::Ref<ui::TextLabel> messageBoxTitleText;
    engine::Ref<ui::TextLabel> messageBoxConfirmText;
    engine::Ref<ui::TextLabel> messageBoxCancelText;
    engine::Ref<ui::TextLabel> messageBoxContentText;
    engine::Ref<ui::Button> btnConfirm;
    engine::Ref<ui::Button> btnCancel;
    std::vector<engine::Ref<ui::RectTransform>> layouts;

    Action onMessageBoxConfirm;
    Action onMessageBoxCancel;

    // The row's text in the current language: the override preference when stored, else the
    // table cell, else (a language beyond the row) the English cell.
    [[nodiscard]] static std::string getLocalizationContent(LoginBehavior::Message message);
    // The text cut to at most `limit` UTF-16 code units, never inside a code point.
    [[nodiscard]] static std::string CutToUtf16Units(std::string_view text, std::size_t limit);

    // Shows the box; the body is the row's text, or optionalMessage (cut to kBodyLimit) when
    // given. Answers the body label (null without one), whose text the caller may change.
    ui::TextLabel* openMessageBox(LoginBehavior::Message message, Action onConfirm, Action onCancel,
                                  std::string_view optionalMessage = {}, bool cancelButton = false);
    // The two buttons (the back key cancels too): hide the box, run its action once, clear it.
    void onMessageBoxConfirmed();
    void onMessageBoxCanceled();
    [[nodiscard]] bool isShown() const;

    // Connects the buttons to the two handlers; a repeated call leaves one connection each.
    void RegisterButtons();
    void UnregisterButtons();

private:
    static void Close(engine::GameObject* root, Action& action);

    engine::Subscription confirmClicked_;
    engine::Subscription cancelClicked_;
};

}  // namespace Project
