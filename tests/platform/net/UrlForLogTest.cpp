#include "platform/net/UrlForLog.h"

#include <gtest/gtest.h>

namespace net {
namespace {

TEST(UrlForLogTest, StripsCredentialsQueryAndFragment) {
    const struct {
        const char* url;
        const char* logged;
    } cases[] = {
        {"https://cdn.example/a/catalog.json", "https://cdn.example/a/catalog.json"},
        {"https://cdn.example/a/b?token=secret&x=1", "https://cdn.example/a/b"},
        {"https://user:pw@cdn.example:8443/a#frag", "https://cdn.example:8443/a"},
        {"http://user@host?sig=1", "http://host"},
        {"https://a:p@ss@host/x", "https://host/x"},  // last '@' ends the user part
        {"https://host/path@not-user?q", "https://host/path@not-user"},
        {"relative/path?q=1", "relative/path"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(UrlForLog(c.url), c.logged) << c.url;
}

}  // namespace
}  // namespace net
