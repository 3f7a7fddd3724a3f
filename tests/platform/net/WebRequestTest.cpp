#include "platform/net/WebRequest.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Task.h"
#include "platform/core/Time.h"
#include "platform/net/WebRequestDriver.h"
#include "support/Files.h"
#include "support/FrameLoopTest.h"
#include "support/LocalPorts.h"
#include "support/LocalServer.h"
#include "support/TempFolder.h"

namespace net {
namespace {

using Result = WebRequest::Result;

std::string Pattern(std::size_t size) {
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>('a' + (i * 7) % 26);
    return data;
}

using testsupport::ReadFile;
using testsupport::RefusedPort;

class WebRequestTest : public testsupport::FrameLoopTest {
protected:
    static constexpr std::size_t kBigSize = 256 * 1024;

    void SetUp() override {
        FrameLoopTest::SetUp();
        WebRequestDriver::Instance().SetSettings({});
        server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Test", "yes");
            res.set_content("hello", "text/plain");
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        server_.Post("/fail", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        server_.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_param_value("content") + "|" + req.get_param_value("who"), "text/plain");
        });
        server_.Get("/redirect-hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/hello");
        });
        server_.Get("/redirect-ftp", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("ftp://127.0.0.1:1/file");
        });
        server_.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            for (int i = 0; i < 500 && !stopping_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content("late", "text/plain");
        });
        server_.Get("/big", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(kBigSize, "application/octet-stream",
                                     [this](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                         const std::size_t chunk = std::min<std::size_t>(length, 16 * 1024);
                                         std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                         // Halfway, a test may hold the rest until it has seen partial progress.
                                         const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                                         while (offset >= kBigSize / 2 && holdHalfway_ && !partialSeen_ && !stopping_ &&
                                                std::chrono::steady_clock::now() < deadline)
                                             std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                         sink.write(big_.data() + offset, chunk);
                                         return !stopping_.load();
                                     });
        });
        server_.Get("/big-chunked", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream",
                                             [this](std::size_t offset, httplib::DataSink& sink) {
                                                 if (offset >= big_.size()) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 sink.write(big_.data() + offset, 16 * 1024);
                                                 return !stopping_.load();
                                             });
        });
        local_.Start();
        port_ = local_.port();
    }

    void TearDown() override {
        stopping_ = true;
        local_.Stop();
        EXPECT_EQ(WebRequestDriver::Instance().ActiveCount(), 0u);
        FrameLoopTest::TearDown();
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    static bool RunFrames(const std::function<bool()>& done) {
        return engine::RunFramesUntil(done, 1.0f / 60.0f, 20.0);
    }

    const std::string big_ = Pattern(kBigSize);
    std::atomic<bool> stopping_{false};
    std::atomic<bool> holdHalfway_{false};
    std::atomic<bool> partialSeen_{false};
    testsupport::LocalServer<> local_;
    httplib::Server& server_ = local_.server();
    int port_ = 0;
    testsupport::TempFolder folder_{"net-test"};
};

TEST_F(WebRequestTest, GetReceivesBodyStatusAndHeaders) {
    WebRequest request = WebRequest::Get(Url("/hello"));
    const WebResponse& response = request.SendBlocking();
    EXPECT_TRUE(request.isDone());
    EXPECT_EQ(response.result, Result::Success);
    EXPECT_EQ(response.responseCode, 200);
    EXPECT_EQ(response.error, "");
    EXPECT_EQ(response.downloadHandler.text(), "hello");
    EXPECT_EQ(response.GetResponseHeader("x-test"), "yes");
    EXPECT_EQ(response.url, Url("/hello"));
    EXPECT_EQ(request.downloadedBytes(), 5u);
    EXPECT_FLOAT_EQ(request.downloadProgress(), 1.0f);
}

struct OutcomeCase {
    const char* name;
    std::string (*url)(int serverPort);
    const char* method;
    Result result;
    long responseCode;
    const char* errorFragment;
    const char* body;
};

void PrintTo(const OutcomeCase& c, std::ostream* out) { *out << c.name; }

