#include "platform/net/EndpointPolicy.h"

#include <gtest/gtest.h>

using net::EndpointPolicy;

class EndpointPolicyTest : public ::testing::Test {
protected:
    void TearDown() override { EndpointPolicy::OverrideDevelopmentBuild(std::nullopt); }
};

TEST_F(EndpointPolicyTest, HttpsAlwaysLoopbackHttpInDevelopmentOnly) {
    struct Case {
        const char* address;
        bool development;
        bool release;
    };
    for (const Case& c : {Case{"https://fn.example/api/", true, true}, Case{"http://127.0.0.1:39211/api/", true, false},
                          Case{"http://localhost:7071/api/", true, false}, Case{"http://[::1]:80/", true, false},
                          Case{"http://fn.example/api/", false, false}, Case{"http://127.0.0.1.evil.example/", false, false},
                          Case{"http://user@127.0.0.1@evil.example/", false, false}, Case{"ftp://127.0.0.1/", false, false},
                          Case{"fn.example", false, false}, Case{"https://", false, false}, Case{"HTTPS://FN.EXAMPLE", true, true}}) {
        EndpointPolicy::OverrideDevelopmentBuild(true);
        EXPECT_EQ(EndpointPolicy::IsAllowed(c.address), c.development) << c.address;
        EndpointPolicy::OverrideDevelopmentBuild(false);
        std::string reason;
        EXPECT_EQ(EndpointPolicy::IsAllowed(c.address, &reason), c.release) << c.address;
        EXPECT_EQ(reason.empty(), c.release) << c.address;
    }
}

TEST_F(EndpointPolicyTest, AddressWithoutSchemeGetsHttps) {
    EXPECT_EQ(EndpointPolicy::WithDefaultScheme("fn.example/x"), "https://fn.example/x");
    EXPECT_EQ(EndpointPolicy::WithDefaultScheme("https://fn.example"), "https://fn.example");
    EXPECT_EQ(EndpointPolicy::WithDefaultScheme("http://127.0.0.1:1"), "http://127.0.0.1:1");
}

TEST_F(EndpointPolicyTest, ReasonsNeverCarryQueriesOrCredentials) {
    std::string reason;
    EXPECT_FALSE(EndpointPolicy::IsAllowed("http://user:pw@fn.example/api?code=SECRET", &reason));
    EXPECT_EQ(reason.find("SECRET"), std::string::npos);
    EXPECT_EQ(reason.find("pw"), std::string::npos);
}
