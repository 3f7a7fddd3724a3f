/*
 * Checks the text that telemetry records turn into, and the client and facade that carry them. A
 * record makes an envelope, the envelope is given a key and a context, and only then can it
 * produce a payload; without a key there is none. The format tests compare fragments of that
 * payload, or the helpers that write numbers, times and device names. The client tests run on a
 * reset application with freshly opened preferences, because the user id is stored there. The last
 * test swaps the client behind the static facade and has to put the old one back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "foundation/ReportingHooks.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/SystemInfo.h"
#include "platform/net/EndpointPolicy.h"
#include "services/telemetry/ApplicationInsights.h"
#include "services/telemetry/ClientInfo.h"
#include "services/telemetry/JsonText.h"
#include "services/telemetry/TelemetryClient.h"
#include "services/telemetry/TelemetryEnvelopes.h"

using namespace EngineApplicationInsights;

namespace {

std::string Payload(BaseTelemetry& record) {
    auto envelope = record.ToEnvelope();
    envelope->SetContext("key", {});
    return envelope->ToPayload().value_or("<none>");
}

}  // namespace

TEST(TelemetryFormatTest, ValuesAreWrittenInTheirWireForms) {
    // A whole number keeps its ".0". NaN and the infinities are written as quoted strings, since
    // JSON has no number for them.
    EXPECT_EQ(JsonText::DoubleText(2), "2.0");
    EXPECT_EQ(JsonText::DoubleText(1.5), "1.5");
    EXPECT_EQ(JsonText::DoubleText(1e20), "1E+20");
    EXPECT_EQ(JsonText::DoubleText(std::nan("")), "\"NaN\"");
    EXPECT_EQ(JsonText::DoubleText(-std::numeric_limits<double>::infinity()), "\"-Infinity\"");
    // The fraction has seven digits, and is left out when it is zero.
    EXPECT_EQ(TimeSpan::FromSeconds(1.5).ToString(), "00:00:01.5000000");
    EXPECT_EQ(TimeSpan{}.ToString(), "00:00:00");
    // 86400 seconds are one day and 3723 are 1 h 2 min 3 s. The sign stands once, before the days.
    EXPECT_EQ(TimeSpan::FromSeconds(-(86400.0 + 3723)).ToString(), "-1.01:02:03");
    // Times are counts of 100 ns ticks from the start of year 1, so the last seven digits of the
    // count below, 1234567, are its fraction of a second.
    EXPECT_EQ(Envelope::RoundTripTime(0), "0001-01-01T00:00:00.0000000Z");
    // 2024-05-01T08:09:10.1234567Z
    EXPECT_EQ(Envelope::RoundTripTime(638501477501234567LL), "2024-05-01T08:09:10.1234567Z");
}

TEST(TelemetryFormatTest, RecordKindsMakeTheirEnvelopes) {
    MetricTelemetry metric{"fps"};
    metric.Value = 30;
    metric.Min = 1;
    metric.Max = 60;
    metric.StandardDeviation = 3;
    // Count is still unset, so the metric goes out as kind 0 and the Min, Max and
    // StandardDeviation set above are written as 0.0.
    EXPECT_NE(Payload(metric).find(R"("metrics":[{"name":"fps","value":30.0,"kind":0,"count":0,"min":0.0,"max":0.0,"stdDev":0.0}])"),
              std::string::npos);
    // With a count the same record becomes kind 1, and its min, max and deviation are written as
    // set.
    metric.Count = 4;
    EXPECT_NE(Payload(metric).find(R"("kind":1,"count":4,"min":1.0,"max":60.0,"stdDev":3.0)"), std::string::npos);

    ExceptionTelemetry error{"boom", std::string("Battle"), std::nullopt};
    EXPECT_NE(Payload(error).find(R"({"exceptions":[{"message":"boom","typeName":"Battle"}],"properties":{},"problemId":null})"),
              std::string::npos);

    PageViewTelemetry page{"Shop", std::string("ui/shop"), TimeSpan::FromSeconds(1.5)};
    // Absent values are written as null, not left out.
    EXPECT_NE(Payload(page).find(R"("measurements":null,"id":null,"url":"ui/shop","duration":"00:00:01.5000000")"), std::string::npos);

    RequestTelemetry request{"https://x/api", "2024", TimeSpan{}, "200", true};
    const std::string a = Payload(request);
    const std::string b = Payload(request);
    // One record sent twice gets two ids. The 44 characters are the five of the "id": key and 39
    // of what follows; without that key, substr would throw and fail the test.
    EXPECT_NE(a.substr(a.find("\"id\":"), 44), b.substr(b.find("\"id\":"), 44));
    EXPECT_NE(a.find(R"("responseCode":"200","success":true})"), std::string::npos);

    TraceTelemetry trace{"line \"1\"\n"};
    // In the raw string \n is a backslash and an n: the line break must arrive escaped.
    EXPECT_NE(Payload(trace).find(R"("message":"line \"1\"\n")"), std::string::npos);
}

TEST(TelemetryFormatTest, NoKeyMeansNoPayload) {
    engine::LogCapture log;
    EventTelemetry event{"e"};
    auto envelope = event.ToEnvelope();
    // An empty key is reported when the payload is asked for, by an error in the log and an empty
    // optional, not by an exception.
    envelope->SetContext("", {});
    EXPECT_FALSE(envelope->ToPayload().has_value());
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "An Application Insights Instrumentation Key is required to generate a payload."));
}

TEST(TelemetryFormatTest, ClientInfoTakesTheFirstMatchOrTheWholeText) {
    EXPECT_EQ(ClientInfo::FirstMatch(ClientInfo::kManufacturerPattern, "SM-G991B"), "SM");
    // The first run of digits only; the letter after it is not part of the version.
    EXPECT_EQ(ClientInfo::FirstMatch(ClientInfo::kDeviceVersionPattern, "SM-G991B"), "991");
    EXPECT_EQ(ClientInfo::FirstMatch(ClientInfo::kOSVersionPattern, "iOS 17.4.1"), "17.4.1");
    // The numbers here have no dotted part, the pattern finds nothing, and the whole text comes
    // back.
    EXPECT_EQ(ClientInfo::FirstMatch(ClientInfo::kOSVersionPattern, "Android OS 13 / API-33"), "Android OS 13 / API-33");
    // A-z spans "[\]^_`" as well.
    EXPECT_EQ(ClientInfo::FirstMatch(ClientInfo::kManufacturerPattern, "ab_cd-e"), "ab_cd");
}

TEST(TelemetryFormatTest, ClientInfoGivesALongOrOddModelTextBackWholeWithoutACrash) {
    const std::string letters(ClientInfo::kMaxMatchedLength, 'a');
    // Leaves room for the three characters of "SM-", so that model is exactly as long as the bound
    // and is still searched.
    const std::string digits(ClientInfo::kMaxMatchedLength - 3, '9');
    // Each row gives a model and the two texts expected from it. One letter past the bound shows
    // the difference: a search of letters + "1" would give "1" as the version, but the whole text
    // is returned. The row with a zero byte passes its length, 7, because the string would
    // otherwise end at that byte.
    const struct {
        std::string model;
        std::string manufacturer;
        std::string version;
    } cases[] = {
        {std::string(100000, 'a'), std::string(100000, 'a'), std::string(100000, 'a')},
        {std::string(100000, '9'), std::string(100000, '9'), std::string(100000, '9')},
        {"SM-" + std::string(100000, '1'), "SM-" + std::string(100000, '1'), "SM-" + std::string(100000, '1')},
        {letters, letters, letters},                  // at the bound: searched
        {letters + "1", letters + "1", letters + "1"},  // past it: whole
        {"SM-" + digits, "SM", digits},
        {std::string("\xff\xfe\x00G991", 7), "G", "991"},
        {"\xe4\xb8\xad\xe5\x85\xb4 A52s", "A", "52"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        engine::SystemInfo::SetDeviceModel(c.model);
        // Prints the first 20 bytes and the size, as some models are 100000 characters long.
        EXPECT_EQ(ClientInfo::GetDeviceManufacturer(), c.manufacturer) << c.model.substr(0, 20) << " (" << c.model.size() << ")";
        EXPECT_EQ(ClientInfo::GetDeviceVersion(), c.version) << c.model.substr(0, 20) << " (" << c.model.size() << ")";
    }
    // The model is static state and would otherwise stay set for later tests.
    engine::SystemInfo::SetDeviceModel("");
    EXPECT_EQ(ClientInfo::FirstMatch(ClientInfo::kOSVersionPattern, std::string(100000, '7')), std::string(100000, '7'));
}

// Opens the preferences anew for each test, so a user id stored by one test is not found by the
// next.
class TelemetryClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::Reset();
        engine::MainThreadQueue::SetMainThread();
        engine::PlayerPrefs::Open(":memory:");
    }
    void TearDown() override {
        engine::PlayerPrefs::Close();
        // The ingestion base is static too: a refused address left here would reach the clients of
        // later tests.
        Project::TelemetryClient::SetIngestionBase("");
        engine::Application::Reset();
    }
    engine::LogCapture log;
};

TEST_F(TelemetryClientTest, UserIdIsPersistedAnonymousIdAndEmptyTextsReadAsDefaults) {
    auto first = std::make_shared<Project::TelemetryClient>();
    first->InitializeContext();
    const std::string id = *first->context().User.Id;
    // 36 characters is the length of a GUID with its hyphens.
    EXPECT_EQ(id.size(), 36u);
    EXPECT_FALSE(log.Contains("Welcome back player: "));
    EXPECT_EQ(first->context().User.AuthId, "Not auth");
    EXPECT_EQ(first->context().Session.Id, "Not auth");

    // A second client on the same preferences stands for the next launch: it finds the stored id,
    // and SetUserId does not replace it.
    auto later = std::make_shared<Project::TelemetryClient>();
    later->InitializeContext();
    later->SetUserId("given");
    EXPECT_EQ(*later->context().User.Id, id);
    EXPECT_TRUE(log.Contains("Welcome back player: " + id));
}

TEST_F(TelemetryClientTest, BlankKeyDropsEveryRecordAndARefusedEndpointLetsTheNextOneGo) {
    auto client = std::make_shared<Project::TelemetryClient>();
    client->InitializeContext();
    client->SetInstrumentationKey("   ");
    EventTelemetry event{"e"};
    client->TrackEvent(event);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "Failed to generate Telemetry payload to send!"));
    // TrackEvent takes the record by reference and adds its default properties to the caller's
    // object, even when the record is then dropped.
    EXPECT_EQ(event.Properties.at("CharacterId"), "Not logged in");
    client->SetInstrumentationKey("");
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "Application Insights Instrumentation Key is required."));

    // Plain http away from the loopback address is refused before anything is sent.
    client->SetInstrumentationKey("key");
    Project::TelemetryClient::SetIngestionBase("http://ingest.invalid");
    client->TrackEvent(event);
    // The second record shows that a refusal does not leave the client marked as sending, which
    // would hold later records in the queue.
    client->TrackEvent(event);
    EXPECT_FALSE(client->sending());
    EXPECT_EQ(client->queued(), 0u);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "Telemetry endpoint refused"));
}

TEST_F(TelemetryClientTest, FacadeForwardsToItsClientAndCarriesTheFoundationsEvents) {
    // Takes the place of the real TrackEvent, so events are noted by name and nothing is sent.
    class Recorder : public Project::TelemetryClient {
    public:
        void TrackEvent(EventTelemetry& event) override { names.push_back(event.Name.value_or("")); }
        std::vector<std::string> names;
    };
    auto recorder = std::make_shared<Recorder>();
    // The default options are shared by the whole program, so the earlier client is kept to be put
    // back.
    const auto previous = Project::ApplicationInsightsOptions::Default().TelemetryClient;
    Project::ApplicationInsights::Init({Project::ApplicationInsightsOption::TelemetryClient(recorder)});
    // From here an event raised through ReportingHooks goes to the facade and on to the recorder,
    // the same end as a direct call.
    Project::ApplicationInsights::InstallFoundationSink();
    Project::ReportingHooks::Properties properties;
    properties.set("UserId", "p");
    Project::ReportingHooks::TrackEvent("LoadMetadataForAOTAssembly Error", properties);
    EventTelemetry direct{"direct"};
    Project::ApplicationInsights::TrackEvent(direct);
    // Without these two steps later tests would still report to this recorder.
    Project::ReportingHooks::SetTelemetrySink({});
    Project::ApplicationInsights::Init({Project::ApplicationInsightsOption::TelemetryClient(previous)});
    EXPECT_EQ(recorder->names, (std::vector<std::string>{"LoadMetadataForAOTAssembly Error", "direct"}));
}
