/*
 * Shows one modal box and turns its buttons into one-shot actions. openMessageBox fills the labels
 * from the localized table or a caller's text and stores the two actions; a click reaches the
 * matching handler, which drops the other action and lets Close hide the box and run its own.
 * RegisterButtons must have run for clicks to arrive.
 */
#include "login/LoginMessageBox.h"

#include <utility>

#include "platform/core/PlayerPrefs.h"
#include "platform/core/Utf8.h"
#include "platform/ui/LayoutRebuilder.h"
#include "ui/LocalizationContent.h"

namespace Project {

namespace {
// The fallback column, read without a bounds check, so every table row needs at least three cells.
constexpr int kEnglishColumn = 2;

void SetText(const engine::Ref<ui::TextLabel>& label, std::string text) {
    if (label) label->SetText(std::move(text));
}
}  // namespace

std::string LoginBehavior::GetLocalizationContentPrefKey(int index, int localization) {
    return "builtInLocalization_" + std::to_string(index) + "_" + std::to_string(localization);
}

std::string LoginMessageBox::getLocalizationContent(LoginBehavior::Message message) {
    const int lang = LocalizationContent::localization();
    const int row = static_cast<int>(message);
    const std::string key = LoginBehavior::GetLocalizationContentPrefKey(row, lang);
    // Looked up before the row's range check, so a stored override also serves a row the table
    // does not have.
    if (engine::PlayerPrefs::HasKey(key)) return engine::PlayerPrefs::GetString(key);
    if (row < 0 || row >= LocalizationContent::kMessageCount) return {};
    const auto& cells = LocalizationContent::MESSAGES[static_cast<std::size_t>(row)];
    const bool inRow = lang >= 0 && static_cast<std::size_t>(lang) < cells.size();
    return std::string(cells[inRow ? static_cast<std::size_t>(lang) : kEnglishColumn]);
}

std::string LoginMessageBox::CutToUtf16Units(std::string_view text, std::size_t limit) {
    std::size_t units = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t next = pos;
        // Decode moves next past the code point, while pos follows only once the code point fits.
        // With limit 3, two ASCII letters and an emoji count 1, 2, then 4, so only the two letters
        // are returned.
        const char32_t codePoint = engine::utf8::Decode(text, next);
        const std::size_t width = codePoint > 0xFFFF ? 2 : 1;
        // A pair that would straddle the limit is left out whole.
        if (units + width > limit) break;
        units += width;
        pos = next;
    }
    return std::string(text.substr(0, pos));
}

ui::TextLabel* LoginMessageBox::openMessageBox(LoginBehavior::Message message, Action onConfirm, Action onCancel,
                                               std::string_view optionalMessage, bool cancelButton) {
    if (messageBoxRoot) messageBoxRoot->SetActive(true);
    SetText(messageBoxTitleText, getLocalizationContent(LoginBehavior::Message::MessageBoxTitle));
    SetText(messageBoxConfirmText, getLocalizationContent(LoginBehavior::Message::ButtonConfirm));
    SetText(messageBoxCancelText, getLocalizationContent(LoginBehavior::Message::Cancel));
    SetText(messageBoxContentText,
            optionalMessage.empty() ? getLocalizationContent(message) : CutToUtf16Units(optionalMessage, kBodyLimit));
    onMessageBoxConfirm = std::move(onConfirm);
    onMessageBoxCancel = std::move(onCancel);
    // Hiding the button does not drop the cancel action, which the back key can still run.
    if (btnCancel && btnCancel->gameObject()) btnCancel->gameObject()->SetActive(cancelButton);
    // Rebuilt last, because the new texts and the cancel button's visibility both affect the
    // layout.
    for (const auto& layout : layouts)
        if (layout) ui::LayoutRebuilder::ForceRebuildLayoutImmediate(layout.get());
    return messageBoxContentText.get();
}

void LoginMessageBox::Close(engine::GameObject* root, Action& action) {
    if (root) root->SetActive(false);
    // Cleared before it runs, so an action that opens the next box keeps that box's actions.
    Action run = std::exchange(action, nullptr);
    if (run) run();
}

void LoginMessageBox::onMessageBoxConfirmed() {
    // Dropped before Close, not after: the confirm action may open another box, and clearing
    // afterwards would erase that box's cancel action.
    onMessageBoxCancel = nullptr;
    Close(messageBoxRoot.get(), onMessageBoxConfirm);
}

void LoginMessageBox::onMessageBoxCanceled() {
    onMessageBoxConfirm = nullptr;
    Close(messageBoxRoot.get(), onMessageBoxCancel);
}

bool LoginMessageBox::isShown() const { return messageBoxRoot && messageBoxRoot->activeSelf(); }

void LoginMessageBox::RegisterButtons() {
    UnregisterButtons();
    // The handlers capture this, so the connections must not outlast this object.
    if (btnConfirm) confirmClicked_ = btnConfirm->onClick().Subscribe([this] { onMessageBoxConfirmed(); });
    if (btnCancel) cancelClicked_ = btnCancel->onClick().Subscribe([this] { onMessageBoxCanceled(); });
}

void LoginMessageBox::UnregisterButtons() {
    confirmClicked_.Reset();
    cancelClicked_.Reset();
}

}  // namespace Project
