// The local backend's routes, keys and fault settings, spoken to over plain HTTP.
#include "apps/backend/LocalBackendServer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "BackendTestSupport.h"
#include "platform/net/WebRequest.h"
#include "platform/sdk/admin/PlayFabAdminAPI.h"
#include "platform/sdk/backend/BackendWire.h"

using namespace Project::LocalBackend;
using Json = nlohmann::json;

class LocalBackendServerTest : public backendtest::BackendTest {
protected:
    struct Answer {
        long status = 0;
        std::string body;
        Json json() const { return Json::parse(body, nullptr, false); }
    };
    static Answer Send(const std::string& method, const std::string& url, const std::string& body = {},
                       const std::vector<std::pair<std::string, std::string>>& headers = {}) {
        net::WebRequest request(url, method);
        if (method == "POST") request.SetBody(body);
        for (const auto& [name, value] : headers) request.SetRequestHeader(name, value);
        const auto& response = request.SendBlocking(10.0);
        return {response.responseCode, response.downloadHandler.text()};
    }
    // The administrative entity token, for the function host's routes.
    std::string AuthenticationContext() {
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
    EXPECT_EQ(answer.json(), (Json{{"playFabTitle", server.settings().titleId}, {"functionUrl", server.baseUrl()},
                                   {"functionKey", server.settings().functionKey}}));
    EXPECT_EQ(server.ReceivedAt(playfab::wire::kGetEnvironmentPath).back().body, body);
    const auto refused = Send("POST", url, body, {{"x-functions-key", "wrong"}});
    EXPECT_EQ(refused.status, 401);
    EXPECT_EQ(refused.json()["errorCode"], 1089);
}

TEST_F(LocalBackendServerTest, FunctionHostNeedsItsKeyAndASignedInEntity) {
    const std::string context = AuthenticationContext();
    const std::string title = server.settings().titleId;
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
    EXPECT_TRUE(server.FunctionCalls()[1].local);
    EXPECT_EQ(server.FunctionCalls()[0].entityId, title);

    EXPECT_EQ(Send("POST", direct + "?code=wrong", session, headers).json()["errorCode"], 1089);
    EXPECT_EQ(Send("POST", local, session, {{"X-TitleId", title}}).json()["errorCode"], 1074);
    const auto missing = Send("POST", local, R"({"FunctionName":"Nope"})", headers).json();
    EXPECT_EQ(missing["code"], 200);
    EXPECT_EQ(missing["data"]["Error"]["Error"], "CloudScriptNotFound");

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
    std::ofstream(folder_ / "secret.txt") << "outside";
    LocalBackendServer content(settings);
    ASSERT_TRUE(content.Start());
    const auto bases = content.contentBases();
    EXPECT_EQ(Send("GET", bases[0] + "/catalog_cached.json").body, R"({"version":1})");
    EXPECT_EQ(Send("GET", bases[1] + "/bundles/a.bundle").body, "bundle bytes");
    EXPECT_EQ(Send("GET", content.baseUrl() + "/cdn/2/catalog_cached.json").status, 404);
    EXPECT_EQ(Send("GET", bases[0] + "/../secret.txt").status, 404);
    EXPECT_EQ(Send("GET", bases[0] + "/%2e%2e/secret.txt").status, 404);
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
    for (const Case& c : {Case{"0/catalog.json", 200}, Case{"1/bundles/a.bundle", 200},
                          Case{"0/alias.bundle", 200},  // a link that stays inside is served
                          Case{"99999999999999999999/catalog.json", 404}, Case{"2147483648/catalog.json", 404},
                          Case{"0/catalog.json%00.png", 404}, Case{"0/bundles/a.bundle%00", 404},
                          Case{"0/leak.txt", 404}, Case{"0/elsewhere/b.bundle", 404}, Case{"0/bundles", 404}}) {
        const auto answer = Send("GET", cdn + c.path);
        EXPECT_EQ(answer.status, c.status) << c.path << ": " << answer.body;
        if (c.status == 404) {
            EXPECT_EQ(answer.body, "Not found") << c.path;
        }
    }
    EXPECT_EQ(Send("GET", cdn + "0/alias.bundle").body, "bundle bytes");
}

TEST_F(LocalBackendServerTest, TelemetryAndOperatorNoticesAreKept) {
    EXPECT_EQ(Send("POST", server.baseUrl() + "/v2/track", R"({"name":"EventData"})", {{"Content-Type", "application/json"}}).status, 200);
    EXPECT_EQ(server.ReceivedAt("/v2/track").back().body, R"({"name":"EventData"})");

    net::WebRequest chat = net::WebRequest::PostForm(server.webhookUrl(), {{"content", "run finished & ok"}});
    EXPECT_EQ(chat.SendBlocking().responseCode, 204);
    const auto received = server.Received().back();
    EXPECT_EQ(received.FormField("content"), "run finished & ok");
    EXPECT_EQ(received.Header("Content-Type"), "application/x-www-form-urlencoded");
    net::WebRequest wrongToken = net::WebRequest::PostForm(server.baseUrl() + "/api/webhooks/" + server.settings().webhookId + "/x", {{"content", "m"}});
    EXPECT_EQ(wrongToken.SendBlocking().responseCode, 401);

    net::WebRequest notice = net::WebRequest::PostForm(server.notifyUrl(), {{"message", "closing"}});
    notice.SetRequestHeader("Authorization", "Bearer " + server.settings().notifyToken);
    EXPECT_EQ(notice.SendBlocking().responseCode, 200);
    EXPECT_EQ(server.Received().back().FormField("message"), "closing");
    net::WebRequest unauthorised = net::WebRequest::PostForm(server.notifyUrl(), {{"message", "closing"}});
    EXPECT_EQ(unauthorised.SendBlocking().responseCode, 401);
}

TEST_F(LocalBackendServerTest, FaultsPlayForTheirCountAndEveryAttemptIsKept) {
    const std::string url = server.baseUrl() + "/v2/track";
    server.SetFault("/v2/", Fault{.status = 500, .times = 2});
    server.SetFault("/v2/track", Fault{.status = 202, .times = 1});  // the longer prefix wins
    EXPECT_EQ(Send("POST", url, "{}", {{"Idempotency-Key", "k1"}}).status, 202);
    EXPECT_EQ(Send("POST", url, "{}", {{"Idempotency-Key", "k1"}}).status, 500);
    const auto second500 = Send("POST", url, "{}", {{"Idempotency-Key", "k1"}});
    EXPECT_EQ(second500.status, 500);
    EXPECT_EQ(second500.json()["errorCode"], 1123);
    EXPECT_EQ(Send("POST", url, "{}", {{"Idempotency-Key", "k1"}}).status, 200);
    const auto attempts = server.ReceivedAt("/v2/track");
    ASSERT_EQ(attempts.size(), 4u);
    for (const auto& attempt : attempts) EXPECT_EQ(attempt.Header("idempotency-key"), "k1");

    server.SetFault("/v2/track", Fault{.dropConnection = true, .times = 1});
    net::WebRequest dropped(url, "POST");
    EXPECT_EQ(dropped.SendBlocking().result, net::WebRequestResult::ConnectionError);
}
