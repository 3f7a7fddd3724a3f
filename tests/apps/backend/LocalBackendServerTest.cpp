// The local backend's routes, keys and fault settings, spoken to over plain HTTP.
#include "apps/backend/LocalBackendServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>
#include <thread>
#include <vector>

#include "BackendTestSupport.h"
#include "platform/net/WebRequest.h"
#include "platform/sdk/admin/PlayFabAdminAPI.h"
#include "platform/sdk/backend/BackendWire.h"

using namespace Project::LocalBackend;
using Json = nlohmann::json;

// Sends requests without going through the SDK's client, so a test can choose the exact path,
// headers and body and read the raw status. The fixture's server runs with default settings, and
// tests that need other limits or a content folder start a second one.
class LocalBackendServerTest : public backendtest::BackendTest {
protected:
    struct Answer {
        long status = 0;
        std::string body;
        // With exceptions turned off, a body that is not JSON gives a discarded value instead of a
        // parse error.
        Json json() const { return Json::parse(body, nullptr, false); }
    };
    static Answer Send(const std::string& method, const std::string& url, const std::string& body = {},
                       const std::vector<std::pair<std::string, std::string>>& headers = {}) {
        net::WebRequest request(url, method);
        if (method == "POST") request.SetBody(body);
        for (const auto& [name, value] : headers) request.SetRequestHeader(name, value);
        // Blocks until the answer is in, so no frames have to be pumped, unlike for the SDK calls.
        const auto& response = request.SendBlocking(10.0);
        return {response.responseCode, response.downloadHandler.text()};
    }
    // The administrative entity token, for the function host's routes.
    std::string AuthenticationContext() {
        // The sign-in leaves its token in the static player, so it is read from there after the
        // wait and wrapped in the JSON text that the X-AuthenticationContext header carries.
        playfab::PlayFabAdminAPI::ResetSettings(server.settings().titleId, server.settings().adminSecretKey);
        bool done = false;
        playfab::PlayFabAdminAPI::GetEntityToken([&](const auto&) { done = true; }, [&](const auto&) { done = true; });
        EXPECT_TRUE(Pump([&] { return done; }));
        playfab::PlayFabAdminAPI::ResetSettings("", "");
        return Json{{"EntityToken", playfab::PlayFabSettings::staticPlayer().EntityToken}}.dump();
    }
};

TEST_F(LocalBackendServerTest, EnvironmentLookupNamesTheLocalFunctionHost) {
    const std::string url = server.baseUrl() + std::string(playfab::wire::kGetEnvironmentPath);
    const std::string body = R"({"environment":"Dev","platform":"Android","appVersion":"1.2.3"})";
    const auto answer = Send("POST", url, body, {{"Content-Type", "application/json"}, {"x-functions-key", server.settings().environmentKey}});
    ASSERT_EQ(answer.status, 200);
    // The whole object is compared, so an added field fails too. The function address is the
    // server's own base address, which brings the calls that follow back to this server.
    EXPECT_EQ(answer.json(), (Json{{"playFabTitle", server.settings().titleId}, {"functionUrl", server.baseUrl()},
                                   {"functionKey", server.settings().functionKey}}));
    EXPECT_EQ(server.ReceivedAt(playfab::wire::kGetEnvironmentPath).back().body, body);
    // The same request with another key, so the refusal can only come from the key.
    const auto refused = Send("POST", url, body, {{"x-functions-key", "wrong"}});
    EXPECT_EQ(refused.status, 401);
    EXPECT_EQ(refused.json()["errorCode"], 1089);
}

