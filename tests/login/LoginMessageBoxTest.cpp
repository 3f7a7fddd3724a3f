/*
 * Checks the login message box: which text it shows, how it cuts long bodies, and that an answer
 * runs a single action. The fixture builds the box from bare objects under a hidden root;
 * openMessageBox fills and shows it, and the confirm and cancel handlers close it again. Texts
 * come from a built-in table, with one row per message and one column per language, unless a
 * preference overrides a cell. The last test covers the version label, which puts its text
 * together from global login state.
 */
#include "login/LoginMessageBox.h"

#include <gtest/gtest.h>

#include <string>

#include "login/LoginVersionLabel.h"
#include "login/PlayFabManager.h"
#include "platform/core/Application.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/sdk/BackendPlayerId.h"
#include "platform/sdk/backend/PlayFabSettings.h"
#include "support/FrameLoopTest.h"
#include "ui/LocalizationContent.h"

namespace {

using Project::LocalizationContent;
using Project::LoginBehavior;
using Project::LoginMessageBox;
using Message = LoginBehavior::Message;

class LoginMessageBoxTest : public testsupport::FrameLoopTest {
protected:
    void SetUp() override {
        FrameLoopTest::SetUp();
        engine::Application::Reset();
        engine::PlayerPrefs::Open(":memory:");
        // The language is remembered once read, so it is dropped here to be read again from the
        // empty preferences.
        LocalizationContent::ResetForTests();
        root = engine::GameObject::Create("Box");
        box.messageBoxRoot = engine::Ref<engine::GameObject>(root);
        // Label() parents its object to root, so root has to exist by now. The confirm button
        // stays unset; the test that needs one makes its own.
        box.messageBoxTitleText = Label("Title");
        box.messageBoxContentText = Label("Body");
        auto* cancel = engine::GameObject::Create("Cancel");
        cancel->transform()->SetParent(root->transform());
        box.btnCancel = engine::Ref<ui::Button>(cancel->AddComponent<ui::Button>());
        root->SetActive(false);
    }
    void TearDown() override {
        engine::PlayerPrefs::Close();
        LocalizationContent::ResetForTests();
        engine::Application::Reset();  // the box's objects go with this test
        FrameLoopTest::TearDown();
    }
    engine::Ref<ui::TextLabel> Label(const char* name) {
        auto* object = engine::GameObject::Create(name);
        object->transform()->SetParent(root->transform());
        return engine::Ref<ui::TextLabel>(object->AddComponent<ui::TextLabel>());
    }
    // Reads the table directly, past any override and fallback, as the reference for what the box
    // should show.
    static std::string Cell(Message message, int column) {
        return std::string(LocalizationContent::MESSAGES[static_cast<std::size_t>(message)][static_cast<std::size_t>(column)]);
    }