class WebRequestOutcomeTest : public WebRequestTest, public ::testing::WithParamInterface<OutcomeCase> {};

std::string LocalUrl(int port, const char* path) { return "http://127.0.0.1:" + std::to_string(port) + path; }

const OutcomeCase kOutcomes[] = {
    {"NotFound", [](int p) { return LocalUrl(p, "/missing"); }, "GET",
     Result::ProtocolError, 404, "HTTP/1.1 404 Not Found", "no such page"},
    {"ServerError", [](int p) { return LocalUrl(p, "/fail"); }, "POST",
     Result::ProtocolError, 500, "500", ""},
    {"Refused", [](int) { return LocalUrl(RefusedPort(), "/hello"); }, "GET",
     Result::ConnectionError, 0, "Cannot connect to destination host", ""},
    {"TlsToPlainServer",
     [](int p) { return "https://127.0.0.1:" + std::to_string(p) + "/hello"; }, "GET",
     Result::ConnectionError, 0, "Unable to complete SSL connection", ""},
    {"OtherProtocol", [](int) { return std::string("ftp://127.0.0.1:1/file"); }, "GET",
     Result::ConnectionError, 0, "Unsupported protocol", ""},
    {"RedirectFollowed", [](int p) { return LocalUrl(p, "/redirect-hello"); }, "GET",
     Result::Success, 200, "", "hello"},
    {"RedirectToOtherProtocol", [](int p) { return LocalUrl(p, "/redirect-ftp"); }, "GET",
     Result::ConnectionError, 302, "Unsupported protocol", ""},
    {"RedirectLoop", [](int p) { return LocalUrl(p, "/loop"); }, "GET",
     Result::ConnectionError, 302, "Redirect limit exceeded", ""},
};

TEST_P(WebRequestOutcomeTest, ReportsResultCodeAndError) {
    const OutcomeCase& c = GetParam();
    WebRequest request(c.url(port_), c.method);
    const WebResponse& response = request.SendBlocking();
    EXPECT_EQ(response.result, c.result) << ToString(response.result) << " " << response.error;
    EXPECT_EQ(response.responseCode, c.responseCode);
    EXPECT_NE(response.error.find(c.errorFragment), std::string::npos) << response.error;
    if (c.result == Result::Success) {
        EXPECT_EQ(response.error, "");
    }
    EXPECT_EQ(response.downloadHandler.text(), c.body);
}