TEST_F(LocalBackendServerTest, FunctionHostNeedsItsKeyAndASignedInEntity) {
    const std::string context = AuthenticationContext();
    const std::string title = server.settings().titleId;
    // The two routes lead to the same functions but ask for different things. The direct one wants
    // the function key in its code parameter, while the local one is called without a key. The
    // local one still needs the signed-in entity, as the request without that header shows.
    const std::string direct = server.baseUrl() + std::string(playfab::wire::kExecuteFunctionPath);
    const std::string local = server.localApiServer() + std::string(playfab::wire::kLocalExecuteFunction);
    const std::string session = R"({"FunctionName":"Session","FunctionParameter":{"session":0},"GeneratePlayStreamEvent":true})";
    const std::vector<std::pair<std::string, std::string>> headers{{"X-TitleId", title}, {"X-AuthenticationContext", context}};

    const auto answer = Send("POST", direct + "?code=" + server.settings().functionKey, session, headers);
    ASSERT_EQ(answer.status, 200) << answer.body;
    const Json result = answer.json()["data"]["FunctionResult"];
    EXPECT_EQ(result["statusCode"], 1);
    EXPECT_EQ(result["response"]["cdn"], Json(server.contentBases()));
    EXPECT_EQ(server.contentBases().size(), 2u);
    EXPECT_EQ(Send("POST", local, session, headers).json()["data"]["FunctionName"], "Session");
    ASSERT_EQ(server.FunctionCalls().size(), 2u);
    // Calls are kept in order of arrival: the direct one is at index 0 and the local one at index
    // 1.
    EXPECT_TRUE(server.FunctionCalls()[1].local);
    // The token came from the administrative sign-in, so the caller is the title itself and not a
    // player.
    EXPECT_EQ(server.FunctionCalls()[0].entityId, title);

    EXPECT_EQ(Send("POST", direct + "?code=wrong", session, headers).json()["errorCode"], 1089);
    EXPECT_EQ(Send("POST", local, session, {{"X-TitleId", title}}).json()["errorCode"], 1074);
    // An unknown function still gives code 200 in the outer answer. The failure sits in
    // data.Error, so a client that looks only at the code would take it for a success.
    const auto missing = Send("POST", local, R"({"FunctionName":"Nope"})", headers).json();
    EXPECT_EQ(missing["code"], 200);
    EXPECT_EQ(missing["data"]["Error"]["Error"], "CloudScriptNotFound");

    // A handler returns a result together with an optional error pair. A parameter object without
    // "fail" takes the default false and is echoed, so {"x":1} comes back unchanged, while
    // {"fail":true} gives the error.
    server.SetFunction("Echo", [](const FunctionCall& call) {
        if (call.parameters.value("fail", false)) return FunctionOutcome{Json(), std::make_pair(std::string("CloudScriptFunctionError"), std::string("asked to"))};
        return FunctionOutcome{call.parameters, std::nullopt};
    });
    EXPECT_EQ(Send("POST", local, R"({"FunctionName":"Echo","FunctionParameter":{"x":1}})", headers).json()["data"]["FunctionResult"], (Json{{"x", 1}}));
    EXPECT_EQ(Send("POST", local, R"({"FunctionName":"Echo","FunctionParameter":{"fail":true}})", headers).json()["data"]["Error"]["Message"], "asked to");
}

TEST_F(LocalBackendServerTest, ContentBasesServeTheFolderAndFailSeparately) {
    Settings settings;
    settings.contentFolder = folder_ / "content";
    std::filesystem::create_directories(settings.contentFolder / "bundles");
    std::ofstream(settings.contentFolder / "catalog_cached.json") << R"({"version":1})";
    std::ofstream(settings.contentFolder / "bundles" / "a.bundle") << "bundle bytes";
    // Lies right beside the content folder, so a path that climbs one level would reach it.
    std::ofstream(folder_ / "secret.txt") << "outside";
    LocalBackendServer content(settings);
    ASSERT_TRUE(content.Start());
    const auto bases = content.contentBases();
    EXPECT_EQ(Send("GET", bases[0] + "/catalog_cached.json").body, R"({"version":1})");
    EXPECT_EQ(Send("GET", bases[1] + "/bundles/a.bundle").body, "bundle bytes");
    // The bases are numbered 0 and 1 and serve the same folder, so 2 is the first number without
    // one.
    EXPECT_EQ(Send("GET", content.baseUrl() + "/cdn/2/catalog_cached.json").status, 404);
    EXPECT_EQ(Send("GET", bases[0] + "/../secret.txt").status, 404);
    // Percent-encoded dots decode to the same climb as the line above and must fare no better.
    EXPECT_EQ(Send("GET", bases[0] + "/%2e%2e/secret.txt").status, 404);
    // A fault applies to paths that start with its prefix, so base 0 fails while base 1 goes on
    // serving the same file. That lets a client's switch to another base be tested.
    content.SetFault("/cdn/0/", Fault{.status = 500});
    EXPECT_EQ(Send("GET", bases[0] + "/catalog_cached.json").status, 500);
    EXPECT_EQ(Send("GET", bases[1] + "/catalog_cached.json").status, 200);
}