    LoginMessageBox box;
    engine::GameObject* root = nullptr;
};

TEST_F(LoginMessageBoxTest, LanguageBeyondTheRowFallsBackToEnglish) {
    // No column 99 exists, so the lookup takes column 2, the English one.
    engine::PlayerPrefs::SetInt("localization", 99);
    EXPECT_EQ(LoginMessageBox::getLocalizationContent(Message::DownloadFailed), Cell(Message::DownloadFailed, 2));
}

TEST_F(LoginMessageBoxTest, OverrideReplacesOneRowInOneLanguage) {
    const int lang = LocalizationContent::localization();
    // The key joins row and language. Row 8 is DownloadFailed, so the override below must leave
    // LoginFailed alone.
    EXPECT_EQ(LoginBehavior::GetLocalizationContentPrefKey(8, lang), "builtInLocalization_8_" + std::to_string(lang));
    engine::PlayerPrefs::SetString(LoginBehavior::GetLocalizationContentPrefKey(8, lang), "Try later");
    EXPECT_EQ(LoginMessageBox::getLocalizationContent(Message::DownloadFailed), "Try later");
    EXPECT_EQ(LoginMessageBox::getLocalizationContent(Message::LoginFailed), Cell(Message::LoginFailed, lang));
    // Picks a language that differs from lang whatever the default is; the reset makes the box
    // read the new preference.
    engine::PlayerPrefs::SetInt("localization", lang == 2 ? 3 : 2);
    LocalizationContent::ResetForTests();
    EXPECT_NE(LoginMessageBox::getLocalizationContent(Message::DownloadFailed), "Try later") << "another language keeps its cell";
}

TEST_F(LoginMessageBoxTest, OpensWithTheRowTextsAndTheCancelButtonAsAsked) {
    // With an empty body text the message's own row is shown; a given text, as in the second call,
    // replaces it whole. The last argument shows the cancel button and has to hide it again when
    // left out, even if the box is still open.
    box.openMessageBox(Message::AccountNotFound, nullptr, nullptr, {}, true);
    EXPECT_TRUE(box.isShown());
    EXPECT_EQ(box.messageBoxTitleText->text(), LoginMessageBox::getLocalizationContent(Message::MessageBoxTitle));
    EXPECT_EQ(box.messageBoxContentText->text(), LoginMessageBox::getLocalizationContent(Message::AccountNotFound));
    EXPECT_TRUE(box.btnCancel->gameObject()->activeSelf());
    ui::TextLabel* body = box.openMessageBox(Message::LoginFailed, nullptr, nullptr, "ID: 7\nbanned");
    EXPECT_EQ(body, box.messageBoxContentText.get());
    EXPECT_EQ(body->text(), "ID: 7\nbanned");
    EXPECT_FALSE(box.btnCancel->gameObject()->activeSelf());
}

TEST_F(LoginMessageBoxTest, LongBodiesAreCutWithoutSplittingACharacter) {
    box.openMessageBox(Message::UnknownError, nullptr, nullptr, std::string(2000, 'x'));
    EXPECT_EQ(box.messageBoxContentText->text(), std::string(1330, 'x'));

    const std::string emoji = "\xF0\x9F\x98\x80";  // two UTF-16 units
    const struct {
        std::string text;
        // The limit is 1330 UTF-16 units, not bytes. 1329 + 2 = 1331 is one too many, so the emoji
        // goes entirely; 1328 + 2 = 1330 just fits. The accented letter takes two bytes but one
        // unit, which leaves room for 1330 - 1001 = 329 letters b.
        std::string cut;
    } cases[] = {{std::string(1329, 'a') + emoji + "b", std::string(1329, 'a')},
                 {std::string(1328, 'a') + emoji + "b", std::string(1328, 'a') + emoji},
                 {std::string(1000, 'a') + "\xC3\xA9" + std::string(400, 'b'), std::string(1000, 'a') + "\xC3\xA9" + std::string(329, 'b')}};
    for (const auto& c : cases) EXPECT_EQ(LoginMessageBox::CutToUtf16Units(c.text, LoginMessageBox::kBodyLimit), c.cut);
}

TEST_F(LoginMessageBoxTest, OnlyOneOfConfirmAndCancelRuns) {
    int confirmed = 0;
    int cancelled = 0;
    box.openMessageBox(Message::ExitGame, [&] { ++confirmed; }, [&] { ++cancelled; });
    // The first answer uses up both actions, so the two calls after it find nothing to run.
    box.onMessageBoxConfirmed();
    box.onMessageBoxCanceled();
    box.onMessageBoxConfirmed();
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(cancelled, 0);
    EXPECT_FALSE(box.isShown());

    // An action that opens the next box leaves that box's actions in place.
    box.openMessageBox(Message::LoginFailed, [&] { box.openMessageBox(Message::UnknownError, [&] { ++confirmed; }, nullptr); }, nullptr);
    box.onMessageBoxConfirmed();
    // Shows the order inside the confirm handler: the box is hidden and its actions are taken out
    // before the action runs. Hiding afterwards would close the new box, and clearing afterwards
    // would lose its confirm action.
    EXPECT_TRUE(box.isShown());
    box.onMessageBoxConfirmed();
    EXPECT_EQ(confirmed, 2);
}

TEST_F(LoginMessageBoxTest, ButtonsConnectOnceEach) {
    int confirmed = 0;
    auto* confirm = engine::GameObject::Create("Confirm");
    box.btnConfirm = engine::Ref<ui::Button>(confirm->AddComponent<ui::Button>());
    box.RegisterButtons();
    // A second registration must not add a listener, or one click would run the handler twice.
    box.RegisterButtons();
    EXPECT_EQ(box.btnConfirm->onClick().listenerCount(), 1u);
    box.openMessageBox(Message::ExitGame, [&] { ++confirmed; }, nullptr);
    box.btnConfirm->onClick().Invoke();
    EXPECT_EQ(confirmed, 1);
    box.UnregisterButtons();
    EXPECT_EQ(box.btnConfirm->onClick().listenerCount(), 0u);
}

TEST_F(LoginMessageBoxTest, VersionLabelNamesRevisionTitleSlotAndPlayer) {
    engine::Application::SetVersion("1.4.0");
    playfab::PlayFabSettings::staticSettings().TitleId = "5A1E7";
    sdk::BackendPlayerId::Set("ABC");
    auto* manager = Project::PlayFabManager::Instance();
    manager->Revision("r9");
    manager->FunctionSlot("");
    EXPECT_EQ(Project::LoginVersionLabel::StartText(), "1.4.0");
    // "rv" is put before the revision, so "r9" reads "rvr9". An empty slot drops out together with
    // its dot; the text is built anew on each call, so the slot set next shows up at once.
    EXPECT_EQ(Project::LoginVersionLabel::SessionText(), "1.4.0.rvr9.5A1E7\nID: ABC");
    manager->FunctionSlot("p1");
    EXPECT_EQ(Project::LoginVersionLabel::SessionText(), "1.4.0.rvr9.5A1E7.p1\nID: ABC");
    // These values are global and would otherwise reach later tests.
    manager->FunctionSlot("");
    sdk::BackendPlayerId::Set("");
    playfab::PlayFabSettings::Reset();
}

}  // namespace
