/*
 * Sends function calls through the real HTTP client code to a server on the local machine and
 * checks both ends: what arrived and what the caller got back. A test scripts the answers, Call
 * sends one request and runs frames until a callback fires, and the server's handler records each
 * attempt with the test clock's time. Retry waits are read from those times. Tests that call more
 * than once clear the counters and old outcomes they are about to check.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "LoginTestFrames.h"
#include "login/PlayFabFunctionAPI.h"
#include "login/PlayFabManager.h"
#include "login/PlayFabTransfer.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/sdk/backend/PlayFabException.h"
#include "platform/sdk/backend/PlayFabSettings.h"
#include "platform/sdk/json/JsonSerializer.h"
#include "support/LocalServer.h"
#include "support/TempFolder.h"

namespace {

using Project::PlayFabFunctionAPI;

// A function host on 127.0.0.1 whose answers are scripted per attempt (the last repeats), and
// a signed-in player.
class FunctionTransportTest : public logintest::ClockedFrameTest {
protected:
    // The defaults are an HTTP 200 with a successful envelope, so Answer{} in a script means
    // success.
    struct Answer {
        int status = 200;
        std::string body = R"({"code":200,"status":"OK","data":{"FunctionName":"Session","FunctionResult":{"statusCode":1}}})";
    };
    // One request as the server saw it; at is the test clock's reading when it arrived.
    struct Attempt {
        double at;
        std::string path;
        std::string query;
        httplib::Headers headers;
        std::string body;
    };

    // The player needs an entity token before a call is accepted. The server is started before its
    // address is handed to the function host setting, and the handler is registered before the
    // server starts.
    void SetUp() override {
        engine::Application::Reset();  // before the test clock goes in
        ClockedFrameTest::SetUp();
        engine::Application::SetPersistentDataPath(folder.path().string());
        playfab::PlayFabSettings::Reset();
        auto& player = playfab::PlayFabSettings::staticPlayer();
        player.ClientSessionTicket = "ticket-1";
        player.PlayFabId = "P1";
        player.EntityToken = "entity-token-1";
        player.EntityId = "E1";
        player.EntityType = "title_player_account";
        playfab::PlayFabSettings::staticSettings().TitleId = "5A1E7";
        server.server().Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
            // The handler runs on a thread of the server, while the test fills the script and
            // reads the attempts.
            std::lock_guard lock(mutex);
            std::string query;
            for (const auto& [name, value] : req.params) query += name + "=" + value + ";";
            attempts.push_back({clockNow(), req.path, query, req.headers, req.body});
            // The attempt was just added, so its count picks the answer: with two answers, attempt
            // 1 takes index 0, attempt 2 takes index 1, and attempt 3 takes min(3, 2) - 1 = 1
            // again. The script must not be empty, or the index would wrap around.
            const Answer& answer = answers[std::min(attempts.size(), answers.size()) - 1];
            res.status = answer.status;
            res.set_content(answer.body, "application/json");
        });
        server.Start();
        // The key holds a slash and equals signs, which have to be escaped in a query to arrive
        // unchanged.
        SetFunctionHost(server.Url(), "key/with==");
    }
    // The server stops first, since its handler uses this fixture and the test clock.
    void TearDown() override {
        server.Stop();
        playfab::PlayFabSettings::Reset();
        ClockedFrameTest::TearDown();
        engine::Application::Reset();
    }

    // Static, as it changes the shared manager's configuration; a test may call it again to point
    // later calls elsewhere.
    static void SetFunctionHost(const std::string& url, const std::string& key) {
        Project::PlayFabManager::Instance()->EnvironmentConfiguration({"5A1E7", url, key});
    }

    // Calls "Session" with {"version":"1.0"} and runs frames until its callback ran.
    void Call(PlayFabFunctionAPI::Headers extra = {}) {
        // The callbacks count must be 0 on entry, so a test that calls twice resets it in between.
        // An exception from ExecuteFunction leaves this method before its expectations run.
        auto parameters = engine::Value::NewTable();
        parameters.AsTable()->set("version", engine::Value(std::string("1.0")));
        PlayFabFunctionAPI::ExecuteFunction(
            Project::PlayFabTransfer::MakeRequest("Session", parameters),
            [this](const playfab::ExecuteFunctionResult& r) {
                result = r;
                ++callbacks;
            },
            [this](const playfab::PlayFabError& e) {
                error = e;
                ++callbacks;
            },
            {}, std::move(extra));
        // Callers may rely on the callback arriving in a later frame, after ExecuteFunction has
        // returned.
        EXPECT_EQ(callbacks, 0) << "never during the call";
        EXPECT_TRUE(RunUntil([this] { return callbacks > 0; }));
        // Another second of frames, to catch a second callback that comes late.
        for (int i = 0; i < 4; ++i) Frame(0.25f);
        EXPECT_EQ(callbacks, 1) << "exactly one callback";
    }
    // Waits between neighbouring attempts in seconds, one fewer than the attempts; none or a
    // single attempt gives an empty list.
    std::vector<double> Gaps() const {
        std::vector<double> gaps;
        for (std::size_t i = 1; i < attempts.size(); ++i) gaps.push_back(attempts[i].at - attempts[i - 1].at);
        return gaps;
    }

    testsupport::TempFolder folder{"transport"};
    // Guards answers and attempts while the server is handling a request.
    std::mutex mutex;
    // Starts with one successful answer, which repeats, so a test that scripts nothing gets a
    // success.
    std::vector<Answer> answers{Answer{}};
    std::vector<Attempt> attempts;
    // Declared after the mutex, answers and attempts, so it is destroyed before the data its
    // handler uses.
    testsupport::LocalServer<> server;
    // Neither outcome is cleared by Call: a test that calls again resets the one it checks, or a
    // leftover would satisfy it.
    std::optional<playfab::ExecuteFunctionResult> result;
    std::optional<playfab::PlayFabError> error;
    int callbacks = 0;
};

// Returns the first value of a header, or an empty string when it is absent. An absent header and
// an empty one look the same here, so a test that must tell them apart counts the entries.
std::string Header(const httplib::Headers& headers, const std::string& name) {
    const auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

TEST_F(FunctionTransportTest, ACallPostsTheRequestWithItsHeadersAndReadsTheResult) {
    Call();
    ASSERT_TRUE(result);
    EXPECT_EQ(typedjson::JsonSerializer::Serialize(result->FunctionResult), R"({"statusCode":1})");
    ASSERT_EQ(attempts.size(), 1u);
    const Attempt& a = attempts[0];
    EXPECT_EQ(a.path, "/api/Direct/ExecuteFunction");
    // The handler writes each decoded parameter as name=value; so this also shows that code is the
    // sole query parameter.
    EXPECT_EQ(a.query, "code=key/with==;") << "the key arrives intact once decoded";
    EXPECT_EQ(Header(a.headers, "Content-Type"), "application/json");
    EXPECT_EQ(Header(a.headers, "Idempotency-Key").size(), 36u);
    EXPECT_EQ(Header(a.headers, "X-ReportErrorAsSuccess"), "true");
    EXPECT_EQ(Header(a.headers, "X-PlayFabSDK"), "EngineSDK-2.112.210816");
    EXPECT_EQ(Header(a.headers, "X-TitleId"), "5A1E7");
    // The player's tokens travel as a JSON object inside one header, not in the body.
    const auto context = nlohmann::json::parse(Header(a.headers, "X-AuthenticationContext"));
    EXPECT_EQ(context["EntityToken"], "entity-token-1");
    EXPECT_EQ(context["ClientSessionTicket"], "ticket-1");
    const auto body = nlohmann::json::parse(a.body);
    EXPECT_EQ(body["FunctionName"], "Session");
    EXPECT_EQ(body["FunctionParameter"]["version"], "1.0");
    EXPECT_EQ(body["GeneratePlayStreamEvent"], true);
    // The key is part of the address, so log lines that quote the address must leave it out.
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find("key/with"), std::string::npos) << line.text;
}

// Retries: failures add "[n]error" to the message, 202 adds nothing, 500 stops at once.
TEST_F(FunctionTransportTest, RetriesFollowTheAnswers) {
    // The third answer is the default success, so two failures still end in a result.
    answers = {{503, "busy"}, {503, "busy"}, Answer{}};
    Call();
    EXPECT_TRUE(result);
    ASSERT_EQ(attempts.size(), 3u);
    const std::vector<double> gaps = Gaps();
    // The first retry follows at once and the second after about two seconds. The tolerance of 0.3
    // allows for the length of a frame.
    EXPECT_NEAR(gaps[0], 0, 0.3);
    EXPECT_NEAR(gaps[1], 2, 0.3);
    // The idempotency key stays the same over the retries, which lets the receiver recognise a
    // repeat of one call.
    for (const Attempt& a : attempts) EXPECT_EQ(Header(a.headers, "Idempotency-Key"), Header(attempts[0].headers, "Idempotency-Key"));

    // Clearing the attempts also restarts the script, since their count picks the answer.
    attempts.clear();
    callbacks = 0;
    // A 202 is retried like a failure, and after five attempts the call ends in an error even
    // though no failure text was collected.
    answers = {{202, ""}};
    Call();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->ErrorMessage, "");
    EXPECT_EQ(attempts.size(), 5u);
    // Wait n is 2^n - 2 seconds: 2 - 2 = 0, 4 - 2 = 2, 8 - 2 = 6 and 16 - 2 = 14.
    const std::vector<double> expected{0, 2, 6, 14};
    const std::vector<double> waits = Gaps();
    ASSERT_EQ(waits.size(), 4u);
    for (std::size_t i = 0; i < waits.size(); ++i) EXPECT_NEAR(waits[i], expected[i], 0.3) << i;

    attempts.clear();
    callbacks = 0;
    // The 404 is retried, the 500 is not, so the second attempt is the last.
    answers = {{404, "gone"}, {500, "boom"}};
    Call();
    EXPECT_EQ(attempts.size(), 2u);
    ASSERT_TRUE(error);
    // The record carries a fixed 400 BadRequest with code 1123, not the 404 or 500 the server
    // sent. Those show up in the message and the log.
    EXPECT_EQ(error->HttpCode, 400);
    EXPECT_EQ(error->HttpStatus, "BadRequest");
    EXPECT_EQ(static_cast<int>(error->Error), 1123);
    // rfind with position 0 is a starts-with test. The message opens with the entry of the first
    // failed attempt, and its last entry ends in a line break and a tab.
    EXPECT_EQ(error->ErrorMessage.rfind("[1]", 0), 0u) << error->ErrorMessage;
    EXPECT_EQ(error->ErrorMessage.substr(error->ErrorMessage.size() - 2), "\n\t");
    EXPECT_TRUE(log.Contains(engine::LogType::Error,
                             "[TransferServer] 'Session' (停止重試，後端遭遇不可預期的錯誤(500)，請查詢後端錯誤日誌，排除原因)"));
}

// The HTTP status is 200 in both rows; the code inside the body decides. In the second row status
// and errorMessage are missing, so the status becomes BadRequest and the whole body serves as the
// message.
TEST_F(FunctionTransportTest, EnvelopesOtherThan200BecomeErrorRecords) {
    struct Case {
        std::string body;
        int httpCode;
        std::string status;
        int errorCode;
        std::string message;
    } cases[] = {
        {R"({"code":400,"status":"BadRequest","errorCode":1001,"errorMessage":"no account"})", 400, "BadRequest", 1001, "no account"},
        {R"({"code":403,"errorCode":1089})", 403, "BadRequest", 1089, R"({"code":403,"errorCode":1089})"},
    };
    for (const Case& c : cases) {
        answers = {{200, c.body}};
        callbacks = 0;
        // Without this the record of the previous row could pass for the current one.
        error.reset();
        Call();
        ASSERT_TRUE(error) << c.body;
        EXPECT_EQ(error->HttpCode, c.httpCode);
        EXPECT_EQ(error->HttpStatus, c.status);
        EXPECT_EQ(static_cast<int>(error->Error), c.errorCode);
        EXPECT_EQ(error->ErrorMessage, c.message);
        EXPECT_EQ(error->ApiEndpoint, "/Direct/ExecuteFunction");
    }
}

// A reply that cannot be read must still end the call, with code 1123 and a message telling a
// parse failure from an encoding failure. The bytes FF and FE occur in no valid UTF-8 text.
TEST_F(FunctionTransportTest, UnreadableRepliesEndInOneErrorCallback) {
    struct Case {
        std::string body;
        std::string prefix;
    } cases[] = {
        {"not json", "[TransferServer] 'Session' (Unhandled error in: "},
        {"{\"code\":200,\"data\":\"\xff\xfe\"}", "[TransferServer] 'Session' (Encoding UTF8 error: "},
    };
    for (const Case& c : cases) {
        answers = {{200, c.body}};
        callbacks = 0;
        error.reset();
        Call();
        ASSERT_TRUE(error);
        // Only the start is compared, as the rest is the reader's own wording.
        EXPECT_EQ(error->ErrorMessage.rfind(c.prefix, 0), 0u) << error->ErrorMessage;
        EXPECT_EQ(static_cast<int>(error->Error), 1123);
    }
}

TEST_F(FunctionTransportTest, TheReasonAReplyIsRefusedReachesTheLog) {
    // Hostile session answers: a number no double holds, a result nested past the reader's
    // limit, a reply that is not UTF-8.
    std::string deep;
    // 5000 opening and 5000 closing brackets: well-formed JSON that fails on its depth alone.
    for (int i = 0; i < 5000; ++i) deep += "[";
    deep += std::string(5000, ']');
    const struct {
        // The first row is 1e999, while the largest double is about 1.8e308.
        std::string body;
        std::string reason;
    } cases[] = {
        {R"({"code":200,"data":{"FunctionName":"Session","FunctionResult":{"session":1e999}}})", "'1e999' is not a valid Double"},
        {R"({"code":200,"data":{"FunctionName":"Session","FunctionResult":)" + deep + "}}", "nested deeper than"},
        {"{\"code\":200,\"data\":\"\xff\xfe\"}", "(Encoding UTF8 error: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        // Hides the fixture's capture of the same name, so each round looks at its own log lines
        // and not at those of earlier rows.
        engine::LogCapture log;
        answers = {{200, c.body}};
        callbacks = 0;
        error.reset();
        Call();
        ASSERT_TRUE(error);
        EXPECT_NE(error->ErrorMessage.find(c.reason), std::string::npos) << error->ErrorMessage;
        // The warning must contain the full message that the caller received, not just the reason.
        EXPECT_TRUE(log.Contains(engine::LogType::Warning, error->ErrorMessage)) << error->ErrorMessage;
    }
}

TEST_F(FunctionTransportTest, AnEmptyExtraHeaderIsNotSentAndWarnedOncePerAttempt) {
    // One failure and then a success gives two attempts, enough to show that the warning comes
    // with each of them.
    answers = {{503, "busy"}, Answer{}};
    PlayFabFunctionAPI::Headers extra;
    extra.set("X-Empty", "");
    Call(std::move(extra));
    ASSERT_EQ(attempts.size(), 2u);
    EXPECT_EQ(Header(attempts[0].headers, "X-Empty"), "");
    // Header returns an empty string in either case, so the count is what proves the header was
    // left out.
    EXPECT_EQ(attempts[0].headers.count("X-Empty"), 0u);
    std::size_t warnings = 0;
    // The comparison adds 1 for an exact match and 0 otherwise.
    for (const auto& line : log.Lines()) warnings += line.text == "Null header: X-Empty = ";
    EXPECT_EQ(warnings, 2u);
}

TEST_F(FunctionTransportTest, AddressesOfTheFunctionHostAndTheLocalServer) {
    // The host is joined as given, so a trailing slash yields two in the path. A plus sign becomes
    // %2B because a bare one in a query is commonly read as a space.
    EXPECT_EQ(PlayFabFunctionAPI::FunctionHostUrl("https://fn.example", "k"), "https://fn.example/api/Direct/ExecuteFunction?code=k");
    EXPECT_EQ(PlayFabFunctionAPI::FunctionHostUrl("https://fn.example/", "a+b"), "https://fn.example//api/Direct/ExecuteFunction?code=a%2Bb");
    EXPECT_EQ(PlayFabFunctionAPI::LocalServerUrl("http://127.0.0.1:7071/api/"), "http://127.0.0.1:7071/api/LocalDirect/ExecuteFunction");

    // The doubled slash must also reach the server as it is, not just appear in the built address.
    SetFunctionHost(server.Url() + "/", "k");
    Call();
    ASSERT_EQ(attempts.size(), 1u);
    EXPECT_EQ(attempts[0].path, "//api/Direct/ExecuteFunction");

    // The function host is still set, so this shows that a local server takes precedence. It has
    // its own path and is sent no key.
    playfab::PlayFabSettings::staticSettings().LocalApiServer = server.Url("/api/");
    attempts.clear();
    callbacks = 0;
    Call();
    ASSERT_EQ(attempts.size(), 1u);
    EXPECT_EQ(attempts[0].path, "/api/LocalDirect/ExecuteFunction");
    EXPECT_EQ(attempts[0].query, "");
}

TEST_F(FunctionTransportTest, NothingIsSentSignedOutOrToAPlainHttpHostElsewhere) {
    // The missing login is reported by an exception from the call itself, not through the error
    // callback, so the callback count stays 0.
    playfab::PlayFabSettings::staticPlayer().ForgetAllCredentials();
    try {
        Call();
        ADD_FAILURE() << "no exception";
    } catch (const playfab::PlayFabException& e) {
        EXPECT_STREQ(e.what(), "Must be logged in to call this method");
    }
    EXPECT_EQ(callbacks, 0);
    // The entity token alone is enough to pass the login check again.
    playfab::PlayFabSettings::staticPlayer().EntityToken = "entity-token-1";

    // Plain HTTP is accepted for the test server on the local machine but not for another host.
    // This refusal comes through the error callback, unlike the one above.
    SetFunctionHost("http://fn.example", "SECRETKEY");
    callbacks = 0;
    Call();
    ASSERT_TRUE(error);
    EXPECT_TRUE(attempts.empty());
    // Neither the log nor the message may quote the key when the address is refused.
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find("SECRETKEY"), std::string::npos) << line.text;
    EXPECT_EQ(error->ErrorMessage.find("SECRETKEY"), std::string::npos);
}

}  // namespace