INSTANTIATE_TEST_SUITE_P(Cases, WebRequestOutcomeTest, ::testing::ValuesIn(kOutcomes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebRequestTest, TimeoutIsAConnectionErrorSayingSo) {
    WebRequest request = WebRequest::Get(Url("/slow"));
    request.SetTimeout(1);
    const auto start = std::chrono::steady_clock::now();
    const WebResponse& response = request.SendBlocking();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(response.result, Result::ConnectionError);
    EXPECT_EQ(response.error, "Request timeout");
    EXPECT_LT(elapsed, std::chrono::seconds(4));
}

TEST_F(WebRequestTest, PostFormEncodesFieldsInOrder) {
    WebRequest request = WebRequest::PostForm(Url("/form"), {{"content", "a b&c=d ü%"}, {"who", "x+y"}});
    const WebResponse& response = request.SendBlocking();
    ASSERT_EQ(response.result, Result::Success) << response.error;
    EXPECT_EQ(response.downloadHandler.text(), "a b&c=d ü%|x+y");
}

TEST_F(WebRequestTest, ReplyOverTheLimitIsADataProcessingError) {
    for (const char* path : {"/big", "/big-chunked"}) {  // known length, then streamed
        for (const bool toFile : {false, true}) {
            WebRequest request = WebRequest::Get(Url(path));
            request.SetMaxReplyBytes(10000);
            const auto target = folder_ / "limited.bin";
            if (toFile) request.SetDownloadFile(target.string());
            const WebResponse& response = request.SendBlocking();
            EXPECT_EQ(response.result, Result::DataProcessingError) << path << " " << response.error;
            EXPECT_NE(response.error.find("10000"), std::string::npos) << response.error;
            EXPECT_LE(response.downloadHandler.data.size(), 10000u);
            EXPECT_TRUE(std::filesystem::is_empty(folder_.path())) << path << ": partial file left";
        }
    }
}

TEST_F(WebRequestTest, DriverLimitAppliesWithoutPerRequestOverride) {
    WebRequestDriver::Settings settings;
    settings.maxReplyBytes = 4;
    WebRequestDriver::Instance().SetSettings(settings);
    WebRequest request = WebRequest::Get(Url("/hello"));
    EXPECT_EQ(request.SendBlocking().result, Result::DataProcessingError);
}

TEST_F(WebRequestTest, DownloadsToFileWithProgressFromTheFrameLoop) {
    const auto target = folder_ / "bundle.bin";
    WebRequest request = WebRequest::Get(Url("/big"));
    request.SetDownloadFile(target.string());
    int calls = 0;
    holdHalfway_ = true;  // the frames see the download half done, however slow the machine
    request.Send([&](const WebResponse&) { ++calls; });

    std::vector<float> progress;
    ASSERT_TRUE(RunFrames([&] {
        const float p = request.downloadProgress();
        progress.push_back(p);
        if (p > 0.0f && p < 1.0f) partialSeen_ = true;
        return request.isDone();
    }));
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(request.result(), Result::Success) << request.error();
    EXPECT_EQ(request.downloadedBytes(), kBigSize);
    EXPECT_TRUE(request.downloadHandler().data.empty());
    EXPECT_EQ(ReadFile(target), big_);
    EXPECT_FLOAT_EQ(request.downloadProgress(), 1.0f);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_TRUE(std::any_of(progress.begin(), progress.end(), [](float p) { return p > 0.0f && p < 1.0f; }));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()), {}), 1) << "temporary file left";
}

TEST_F(WebRequestTest, FailedDownloadKeepsTheExistingFile) {
    const auto target = folder_ / "catalog.json";
    std::ofstream(target) << "previous";
    for (const std::string& url : {Url("/missing"), LocalUrl(RefusedPort(), "/big")}) {
        WebRequest request = WebRequest::Get(url);
        request.SetDownloadFile(target.string());
        const WebResponse& response = request.SendBlocking();
        EXPECT_NE(response.result, Result::Success) << url;
        EXPECT_EQ(ReadFile(target), "previous") << url;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()), {}), 1) << url;
    }
    WebRequest missing = WebRequest::Get(Url("/missing"));
    missing.SetDownloadFile(target.string());
    EXPECT_EQ(missing.SendBlocking().downloadHandler.text(), "no such page");  // error body kept in memory
}

TEST_F(WebRequestTest, DownloadIntoMissingFolderIsADataProcessingError) {
    WebRequest request = WebRequest::Get(Url("/hello"));
    request.SetDownloadFile((folder_ / "absent" / "file.bin").string());
    const WebResponse& response = request.SendBlocking();
    EXPECT_EQ(response.result, Result::DataProcessingError);
    EXPECT_EQ(response.error, "Cannot write downloaded data to file");
}

engine::Task<std::string> FetchText(std::string url, std::thread::id* resumedOn) {
    WebRequest request = WebRequest::Get(std::move(url));
    const WebResponse response = co_await request.SendWebRequest();
    *resumedOn = std::this_thread::get_id();
    co_return response.downloadHandler.text() + ":" + std::to_string(response.responseCode);
}

TEST_F(WebRequestTest, AwaitableCompletesOnTheMainThreadAndStopsPumping) {
    std::thread::id resumedOn;
    engine::Task<std::string> task = FetchText(Url("/hello"), &resumedOn);
    EXPECT_FALSE(task.IsCompleted());
    ASSERT_TRUE(engine::RunUntilComplete(task, 1.0f / 60.0f, 20.0));
    EXPECT_EQ(task.Result(), "hello:200");
    EXPECT_EQ(resumedOn, std::this_thread::get_id());

    // With nothing left to run, the pump job goes away.
    engine::MainThreadQueue::Drain();
    engine::MainThreadQueue::Drain();
    EXPECT_EQ(engine::MainThreadQueue::PendingCount(), 0u);
}