TEST_F(LocalBackendServerTest, ContentRequestsOutsideTheFolderOrItsBasesAreNotFound) {
    Settings settings;
    settings.contentFolder = folder_ / "content";
    std::filesystem::create_directories(settings.contentFolder / "bundles");
    std::ofstream(settings.contentFolder / "catalog.json") << R"({"version":1})";
    std::ofstream(settings.contentFolder / "bundles" / "a.bundle") << "bundle bytes";
    std::ofstream(folder_ / "secret.txt") << "outside";
    std::filesystem::create_directories(folder_ / "outside");
    std::ofstream(folder_ / "outside" / "b.bundle") << "outside too";
    // Two links lead out of the folder, one to a file and one to a directory. The third points to
    // a file inside it, so the test can tell a check on where a link ends from a ban on links.
    std::filesystem::create_symlink(folder_ / "secret.txt", settings.contentFolder / "leak.txt");
    std::filesystem::create_directory_symlink(folder_ / "outside", settings.contentFolder / "elsewhere");
    std::filesystem::create_symlink(settings.contentFolder / "bundles" / "a.bundle", settings.contentFolder / "alias.bundle");
    LocalBackendServer content(settings);
    ASSERT_TRUE(content.Start());
    const std::string cdn = content.baseUrl() + "/cdn/";

    struct Case {
        const char* path;
        long status;
    };
    // The two large numbers test how the base index is read: the first does not fit in 64 bits,
    // and 2147483648 is one more than a 32-bit int can hold. A %00 decodes to a zero byte, where a
    // C file call would end the name, so catalog.json%00.png could otherwise open catalog.json.
    // The last row names a directory, which is not served.
    for (const Case& c : {Case{"0/catalog.json", 200}, Case{"1/bundles/a.bundle", 200},
                          Case{"0/alias.bundle", 200},  // a link that stays inside is served
                          Case{"99999999999999999999/catalog.json", 404}, Case{"2147483648/catalog.json", 404},
                          Case{"0/catalog.json%00.png", 404}, Case{"0/bundles/a.bundle%00", 404},
                          Case{"0/leak.txt", 404}, Case{"0/elsewhere/b.bundle", 404}, Case{"0/bundles", 404}}) {
        const auto answer = Send("GET", cdn + c.path);
        EXPECT_EQ(answer.status, c.status) << c.path << ": " << answer.body;
        if (c.status == 404) {
            // The text is the same for each refusal, so the answer does not tell which rule turned
            // the path down.
            EXPECT_EQ(answer.body, "Not found") << c.path;
        }
    }
    EXPECT_EQ(Send("GET", cdn + "0/alias.bundle").body, "bundle bytes");
}

TEST_F(LocalBackendServerTest, TelemetryAndOperatorNoticesAreKept) {
    EXPECT_EQ(Send("POST", server.baseUrl() + "/v2/track", R"({"name":"EventData"})", {{"Content-Type", "application/json"}}).status, 200);
    EXPECT_EQ(server.ReceivedAt("/v2/track").back().body, R"({"name":"EventData"})");

    // The ampersand would split the field in two if the form were sent unencoded, so getting the
    // text back whole checks both the encoding and the decoding.
    net::WebRequest chat = net::WebRequest::PostForm(server.webhookUrl(), {{"content", "run finished & ok"}});
    EXPECT_EQ(chat.SendBlocking().responseCode, 204);
    const auto received = server.Received().back();
    EXPECT_EQ(received.FormField("content"), "run finished & ok");
    EXPECT_EQ(received.Header("Content-Type"), "application/x-www-form-urlencoded");
    // The webhook id is right and only the last part of the path differs, so the 401 comes from
    // that part alone.
    net::WebRequest wrongToken = net::WebRequest::PostForm(server.baseUrl() + "/api/webhooks/" + server.settings().webhookId + "/x", {{"content", "m"}});
    EXPECT_EQ(wrongToken.SendBlocking().responseCode, 401);

    net::WebRequest notice = net::WebRequest::PostForm(server.notifyUrl(), {{"message", "closing"}});
    notice.SetRequestHeader("Authorization", "Bearer " + server.settings().notifyToken);
    EXPECT_EQ(notice.SendBlocking().responseCode, 200);
    // Checked before the next request goes out, because back() is simply the latest one received.
    EXPECT_EQ(server.Received().back().FormField("message"), "closing");
    net::WebRequest unauthorised = net::WebRequest::PostForm(server.notifyUrl(), {{"message", "closing"}});
    EXPECT_EQ(unauthorised.SendBlocking().responseCode, 401);
}

