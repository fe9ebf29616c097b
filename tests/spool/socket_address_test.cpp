// Network printer names: socket://HOST[:PORT], strictly.
#include "spool/socket_address.h"

#include <gtest/gtest.h>

namespace {

using orva::spool::IsSocketName;
using orva::spool::ParseSocketName;

// Without a port the result is 9100. Brackets set an IPv6 address apart from the port, since both
// use colons, and are not part of the host: "[fe80::1:2]:515" gives fe80::1:2 and 515. Upper case
// in the host is kept.
TEST(ParseSocketName, WellFormedNamesGiveTheirHostAndPort) {
    struct Case {
        const char* name;
        const char* host;
        int port;
    };
    const Case cases[] = {
        {"socket://192.168.1.50", "192.168.1.50", 9100},
        {"socket://192.168.1.50:9101", "192.168.1.50", 9101},
        {"socket://printer-1.shop.example", "printer-1.shop.example", 9100},
        {"socket://KITCHEN:1", "KITCHEN", 1},
        {"socket://host:65535", "host", 65535},
        {"socket://[::1]", "::1", 9100},
        {"socket://[fe80::1:2]:515", "fe80::1:2", 515},
        {"socket://[::ffff:10.0.0.1]:9100", "::ffff:10.0.0.1", 9100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto address = ParseSocketName(c.name);
        // Has to stop the test here, because the address is dereferenced below.
        ASSERT_TRUE(address.has_value());
        EXPECT_EQ(address->host, c.host);
        EXPECT_EQ(address->port, c.port);
    }
}

// The port may run from 1 to 65535, so 0 and 65536 fall just outside. Nothing is trimmed or
// ignored: a blank at the end, a path, a user part or a scheme in upper case each leave no
// address.
TEST(ParseSocketName, AnythingElseIsRejected) {
    const char* const names[] = {
        "socket://",          "socket://:9100",        "socket://host:0",      "socket://host:65536",
        "socket://host:",     "socket://host:091000",  "socket://host:9x",     "socket://host/q",
        "socket://u@host",    "socket://[::1",         "socket://[::1]:",      "socket://[::1]9100",
        "socket://[host]",    "socket://a..b",         "socket://-a",          "socket://a-",
        "socket://a b",       "socket://::1",          "socket://host:9100 ",  "SOCKET://host",
        "RECEIPT",            "",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ParseSocketName(name).has_value());
    }
    // A label of 64 characters is one too many; 63 pass.
    EXPECT_TRUE(ParseSocketName("socket://" + std::string(63, 'a')).has_value());
    EXPECT_FALSE(ParseSocketName("socket://" + std::string(64, 'a')).has_value());
}

TEST(IsSocketName, OnlyTheSchemeDecides) {
    EXPECT_TRUE(IsSocketName("socket://"));
    EXPECT_TRUE(IsSocketName("socket://host:0"));
    EXPECT_FALSE(IsSocketName("RECEIPT"));
    EXPECT_FALSE(IsSocketName("socket:/host"));
    EXPECT_FALSE(IsSocketName("SOCKET://host"));
}

}  // namespace