TEST_F(WebRequestTest, ConcurrentRequestsEachCompleteOnce) {
    std::vector<WebRequest> requests;
    for (const char* path : {"/hello", "/missing", "/big", "/redirect-hello"})
        requests.push_back(WebRequest::Get(Url(path)));
    std::vector<int> calls(requests.size(), 0);
    for (std::size_t i = 0; i < requests.size(); ++i)
        requests[i].Send([&calls, i](const WebResponse&) {
            EXPECT_TRUE(engine::MainThreadQueue::IsMainThread());
            ++calls[i];
        });
    ASSERT_TRUE(RunFrames([&] { return WebRequestDriver::Instance().ActiveCount() == 0; }));
    EXPECT_EQ(calls, std::vector<int>(requests.size(), 1));
    EXPECT_EQ(requests[0].downloadHandler().text(), "hello");
    EXPECT_EQ(requests[1].responseCode(), 404);
    EXPECT_EQ(requests[2].downloadedBytes(), kBigSize);
    EXPECT_EQ(requests[3].downloadHandler().text(), "hello");
}

TEST_F(WebRequestTest, DroppedHandleStillCompletes) {
    WebResponse seen;
    {
        WebRequest request = WebRequest::Get(Url("/hello"));
        request.Send([&seen](const WebResponse& response) { seen = response; });
    }
    ASSERT_TRUE(RunFrames([&] { return seen.result != Result::InProgress; }));
    EXPECT_EQ(seen.downloadHandler.text(), "hello");
}

TEST_F(WebRequestTest, AbortStopsARunningRequest) {
    for (const bool started : {false, true}) {
        WebRequest request = WebRequest::Get(Url("/slow"));
        int calls = 0;
        request.Send([&calls](const WebResponse&) { ++calls; });
        if (started) {
            for (int i = 0; i < 5; ++i) engine::MainThreadQueue::Drain();
        }
        request.Abort();
        EXPECT_TRUE(request.isDone());
        EXPECT_EQ(request.result(), Result::ConnectionError);
        EXPECT_EQ(request.error(), "Request aborted");
        EXPECT_EQ(calls, 1);
        request.Abort();
        engine::MainThreadQueue::Drain();
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(WebRequestTest, RefusesBadInputAndSecondSend) {
    WebRequest request = WebRequest::Get(Url("/hello"));
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"", "v"}, {"Bad Name", "v"}, {"X:Y", "v"}, {"X-Ok", "a\r\nInjected: 1"}, {"X-Ok", "a\nb"},
             {"X-Ok", std::string("a\0b", 3)}}) {
        EXPECT_THROW(request.SetRequestHeader(name, value), std::invalid_argument) << name;
    }
    EXPECT_TRUE(request.requestHeaders().empty());
    EXPECT_THROW(request.SetTimeout(-1), std::invalid_argument);
    EXPECT_THROW(WebRequest(Url("/"), "GET /x HTTP/1.1\r\n"), std::invalid_argument);

    request.SendBlocking();
    EXPECT_THROW(request.Send(), std::logic_error);
    EXPECT_THROW(request.SetRequestHeader("X-Late", "1"), std::logic_error);
}

// Reads one raw request as it came over the wire and sends it back as the body. Needed
// because the HTTP server library hands headers over sorted, not in wire order.
class WireEchoServer {
public:
    WireEchoServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 1);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        thread_ = std::thread([this] { ServeOne(); });
    }
    ~WireEchoServer() {
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }
    int port = 0;

private:
    void ServeOne() {
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0) return;
        std::string request;
        char buffer[4096];
        std::size_t expected = std::string::npos;
        while (request.size() < expected) {
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            request.append(buffer, static_cast<std::size_t>(got));
            const auto end = request.find("\r\n\r\n");
            if (end != std::string::npos && expected == std::string::npos) {
                const auto at = request.find("Content-Length: ");
                const std::size_t body = at == std::string::npos ? 0 : std::stoul(request.substr(at + 16));
                expected = end + 4 + body;
            }
        }
        const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(request.size()) +
                                  "\r\nConnection: close\r\n\r\n" + request;
        ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
        ::close(client);
    }
    int listener_ = -1;
    std::thread thread_;
};