TEST_F(LocalBackendServerTest, FaultsPlayForTheirCountAndEveryAttemptIsKept) {
    const std::string url = server.baseUrl() + "/v2/track";
    // Four equal requests play through the faults. The first uses up the single 202 of the longer
    // prefix, the next two take the two 500s of "/v2/", and the fourth meets no fault and gets
    // 200. The first request does not count against the shorter prefix.
    server.SetFault("/v2/", Fault{.status = 500, .times = 2});
    server.SetFault("/v2/track", Fault{.status = 202, .times = 1});  // the longer prefix wins
    EXPECT_EQ(Send("POST", url, "{}", {{"Idempotency-Key", "k1"}}).status, 202);
    EXPECT_EQ(Send("POST", url, "{}", {{"Idempotency-Key", "k1"}}).status, 500);
    const auto second500 = Send("POST", url, "{}", {{"Idempotency-Key", "k1"}});
    EXPECT_EQ(second500.status, 500);
    EXPECT_EQ(second500.json()["errorCode"], 1123);
    EXPECT_EQ(Send("POST", url, "{}", {{"Idempotency-Key", "k1"}}).status, 200);
    const auto attempts = server.ReceivedAt("/v2/track");
    // Requests answered by a fault are recorded like the others, which is what lets a test of
    // retries count them.
    ASSERT_EQ(attempts.size(), 4u);
    // Sent as Idempotency-Key and looked up in lower case, so header names must match without
    // regard to case.
    for (const auto& attempt : attempts) EXPECT_EQ(attempt.Header("idempotency-key"), "k1");

    server.SetFault("/v2/track", Fault{.dropConnection = true, .times = 1});
    net::WebRequest dropped(url, "POST");
    EXPECT_EQ(dropped.SendBlocking().result, net::WebRequestResult::ConnectionError);
}

namespace {

// A raw TCP connection to the local backend, from 127.0.0.1 or another loopback address.
class RawConnection {
public:
    // Binds the source address before connecting, which is how a test appears as a different
    // client. With wait false the socket is non-blocking and the constructor returns while the
    // handshake may still be going on.
    RawConnection(int port, const char* from = "127.0.0.1", bool wait = true) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | (wait ? 0 : SOCK_NONBLOCK), 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &local.sin_addr);
        // Binding fails when the system does not have the address. The object then stays
        // unstarted, and started() reports it.
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) return;
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(static_cast<std::uint16_t>(port));
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int rc = ::connect(fd_, reinterpret_cast<sockaddr*>(&server), sizeof server);
        // A non-blocking connect normally returns -1 with EINPROGRESS, which means that it has
        // begun and not that it failed.
        bound_ = rc == 0 || errno == EINPROGRESS;
    }
    ~RawConnection() {
        if (fd_ >= 0) ::close(fd_);
    }
    // The object owns its descriptor, and a copy would close it a second time.
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    [[nodiscard]] bool started() const { return bound_; }
    // A non-blocking connect: whether the handshake is done within the time.
    [[nodiscard]] bool Connected(int milliseconds) const {
        // A socket becomes writable when its connect has ended, whether it worked or not, so
        // SO_ERROR has to be read to tell the two apart.
        pollfd entry{fd_, POLLOUT, 0};
        if (::poll(&entry, 1, milliseconds) != 1) return false;
        int error = 0;
        socklen_t length = sizeof error;
        return ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    // Without MSG_NOSIGNAL, writing to a connection that the server has cut could raise SIGPIPE
    // and end the whole test program.
    bool Send(std::string_view text) { return ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size()); }
    // What arrived within the time (at most `most` bytes); `closed` when the server ended the connection.
    std::string Read(int milliseconds, bool& closed, std::size_t most = std::string::npos) {
        std::string got;
        closed = false;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        for (;;) {
            // The time left is worked out anew for each round, so the limit covers the whole read
            // and not each piece. A peer that sends a byte now and then cannot stretch it.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
            pollfd entry{fd_, POLLIN, 0};
            if (got.size() >= most || left <= 0 || ::poll(&entry, 1, static_cast<int>(left)) != 1) return got;
            char buffer[1024];
            // The request is capped at what is still wanted, so the result never goes over the
            // limit: with 4096, four full buffers of 1024 bytes end the read.
            const ssize_t n = ::recv(fd_, buffer, std::min(sizeof buffer, most - got.size()), 0);
            // Zero is an orderly end and -1 an error such as a reset. Both count as closed, and
            // what had arrived before is still returned.
            if (n <= 0) {
                closed = true;
                return got;
            }
            got.append(buffer, static_cast<std::size_t>(n));
        }
    }

