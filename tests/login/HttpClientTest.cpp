/*
 * Drives the login HTTP client against a local server and checks how many attempts it makes, how
 * long it waits between them and what its errors say. Send starts a task and runs frames until it
 * completes; meanwhile the server's handler picks each answer from statuses and appends the
 * request to attempts, which the tests then read. A test sets statuses before it sends and clears
 * attempts between sends that it counts apart. The last test swaps the client behind ClientAPI
 * instead and needs no server answer.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "LoginTestFrames.h"
#include "login/http/Client.h"
#include "login/http/ClientAPI.h"
#include "login/http/SendException.h"
#include "support/LocalPorts.h"
#include "support/LocalServer.h"

namespace {

using namespace Project::Http;

// A server whose answers are scripted per attempt (the last one repeats); it keeps the
// attempts with the test clock's time.
class HttpClientTest : public logintest::ClockedFrameTest {
protected:
    struct Attempt {
        double at;
        std::string key;
        std::string contentType;
        std::size_t contentTypes;
        std::string body;
    };

    void SetUp() override {
        ClockedFrameTest::SetUp();
        server.server().Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            attempts.push_back({clockNow(), req.get_header_value("Idempotency-Key"), req.get_header_value("Content-Type"),
                                req.get_header_value_count("Content-Type"), req.body});
            // The attempt was pushed just above, so its count is at least 1: with {503, 503, 200}
            // the third attempt reads index 2, and with {404} each attempt reads index 0. This
            // needs a statuses list that is not empty.
            const int status = statuses[std::min(attempts.size(), statuses.size()) - 1];
            res.status = status;
            res.set_content(status == 200 ? "reply \x01 bytes" : "", "application/octet-stream");
        });
        server.Start();
    }

    // Sends and runs frames until the task is done.
    engine::Task<Bytes> Send(const std::string& url, std::vector<SendOptions::Option> options, const std::string& body = "{}") {
        engine::Task<Bytes> task = ClientAPI::Send(url, "POST", Bytes(body.begin(), body.end()), std::move(options));
        EXPECT_TRUE(RunUntil([&] { return task.IsCompleted(); }));
        return task;
    }
    // Result() rethrows what made the task fail. A success returns a text that equals no expected
    // message, and an exception of another type passes through to the test.
    static std::string Failure(engine::Task<Bytes>& task) {
        try {
            task.Result();
        } catch (const SendException& e) {
            return e.what();
        }
        return "no SendException";
    }
    // One gap fewer than attempts: five attempts give four gaps.
    std::vector<double> Gaps() {
        std::vector<double> gaps;
        for (std::size_t i = 1; i < attempts.size(); ++i) gaps.push_back(attempts[i].at - attempts[i - 1].at);
        return gaps;
    }

    // The handler runs on the server's threads, so it takes this before it appends to attempts.
    std::mutex mutex;
    std::vector<int> statuses{200};
    std::vector<Attempt> attempts;
    // Declared last, so it is destroyed first, while the members its handler reaches through this
    // still exist.
    testsupport::LocalServer<> server;
};

TEST_F(HttpClientTest, WithoutOptionsOneAttemptCarriesTheKeyAndJsonContentType) {
    auto task = Send(server.Url("/env"), {}, R"({"a":1})");
    const Bytes reply = task.Result();
    EXPECT_EQ(std::string(reply.begin(), reply.end()), "reply \x01 bytes") << "the body exactly as received";
    ASSERT_EQ(attempts.size(), 1u);
    EXPECT_EQ(attempts[0].key.size(), 36u);
    EXPECT_EQ(attempts[0].contentType, "application/json");
    EXPECT_EQ(attempts[0].body, R"({"a":1})");
}

TEST_F(HttpClientTest, AContentTypeOptionReplacesTheDefaultHeader) {
    auto task = Send(server.Url("/env"), {SendOption::Headers("Content-Type", "text/plain")});
    ASSERT_EQ(attempts.size(), 1u);
    EXPECT_EQ(attempts[0].contentType, "text/plain");
    EXPECT_EQ(attempts[0].contentTypes, 1u);
}

// Attempts per answer: error statuses (4xx included) and 202 use up an attempt, 500 stops.
TEST_F(HttpClientTest, AttemptsFollowTheAnswer) {
    struct Case {
        std::vector<int> statuses;
        // Counts attempts in total, not extra ones: 5 gives up to five requests, while 0 and -3
        // still give one.
        int maxRetries;
        std::size_t attempts;
        bool succeeds;
    } cases[] = {
        {{404}, 5, 5, false}, {{202}, 5, 5, false}, {{503, 503, 200}, 5, 3, true},
        {{500}, 5, 1, false}, {{404}, 0, 1, false}, {{404}, -3, 1, false},
    };
    for (const Case& c : cases) {
        statuses = c.statuses;
        attempts.clear();
        auto task = Send(server.Url("/env"), {SendOption::MaxRetries(c.maxRetries)});
        EXPECT_EQ(attempts.size(), c.attempts) << c.statuses[0];
        EXPECT_EQ(task.IsFaulted(), !c.succeeds) << c.statuses[0];
        if (!c.succeeds) {
            // The message names the attempts allowed, not those made: the 500 case stops after one
            // and still says 5, while 0 and -3 say 1.
            const int allowed = std::max(c.maxRetries, 1);
            EXPECT_EQ(Failure(task), "Http send '" + server.Url("/env") + "' (重試 " + std::to_string(allowed) + " 次都失敗)");
        }
        for (const Attempt& a : attempts) EXPECT_EQ(a.key, attempts[0].key) << "one key for every attempt";
    }
    EXPECT_EQ(log.Count(engine::LogType::Error), 1u) << "the one 500";
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "Http send '" + server.Url("/env") + "' (停止重試，後端遭遇不可預期的錯誤(500))"));
}

TEST_F(HttpClientTest, WaitsBetweenAttemptsAreZeroTwoSixFourteenSeconds) {
    statuses = {202};
    auto task = Send(server.Url("/env"), {SendOption::MaxRetries(5)});
    // The nth wait is 2^n - 2 seconds. The tolerance of 0.3 leaves room for one clock step of 0.25
    // s.
    const std::vector<double> expected{0, 2, 6, 14};
    const std::vector<double> gaps = Gaps();
    ASSERT_EQ(gaps.size(), expected.size());
    for (std::size_t i = 0; i < gaps.size(); ++i) EXPECT_NEAR(gaps[i], expected[i], 0.3) << i;
}

TEST_F(HttpClientTest, RefusedConnectionsUseUpEveryAttempt) {
    const std::string url = "http://127.0.0.1:" + std::to_string(testsupport::RefusedPort()) + "/env";
    const double start = clockNow();
    auto task = Send(url, {SendOption::MaxRetries(5), SendOption::Timeout(2)});
    EXPECT_EQ(Failure(task), "Http send '" + url + "' (重試 5 次都失敗)");
    // 0 + 2 + 6 + 14 = 22: nothing is waited after the fifth attempt, and the clock stands still
    // while a request is in flight.
    EXPECT_NEAR(clockNow() - start, 22.0, 0.6);
}

// Secrets of the address stay out of logs and errors; plain http is only for the loopback.
TEST_F(HttpClientTest, AddressesAreRedactedAndPlainHttpElsewhereIsRefused) {
    // A 500 gives both an exception and an Error log line after a single attempt, so one send
    // covers both texts.
    statuses = {500};
    auto task = Send(server.Url("/env?code=SECRET"), {});
    EXPECT_EQ(Failure(task).find("SECRET"), std::string::npos);
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find("SECRET"), std::string::npos) << line.text;

    attempts.clear();
    auto refused = Send("http://backend.example/env", {});
    EXPECT_TRUE(refused.IsFaulted());
    EXPECT_TRUE(attempts.empty());
}

struct RecordingClient : IClient {
    std::vector<std::string> urls;
    engine::Task<Bytes> Send(std::string url, std::string, Bytes, std::vector<SendOptions::Option>) override {
        urls.push_back(url);
        // Nothing is awaited before this, so the task completes without a frame being run.
        co_return Bytes{'o', 'k'};
    }
};

TEST_F(HttpClientTest, InitReplacesTheClientOfLaterSends) {
    auto client = std::make_shared<RecordingClient>();
    ClientAPI::Init({ClientOption::Client(client)});
    auto task = ClientAPI::Send("https://env.example/api", "POST", {}, {});
    // The client is shared by the whole process. It is put back ahead of the first ASSERT, which
    // could leave the test early with the recorder still installed.
    ClientAPI::Init({ClientOption::Client(Client::Default())});
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), (Bytes{'o', 'k'}));
    EXPECT_EQ(client->urls, std::vector<std::string>{"https://env.example/api"});
    EXPECT_TRUE(attempts.empty());
}

}  // namespace
