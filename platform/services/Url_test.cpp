/*
 * Checks address handling from the outside, through Parse, IsAllowed, Resolve and
 * EscapeQueryValue. The first two tests run tables of cases, so a new rule usually needs just one
 * more row. The helpers inside the implementation are reached only through these calls.
 */
#include "platform/services/Url.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace services {
namespace {

// `parses` and `allowed` are separate because a plain http address to another machine is well
// formed yet refused. A row that does not parse must have `allowed` false.
struct AddressCase {
    const char* text;
    bool parses;
    bool allowed;
};

TEST(UrlTest, OnlyHttpsOrHttpToThisMachineIsAllowed) {
    constexpr AddressCase cases[] = {
        {"https://cloud.example.org/getJWT", true, true},
        {"HTTPS://Cloud.Example.org", true, true},
        {"http://cloud.example.org/getJWT", true, false},
        {"http://127.0.0.1:8080/x", true, true},
        {"http://127.4.5.6/", true, true},
        {"http://localhost/", true, true},
        {"http://[::1]:9000/", true, true},
        {"http://127.0.0.1.evil.example/", true, false},
        {"http://127.evil.example/", true, false},
        {"http://user@127.0.0.1@evil.example/", true, false},
        {"ftp://127.0.0.1/", false, false},
        {"file:///etc/passwd", false, false},
        {"/getJWT", false, false},
        {"https://host/with space", false, false},
        {"https:///nohost", false, false},
    };
    for (const AddressCase& c : cases) {
        // Adds the address to any failure message, since the expectations below are the same lines
        // for every row.
        SCOPED_TRACE(c.text);
        const auto url = Url::Parse(c.text);
        EXPECT_EQ(url.has_value(), c.parses);
        // The && keeps an empty result from being dereferenced and makes it count as not allowed.
        EXPECT_EQ(url && url->IsAllowed(), c.allowed);
    }
}

TEST(UrlTest, LocationResolvesAgainstTheRequestedAddress) {
    // The port, the directory and the query each matter: "again" must keep :8443 and /api/ but
    // lose the query, while "?deviceId=b" replaces only the query.
    const auto base = Url::Parse("https://cloud.example.org:8443/api/getJWT?deviceId=a");
    ASSERT_TRUE(base);
    EXPECT_EQ(base->pathAndQuery, "/api/getJWT?deviceId=a");
    const std::pair<const char*, const char*> cases[] = {
        {"https://other.example.org/x", "https://other.example.org/x"},
        {"/moved?deviceId=a", "https://cloud.example.org:8443/moved?deviceId=a"},
        {"again", "https://cloud.example.org:8443/api/again"},
        {"?deviceId=b", "https://cloud.example.org:8443/api/getJWT?deviceId=b"},
        {"//mirror.example.org/getJWT", "https://mirror.example.org/getJWT"},
    };
    for (const auto& [location, absolute] : cases) {
        SCOPED_TRACE(location);
        const auto resolved = base->Resolve(location);
        ASSERT_TRUE(resolved);
        EXPECT_EQ(resolved->ToString(), absolute);
    }
    EXPECT_FALSE(base->Resolve("ftp://cloud.example.org/"));
    // A line break in a Location value must give no address at all, rather than one cut at the
    // break.
    EXPECT_FALSE(base->Resolve("/bad\r\nSet-Cookie: x"));
}

TEST(UrlTest, QueryValuesAreEscaped) {
    EXPECT_EQ(EscapeQueryValue("3f2a-9B_c.d~e"), "3f2a-9B_c.d~e");
    EXPECT_EQ(EscapeQueryValue("a&admin=1 #/?%"), "a%26admin%3D1%20%23%2F%3F%25");
    // One accented letter is two bytes in UTF-8, and each is escaped separately. Both are above
    // 0x7f, so they also exercise the unsigned handling of characters.
    EXPECT_EQ(EscapeQueryValue("\xc3\xa9"), "%C3%A9");
}

}  // namespace
}  // namespace services