private:
    int fd_ = -1;
    bool bound_ = false;
};

// Whether this system lets a socket send from 127.0.0.2 (the whole 127/8 block is loopback on Linux).
bool SecondLoopbackAddress(int port) { return RawConnection(port, "127.0.0.2").started(); }

// A short POST to the server's telemetry route, answered 200 when the server takes it up.
long Track(const LocalBackendServer& server, double seconds = 5.0) {
    net::WebRequest request(server.baseUrl() + "/v2/track", "POST");
    request.SetBody("{}");
    return request.SendBlocking(seconds).responseCode;
}

}  // namespace

TEST_F(LocalBackendServerTest, ABurstOfConnectionsIsQueuedNotDropped) {
    std::vector<std::unique_ptr<RawConnection>> burst;
    // The connects do not wait, so they pile up at the listening socket. Blocking connects would
    // finish one by one and never fill the queue.
    for (int i = 0; i < 256; ++i) burst.push_back(std::make_unique<RawConnection>(server.port(), "127.0.0.1", false));
    int connected = 0;
    // An unstarted connection counts as dropped without being polled.
    for (const auto& connection : burst) connected += connection->started() && connection->Connected(500) ? 1 : 0;
    EXPECT_EQ(connected, 256) << "connections dropped by a short listen queue wait a second for their retry";
}