TEST_F(WebRequestTest, PostSendsHeadersInOrderAndTheBodyAsIs) {
    WireEchoServer echo;
    const std::string body("{\"a\":1}\0\xff", 9);
    WebRequest request = WebRequest::Post("http://127.0.0.1:" + std::to_string(echo.port) + "/api/call",
                                          std::vector<std::uint8_t>(body.begin(), body.end()));
    request.SetRequestHeader("Content-Type", "text/plain");
    request.SetRequestHeader("Idempotency-Key", "k-1");
    request.SetRequestHeader("x-functions-key", "f");
    request.SetRequestHeader("content-type", "application/json");  // replaces the value in place
    request.SetTimeout(10);
    const WebResponse& response = request.SendBlocking();
    ASSERT_EQ(response.result, Result::Success) << response.error;

    const std::string wire = response.downloadHandler.text();
    EXPECT_EQ(wire.rfind("POST /api/call HTTP/1.1\r\n", 0), 0u) << wire;
    const auto type = wire.find("\r\nContent-Type: application/json\r\n");
    const auto key = wire.find("\r\nIdempotency-Key: k-1\r\n");
    const auto functions = wire.find("\r\nx-functions-key: f\r\n");
    ASSERT_NE(type, std::string::npos) << wire;
    EXPECT_LT(type, key);
    EXPECT_LT(key, functions);
    EXPECT_EQ(wire.find("text/plain"), std::string::npos);
    EXPECT_EQ(wire.find("Expect:"), std::string::npos);
    EXPECT_EQ(wire.substr(wire.size() - body.size()), body);
}

// Accepts connections and holds them unanswered until released; then answers each with a
// short page and closes it. Counts the connections it accepted.
class HoldingServer {
public:
    HoldingServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 128);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~HoldingServer() {
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }
    int port = 0;
    std::atomic<int> accepted{0};
    std::atomic<bool> release{false};

private:
    void Serve() {
        std::vector<int> held;
        while (!stop_) {
            pollfd entry{listener_, POLLIN, 0};
            if (::poll(&entry, 1, 10) == 1) {
                const int client = ::accept(listener_, nullptr, nullptr);
                if (client >= 0) {
                    ++accepted;
                    held.push_back(client);
                }
            }
            if (!release) continue;
            for (const int client : held) {
                char request[4096];
                (void)::recv(client, request, sizeof request, 0);  // a short GET arrives whole
                static constexpr char kAnswer[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
                (void)::send(client, kAnswer, sizeof kAnswer - 1, MSG_NOSIGNAL);
                ::close(client);
            }
            held.clear();
        }
        for (const int client : held) ::close(client);
    }
    int listener_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST_F(WebRequestTest, ConnectionsToOneHostAreBoundedAndTheRestWait) {
    HoldingServer holding;
    const long bound = WebRequestDriver::Instance().settings().maxConnectionsPerHost;
    ASSERT_GT(bound, 0);
    std::vector<WebRequest> requests;
    for (long i = 0; i < bound * 3; ++i) {
        requests.push_back(WebRequest::Get("http://127.0.0.1:" + std::to_string(holding.port) + "/file-" + std::to_string(i)));
        requests.back().SetTimeout(20);
        requests.back().Send();
    }
    // While the first ones are held, the others wait for a free connection.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    RunFrames([&] { return std::chrono::steady_clock::now() > until; });
    EXPECT_EQ(holding.accepted.load(), bound);
    holding.release = true;
    ASSERT_TRUE(RunFrames([&] { return WebRequestDriver::Instance().ActiveCount() == 0; }));
    for (const auto& request : requests) EXPECT_EQ(request.downloadHandler().text(), "ok") << request.error();
    EXPECT_EQ(holding.accepted.load(), bound * 3);
}

}  // namespace
}  // namespace net
