/*
 * Exercises localized text from the choice of language down to the labels on screen. A saved
 * preference or the device language fixes a language index, which also picks the column of a
 * built-in message table. Separately, the manager reads the language name from the injected
 * config, looks ids up in sheets named after that language, fills in nouns and caches the result.
 * Labels take their text and font from it whenever the manager refreshes. Much of this state is
 * static, so the fixture resets it around each test, and sheets are appended before the manager is
 * injected.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "foundation/UIShellHooks.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/SystemInfo.h"
#include "tests/ui/UiShellTestSupport.h"
#include "ui/AutoLocalization.h"
#include "ui/LocalizationContent.h"
#include "ui/LocalizationManager.h"

namespace uishelltest {
namespace {

using Project::LocalizationContent;
using Project::LocalizationManager;

// A player config whose language a test can change midway. The manager gets the same shared
// object, so a new value here takes effect at the next RefreshLocalization.
struct Config : Project::IPlayerConfig {
    std::string language = "en_US";
    std::string GetCurrentLocalizationName() override { return language; }
    bool IsAutoCastAcitveSkill() override { return false; }
    bool IsPlayBattleEffect() override { return true; }
    bool IsUseIntelligentView() override { return false; }
};

// Builds a one-column sheet as JSON, with ids and datas matched by position: {{"a", "b"}} gives
// ids ["a"] and datas [["b"]]. Ids and texts go in unescaped, so they must not contain quotes or
// backslashes.
std::string Sheet(const std::vector<std::pair<std::string, std::string>>& rows) {
    std::string ids;
    std::string datas;
    for (const auto& [id, text] : rows) {
        // The first row opens without a comma and later rows bring their own, so the list has no
        // trailing comma that would break the JSON.
        ids += (ids.empty() ? "\"" : ",\"") + id + "\"";
        datas += (datas.empty() ? "[\"" : ",[\"") + text + "\"]";
    }
    return R"({"sheet":"loc","ids":[)" + ids + R"(],"keys":[{"key":"text","type":"string"}],"datas":[)" + datas + "]}";
}

class LocalizationTest : public UiShellTest {
protected:
    void SetUp() override {
        UiShellTest::SetUp();
        // The language index is kept in static state once read, so a value left by an earlier test
        // has to go before this one starts.
        LocalizationContent::ResetForTests();
        engine::PlayerPrefs::Open(":memory:");
        sheets_ = Project::ExcelSheetManager::Instance();
        // The sheets appended by these tests have names that begin with this prefix.
        sheets_->InjectAllowLocalizationNames({"localization_"});
        manager_ = LocalizationManager::Instance();
    }
    void TearDown() override {
        // The hook is global. Left installed, it would keep answering through the manager in later
        // tests that expect the bare id.
        Project::UIShellHooks::SetLocalizationLookup(nullptr);
        Project::AutoLocalization::SetImplementation(nullptr);
        LocalizationContent::ResetForTests();
        engine::PlayerPrefs::Close();
        // Undoes the device language that the first test sets.
        engine::SystemInfo::Reset();
        UiShellTest::TearDown();
    }
    // Kept out of SetUp so that a test can append its sheets, and look ids up, before the manager
    // knows about them.
    void Inject() { manager_->Inject(sheets_, config_); }

    Project::ExcelSheetManager* sheets_ = nullptr;
    LocalizationManager* manager_ = nullptr;
    std::shared_ptr<Config> config_ = std::make_shared<Config>();
};

TEST_F(LocalizationTest, TheLanguageComesFromThePreferenceOrTheDevice) {
    using engine::SystemLanguage;
    // Generic and traditional Chinese share index 0, while simplified Chinese has 1. Russian and
    // Unknown land on 2, the same index as English.
    const std::pair<SystemLanguage, int> devices[] = {
        {SystemLanguage::Chinese, 0}, {SystemLanguage::ChineseTraditional, 0}, {SystemLanguage::ChineseSimplified, 1},
        {SystemLanguage::English, 2}, {SystemLanguage::Japanese, 3}, {SystemLanguage::Russian, 2}, {SystemLanguage::Thai, 12},
        {SystemLanguage::Italian, 13}, {SystemLanguage::Unknown, 2}};
    for (const auto& [device, index] : devices) {
        // Without this reset the index found for the first device would be returned for the others
        // too.
        LocalizationContent::ResetForTests();
        engine::SystemInfo::SetSystemLanguage(device);
        EXPECT_EQ(LocalizationContent::localization(), index) << engine::SystemInfo::Name(device);
    }
    for (int saved : {5, 40}) {  // the preference is taken unchecked
        LocalizationContent::ResetForTests();
        engine::PlayerPrefs::SetInt("localization", saved);
        EXPECT_EQ(LocalizationContent::localization(), saved);
    }
    // The last device set was Unknown, which would give 2 if the choice were made again, so the 40
    // below can only be the remembered value.
    engine::PlayerPrefs::DeleteKey("localization");
    EXPECT_EQ(LocalizationContent::localization(), 40);  // fixed for the process
    EXPECT_EQ(manager_->GetCurrentLocalization(), "40");
}

TEST(LocalizationMessagesTest, EveryCellIsFilledAndKeepsTheEnglishPlaceholders) {
    // These two cells pin the layout that the loops below rely on: rows are messages and column 2
    // is English.
    EXPECT_EQ(LocalizationContent::MESSAGES[4][2], "An unexpected error has occurred! Please try again.");
    EXPECT_EQ(LocalizationContent::MESSAGES[18][2], "Privacy Policy");
    // Matches {0} and {0:F}, with a single digit and no precision after the F.
    const std::regex placeholder(R"(\{\d(:F)?\})");
    auto placeholders = [&](std::string_view text) {
        // A multiset ignores order but keeps repeats: a translation may turn "{0} {1}" into "{1}
        // {0}", but may not drop one of two {0}.
        std::multiset<std::string> found;
        // sregex_iterator walks std::string iterators, so the view is copied into a string that
        // outlives the loop.
        const std::string s(text);
        for (auto it = std::sregex_iterator(s.begin(), s.end(), placeholder); it != std::sregex_iterator(); ++it) found.insert(it->str());
        return found;
    };
    for (std::size_t row = 0; row < LocalizationContent::MESSAGES.size(); ++row) {
        const auto english = placeholders(LocalizationContent::MESSAGES[row][2]);
        for (std::size_t column = 0; column < Project::kLocalizationBuiltInCount; ++column) {
            const std::string_view text = LocalizationContent::MESSAGES[row][column];
            EXPECT_FALSE(text.empty()) << row << "," << column;
            EXPECT_EQ(placeholders(text), english) << row << "," << column;
        }
    }
    for (std::size_t column : {9u, 10u, 11u, 12u})  // Maintenance names the game there
        EXPECT_NE(LocalizationContent::MESSAGES[6][column].find("Quillmoor"), std::string_view::npos) << column;
}

TEST_F(LocalizationTest, LookupsBeforeAndAfterInjectionAndTheCache) {
    // Before injection there is no sheet to consult, and the id itself comes back.
    EXPECT_EQ(manager_->GetLocalizationStringWithNoun("hello"), "hello");
    // The id "hello" is put in both the string sheet and the shop sheet with different texts, so
    // the answer shows which sheet was used.
    sheets_->Append(Sheet({{"hello", "Hello <noun=hero>"}, {"other", "Other"}}), "localization_string_en_US");
    sheets_->Append(Sheet({{"hero", "Ayla"}}), "localization_noun_en_US");
    sheets_->Append(Sheet({{"hello", "From the shop sheet"}, {"shopOnly", "Shop"}}), "localization_shop_en_US");
    EXPECT_EQ(manager_->GetLocalizationStringWithNoun("hello"), "hello");  // nothing was cached
    Inject();
    // The tag is replaced by the noun sheet's row of that id: "Hello <noun=hero>" becomes "Hello
    // Ayla".
    EXPECT_EQ(manager_->GetLocalizationStringWithNoun("hello"), "Hello Ayla");
    EXPECT_EQ(manager_->GetLocalizationStringWithNoun("missing"), "missing");
    EXPECT_EQ(manager_->GetLocalizationStringWithNoun("missing"), "missing");
    // Two misses leave one error, so a repeated miss is not logged again.
    EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
    // One cache keyed by the id serves both lookups.
    EXPECT_EQ(manager_->GetLocalizationStringWithNoun("other"), "Other");
    // The shop sheet has no row "other". The answer comes from the cache entry that the line above
    // made.
    EXPECT_EQ(manager_->GetLocalizationStringWithNounFromAllowSheet("localization_shop", "other"), "Other");
    EXPECT_EQ(manager_->GetLocalizationStringWithNounFromAllowSheet("localization_shop", "unknown"), "");  // no row check
    EXPECT_EQ(manager_->GetLocalizationStringWithNounFromAllowSheet("localization_shop", "shopOnly"), "Shop");
    EXPECT_EQ(manager_->GetLocalizationStringWithNoun("shopOnly"), "Shop");
    // Refreshing empties the cache, which held "Hello Ayla" for this id. The shop lookup now comes
    // first, so its text is what the plain lookup finds afterwards.
    manager_->RefreshLocalization();
    EXPECT_EQ(manager_->GetLocalizationStringWithNounFromAllowSheet("localization_shop", "hello"), "From the shop sheet");
    EXPECT_EQ(manager_->GetLocalizationStringWithNoun("hello"), "From the shop sheet");
    // The foundation's hook answers through the manager once installed.
    EXPECT_EQ(Project::UIShellHooks::GetLocalizationStringWithNoun("other"), "other");
    LocalizationManager::InstallFoundationLookup();
    EXPECT_EQ(Project::UIShellHooks::GetLocalizationStringWithNoun("other"), "Other");
}

TEST(LocalizationNounTest, NounPassesRunInSheetOrder) {
    const std::vector<std::string> tags = {"<noun=A>", "<noun=B>"};
    // Tags and words pair up by index and are applied in turn: A becomes "<noun=B>", which the
    // following pass for B turns into "word".
    EXPECT_EQ(LocalizationManager::replaceStringWithNoun("x <noun=A>", tags, {"<noun=B>", "word"}), "x word");
    // With B first, its pass finds nothing. The tag that A then produces stays, because no later
    // pass handles it.
    EXPECT_EQ(LocalizationManager::replaceStringWithNoun("x <noun=A>", {"<noun=B>", "<noun=A>"}, {"word", "<noun=B>"}), "x <noun=B>");
}

TEST_F(LocalizationTest, LabelsRefreshAndFollowTheFontPolicy) {
    sheets_->Append(Sheet({{"title", "Title {0}"}}), "localization_string_en_US");
    sheets_->Append(Sheet({{"title", "タイトル {0}"}}), "localization_string_ja_JP");
    Inject();
    std::vector<std::string> loads;
    // The stub calls back at once, inside the request, and records each address so that repeated
    // loads would show.
    Project::AutoLocalization::DefaultImplementation::SetFontLoader(
        [&](const std::string& address, std::function<void(ui::FontAssetPtr)> onLoaded) {
            loads.push_back(address);
            auto font = std::make_shared<ui::FontAsset>();
            font->name = Project::AutoLocalization::kJapaneseFont;
            onLoaded(font);
        });
    auto* go = engine::GameObject::Create("Label");
    // Kept inactive while it is built, so the label's own font, its text and the id are in place
    // when the component is enabled.
    go->SetActive(false);
    auto* label = go->AddComponent<ui::TextLabel>();
    auto own = std::make_shared<ui::FontAsset>();
    own->name = "Body SDF";
    label->SetFont(own);
    label->SetText("template text");
    auto* localized = go->AddComponent<Project::AutoLocalization>();
    auto* unlocalized = engine::GameObject::Create("Plain");
    unlocalized->SetActive(false);
    auto* plainLabel = unlocalized->AddComponent<ui::TextLabel>();
    plainLabel->SetFont(own);
    plainLabel->SetText("kept");
    unlocalized->AddComponent<Project::AutoLocalization>();
    localized->id = "title";
    go->SetActive(true);
    unlocalized->SetActive(true);
    EXPECT_EQ(label->text(), "Title {0}");
    // The arguments are remembered: the Japanese refresh below formats with 7 again without being
    // given it.
    localized->SetLocalizationTextWithFormat(std::vector<engine::Value>{engine::Value(7)});
    EXPECT_EQ(label->text(), "Title 7");

    config_->language = "ja_JP";
    manager_->RefreshLocalization();
    EXPECT_EQ(label->text(), "タイトル 7");
    // Two labels need the font, yet it is requested once.
    EXPECT_EQ(loads, std::vector<std::string>({"Assets/Fonts/SourceHanSansJP-Regular SDF.asset"}));
    EXPECT_EQ(label->font()->name, "Body SDF");  // the font arrives for the next refresh
    manager_->RefreshLocalization();
    EXPECT_EQ(label->font()->name, Project::AutoLocalization::kJapaneseFont);
    EXPECT_EQ(plainLabel->text(), "kept");  // no id: the text is left, the font follows
    EXPECT_EQ(plainLabel->font()->name, Project::AutoLocalization::kJapaneseFont);

    config_->language = "en_US";
    manager_->RefreshLocalization();
    // The font that the label had before the switch was remembered and comes back.
    EXPECT_EQ(label->font()->name, "Body SDF");
    localized->SetLocalizationTextWithFormat(std::nullopt);
    localized->SetLocalizationTextWithFormat(std::vector<engine::Value>{});  // a format that does not fit
    // When formatting fails, the label falls back to its id, not to the text with a raw {0}.
    EXPECT_EQ(label->text(), "title");
    go->SetActive(false);
    // Two components were active, and disabling one takes it off the manager's count.
    EXPECT_EQ(manager_->activeCount(), 1u);
}

}  // namespace
}  // namespace uishelltest