TEST_F(LocalBackendServerTest, SlowClientsOfOneAddressLeaveOtherAddressesServed) {
    if (!SecondLoopbackAddress(server.port())) GTEST_SKIP() << "no second loopback address";
    // More slow clients than the server has threads, each sending a request a byte at a time.
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 48; ++i) slow.push_back(std::make_unique<RawConnection>(server.port(), "127.0.0.2"));
    std::atomic<bool> done{false};
    std::thread drip([&] {
        // The headers never end with a blank line, so the request stays unfinished. At one byte
        // each 100 ms its 253 bytes take about 25 seconds, far longer than the 5 seconds that
        // Track waits.
        const std::string request = "POST /v2/track HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Padding: " + std::string(200, 'x');
        for (std::size_t at = 0; at < request.size() && !done; ++at) {
            for (auto& connection : slow) connection->Send(request.substr(at, 1));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    // Gives the slow clients time to connect and send their first bytes, so the server is already
    // busy when the short request comes in.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const long status = Track(server);
    // The flag makes the thread stop after its current round. It must be joined before the test
    // returns, because destroying a running std::thread ends the program, so no ASSERT may stand
    // between its start and the join.
    done = true;
    drip.join();
    EXPECT_EQ(status, 200);
}

TEST_F(LocalBackendServerTest, AClientThatDripsOrStaysSilentIsCut) {
    Settings settings;
    // The two limits catch different clients. The slow one sends a byte about every 100 ms and so
    // never reaches the 500 ms read timeout; only the 1000 ms for the whole request can stop it.
    // The silent one runs into the read timeout.
    settings.connectionLimits.requestMilliseconds = 1000;
    settings.connectionLimits.readTimeoutMilliseconds = 500;
    LocalBackendServer limited(settings);
    ASSERT_TRUE(limited.Start());
    RawConnection silent(limited.port());
    RawConnection slow(limited.port());
    ASSERT_TRUE(silent.started() && slow.started());
    const std::string request = "POST /v2/track HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Padding: " + std::string(100, 'x');
    const auto start = std::chrono::steady_clock::now();
    bool closed = false;
    std::string answer;
    // Each round waits up to 100 ms for an answer, which sets the pace of the sending. The 153
    // bytes would take about 15 seconds, so ending within 4 shows that the server cut the
    // connection and not that the loop ran out.
    for (std::size_t at = 0; at < request.size() && !closed; ++at) {
        slow.Send(request.substr(at, 1));
        answer += slow.Read(100, closed);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(closed) << "still open after " << seconds << " s";
    EXPECT_LT(seconds, 4.0);
    // An error answer before the cut is allowed, but not a success.
    EXPECT_EQ(answer.find("200 OK"), std::string::npos) << answer;
    // A request that never became complete must not be recorded as received.
    EXPECT_TRUE(limited.ReceivedAt("/v2/track").empty());
    // The silent one has long been let go at its read timeout.
    bool silentClosed = false;
    EXPECT_EQ(silent.Read(100, silentClosed), "");
    EXPECT_TRUE(silentClosed);
}

TEST_F(LocalBackendServerTest, AClientThatReadsItsAnswerTooSlowlyIsCutAtTheAnswerTime) {
    Settings settings;
    settings.contentFolder = folder_ / "content";
    std::filesystem::create_directories(settings.contentFolder);
    // 32 shifted left by 20 is 33,554,432 bytes, meant to be far more than the socket buffers
    // hold, so the server cannot hand over the answer and be done with it.
    const std::size_t size = 32u << 20;
    std::ofstream(settings.contentFolder / "big.bundle", std::ios::binary) << std::string(size, 'b');
    // With a single worker, the short request below can be answered only after the slow reader has
    // been let go.
    settings.connectionLimits.workers = 1;
    settings.connectionLimits.answerMilliseconds = 1000;
    LocalBackendServer limited(settings);
    ASSERT_TRUE(limited.Start());
    RawConnection reader(limited.port());
    ASSERT_TRUE(reader.Send("GET /cdn/0/big.bundle HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    std::atomic<bool> done{false};
    // Not atomic, because the main thread touches it only after the join.
    std::size_t received = 0;
    std::thread trickle([&] {
        // A few kilobytes a tenth of a second, never a wait long enough for the write timeout.
        bool closed = false;
        // At most 80 reads of 4096 bytes, which is 327,680 bytes or about one hundredth of the
        // file, so this client cannot finish the answer by itself.
        for (int i = 0; i < 80 && !done && !closed; ++i) received += reader.Read(100, closed, 4096).size();
    });
    // Lets the worker take up the big file first. If the short request came earlier, it would be
    // answered without any wait and the test would show nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The only worker is free again once the answer's time is up (reading the 32 MB file before
    // the answer starts can take seconds in a sanitized build on a busy machine).
    const long status = Track(limited, 30.0);
    done = true;
    trickle.join();
    EXPECT_EQ(status, 200);
    // What the system had buffered arrives, then the end: the answer was cut short.
    bool closed = false;
    received += reader.Read(3000, closed).size();
    EXPECT_TRUE(closed);
    // The count includes the response headers and still has to stay below the size of the file
    // alone.
    EXPECT_LT(received, size);
}

TEST_F(LocalBackendServerTest, ConnectionsOverTheAddressBoundAreTurnedAwayAtOnce) {
    Settings settings;
    settings.connectionLimits.connectionsPerAddress = 2;
    LocalBackendServer limited(settings);
    ASSERT_TRUE(limited.Start());
    std::vector<std::unique_ptr<RawConnection>> idle;
    // One more than the bound, and none of them sends anything, so it is the connection itself
    // that counts and not a request.
    for (int i = 0; i < 3; ++i) {
        idle.push_back(std::make_unique<RawConnection>(limited.port()));
        ASSERT_TRUE(idle.back()->started());
    }
    int turnedAway = 0;
    // The test counts the refusals and does not expect a particular connection to be the one
    // refused.
    for (const auto& connection : idle) {
        bool closed = false;
        const std::string answer = connection->Read(1000, closed);
        // The one over the bound gets its 503 without having sent a request, and is then closed.
        // The two that were let in hear nothing and must still be open after a second.
        if (answer.starts_with("HTTP/1.1 503 Service Unavailable\r\n")) {
            EXPECT_TRUE(closed);
            ++turnedAway;
        } else {
            EXPECT_EQ(answer, "");
            EXPECT_FALSE(closed);
        }
    }
    EXPECT_EQ(turnedAway, 1);
    // Once they go, the address is served again (as soon as the server has seen them go).
    idle.clear();
    long status = 0;
    // The server notices closed connections a little later, so an early request may still be
    // refused. Twenty tries with 50 ms between them allow for just under a second of such delay.
    for (int attempt = 0; attempt < 20 && status != 200; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        status = Track(limited);
    }
    EXPECT_EQ(status, 200);
}
