#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>

#include "LogTestSupport.h"
#include "foundation/log/DefaultLogFactory.h"
#include "foundation/log/DefaultLogImpl.h"
#include "foundation/log/EngineLogImpl.h"
#include "foundation/log/LogFactory.h"
#include "foundation/text/DateTime.h"
#include "foundation/text/FormatError.h"
#include "platform/core/Debug.h"

namespace Morvant::Log {
namespace {

using logtest::StandardOutputCapture;

// The message part of a line "yyyy-MM-dd HH:mm:ss.fff [WORD] name - message".
struct ParsedLine {
    std::string stamp, word, name, message;
};

ParsedLine Parse(const std::string& line) {
    static const std::regex shape(R"(^(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3}) \[([A-Z]+)\] (.*?) - (.*)$)");
    std::smatch match;
    EXPECT_TRUE(std::regex_match(line, match, shape)) << line;
    if (match.empty()) return {};
    return {match[1], match[2], match[3], match[4]};
}

TEST(LoggerTest, LineCarriesLocalTimeLevelWordNameAndMessage) {
    auto factory = std::make_shared<LogFactory<DefaultLogImpl>>();
    auto log = factory->GetLogger("Battle");
    StandardOutputCapture out;

    const std::string before = Utility::DateTime::Now().ToString("yyyy-MM-dd HH:mm:ss.fff");
    log->Info("started {0} - x");
    const std::string after = Utility::DateTime::Now().ToString("yyyy-MM-dd HH:mm:ss.fff");

    ASSERT_EQ(out.lines.size(), 1u);
    ParsedLine line = Parse(out.lines[0]);
    EXPECT_EQ(line.word, "INFO");
    EXPECT_EQ(line.name, "Battle");
    EXPECT_EQ(line.message, "started {0} - x");  // a plain message is not a format
    EXPECT_LE(before, line.stamp);
    EXPECT_LE(line.stamp, after);
}

// Every message level against every factory level: written exactly when level >= factory level,
// and the Is...Enabled properties agree.
TEST(LoggerTest, DefaultLogImplWritesOnlyEnabledLevels) {
    auto factory = std::make_shared<LogFactory<DefaultLogImpl>>();
    auto log = factory->GetLogger("L");
    StandardOutputCapture out;

    for (int f = 0; f <= 6; ++f) {
        factory->Level(static_cast<Level>(f));
        out.lines.clear();
        log->Debug("d");
        log->Info("i");
        log->Warn("w");
        log->Error("e");
        log->Fatal("f");
        const bool enabled[] = {log->IsDebugEnabled(), log->IsInfoEnabled(), log->IsWarnEnabled(),
                                log->IsErrorEnabled(), log->IsFatalEnabled()};
        std::vector<std::string> expectedWords;
        for (int l = 1; l <= 5; ++l) {
            EXPECT_EQ(enabled[l - 1], l >= f) << "factory " << f << " level " << l;
            if (l >= f) expectedWords.emplace_back(LevelWord(static_cast<Level>(l)));
        }
        ASSERT_EQ(out.lines.size(), expectedWords.size()) << "factory " << f;
        for (size_t i = 0; i < out.lines.size(); ++i) EXPECT_EQ(Parse(out.lines[i]).word, expectedWords[i]);
    }
}

TEST(LoggerTest, ErrorFactoryDropsWarnAndWritesErrorAsOneLine) {
    auto factory = std::make_shared<LogFactory<DefaultLogImpl>>();
    factory->Level(Level::ERROR);
    auto log = factory->GetLogger("Net");
    StandardOutputCapture out;

    log->Warn("slow");
    log->Error("down");

    ASSERT_EQ(out.lines.size(), 1u);
    EXPECT_EQ(Parse(out.lines[0]).word, "ERROR");
    EXPECT_EQ(Parse(out.lines[0]).message, "down");
}

TEST(LoggerTest, EngineLogImplMapsLevelsToEngineSeverities) {
    auto factory = std::make_shared<LogFactory<EngineLogImpl>>();
    auto log = factory->GetLogger("Eng");
    engine::LogCapture capture;
    StandardOutputCapture out;

    log->Debug("d");
    log->Info("i");
    log->Warn("w");
    log->Error("e");
    log->Fatal("f");

    const std::pair<engine::LogType, const char*> expected[] = {
        {engine::LogType::Info, "DEBUG"},  {engine::LogType::Info, "INFO"},   {engine::LogType::Warning, "WARN"},
        {engine::LogType::Error, "ERROR"}, {engine::LogType::Error, "FATAL"},
    };
    auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 5u);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].type, expected[i].first);
        EXPECT_EQ(Parse(lines[i].text).word, expected[i].second);
    }
    EXPECT_TRUE(out.lines.empty());

    factory->Level(Level::OFF);
    log->Fatal("gone");
    EXPECT_EQ(capture.Lines().size(), 5u);
}

TEST(LoggerTest, ExceptionFormGoesThroughTheOneArgumentForm) {
    auto factory = std::make_shared<LogFactory<EngineLogImpl>>();
    auto log = factory->GetLogger("Eng");
    engine::LogCapture capture;

    log->Info("load failed", std::runtime_error("disk full"));

    auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].type, engine::LogType::Info);
    EXPECT_EQ(Parse(lines[0].text).message, "load failed Exception:std::runtime_error: disk full");
}

TEST(LoggerTest, FormatFamilyAppliesCompositeFormatBeforeTheLevelTest) {
    auto factory = std::make_shared<LogFactory<DefaultLogImpl>>();
    auto log = factory->GetLogger("Fmt");
    StandardOutputCapture out;
    const engine::Value args[] = {engine::Value("hp"), engine::Value(1.5f)};

    log->WarnFormat("{0}={1:F2}", args);
    ASSERT_EQ(out.lines.size(), 1u);
    EXPECT_EQ(Parse(out.lines[0]).message, "hp=1.50");

    // A mismatch fails even when the level would drop the message.
    factory->Level(Level::OFF);
    EXPECT_THROW(log->DebugFormat("{2}", args), Utility::FormatError);
    EXPECT_THROW(log->ErrorFormat("{0", args), Utility::FormatError);
    EXPECT_EQ(out.lines.size(), 1u);
}

TEST(LoggerTest, LogImplIgnoresItsLevelAndFollowsTheEngineSwitch) {
    auto factory = std::make_shared<DefaultLogFactory>();
    factory->Level(Level::OFF);
    auto log = factory->GetLogger("Default");
    engine::LogCapture capture;
    StandardOutputCapture out;

    log->Debug("still written");
    EXPECT_FALSE(log->IsDebugEnabled());
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].type, engine::LogType::Info);
    EXPECT_EQ(Parse(capture.Lines()[0].text).message, "still written");

    factory->InEngine(false);
    log->Error("to standard output");
    EXPECT_EQ(capture.Lines().size(), 1u);
    ASSERT_EQ(out.lines.size(), 1u);
    EXPECT_EQ(Parse(out.lines[0]).word, "ERROR");
}

}  // namespace
}  // namespace Morvant::Log
