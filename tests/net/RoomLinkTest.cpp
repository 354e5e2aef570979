/*
 * Tests net::readRoomLink, which reads pasted text into a LinkReading holding either a link
 * (secure flag, host, port, optional room code) or an error line, and net::shareLink and
 * net::roomPath, which write a room back out. The first test walks every accepted form: four
 * schemes, a "#duel=" fragment or a "/duel/" path, a bare host with or without a port, a bracketed
 * IPv6 address and surrounding whitespace. The second checks that each refusal names its reason in
 * one short line. The third checks that a shared link reads back as the same server and room.
 */
#include <gtest/gtest.h>

#include "net/RoomLink.h"

namespace {

// The normal, upper-case form of the room code; the cases that give it in lower case expect this
// form back.
constexpr const char* code = "0123456789AB";

// The table shows the defaults: with no port, a secure scheme reads as 443 and any other as 80;
// with no scheme, port 443 reads as secure, and a bare "host" reads as http on 80.
TEST(RoomLink, ReadsEveryFormOfARoomsLink) {
    struct Case {
        const char* text;
        bool secure;
        const char* host;
        int port;
        const char* code;  // nullptr: a new room
    };
    const Case cases[] = {
        {"https://duel.example.org/#duel=0123456789ab", true, "duel.example.org", 443, code},
        {"https://Duel.Example.ORG:8443/#duel=0123456789AB", true, "duel.example.org", 8443, code},
        {"http://127.0.0.1:8080/#duel=0123456789AB", false, "127.0.0.1", 8080, code},
        {"http://host/index.html?from=chat#duel=0123456789AB", false, "host", 80, code},
        {"wss://host/duel/0123456789AB", true, "host", 443, code},
        {"ws://host:8080/duel/0123456789ab/", false, "host", 8080, code},
        {"WS://[::1]:8080/duel/0123456789AB", false, "::1", 8080, code},
        {"https://host/duel/0123456789AB", true, "host", 443, code},
        {"localhost:8080/duel/0123456789AB", false, "localhost", 8080, code},
        {"host:443/duel/0123456789AB", true, "host", 443, code},
        {"  https://host/#duel=0123456789AB\n", true, "host", 443, code},  // as pasted
        // A server's address alone opens a new room.
        {"https://host/", true, "host", 443, nullptr},
        {"https://host", true, "host", 443, nullptr},
        {"http://127.0.0.1:8080", false, "127.0.0.1", 8080, nullptr},
        {"ws://host:9000/", false, "host", 9000, nullptr},
        {"127.0.0.1:8080", false, "127.0.0.1", 8080, nullptr},
        {"host", false, "host", 80, nullptr},
        {"https://host/index.html", true, "host", 443, nullptr},
        {"https://host/#top", true, "host", 443, nullptr},
    };
    for (const Case& c : cases) {
        // Names the input in any failure inside this iteration.
        SCOPED_TRACE(c.text);
        const net::LinkReading reading = net::readRoomLink(c.text);
        // ASSERT rather than EXPECT so that the lines below never dereference an empty link; the
        // reader's error is printed on failure.
        ASSERT_TRUE(reading.link) << reading.error;
        EXPECT_EQ(reading.link->secure, c.secure);
        EXPECT_EQ(reading.link->host, c.host);
        EXPECT_EQ(reading.link->port, c.port);
        if (c.code) {
            // Compared as optionals, so a missing code fails the comparison instead of being
            // dereferenced.
            EXPECT_EQ(reading.link->code, std::optional<std::string>(c.code));
        } else {
            EXPECT_FALSE(reading.link->code);
        }
    }
}

TEST(RoomLink, RefusesABadLinkWithOneLineThatSaysWhy) {
    struct Case {
        std::string text;
        // A piece of text that the refusal must contain, not the whole message.
        const char* reasonHolds;
    };
    // The text is a std::string so that the last case can be built 5000 characters long.
    const Case cases[] = {
        {"", "empty"},
        {"   \n", "empty"},
        {"ftp://host/duel/0123456789AB", "scheme"},
        {"https:///#duel=0123456789AB", "no server"},
        {"https://:8080/", "no server"},
        {"https://host:0/", "port"},
        {"https://host:65536/", "port"},
        {"https://host:99999999999999999999/", "port"},
        {"https://host:80a/", "port"},
        {"https://host:/", "port"},
        {"https://user@host/#duel=0123456789AB", "user"},
        {"https://host/#duel=0123456789A", "room code"},
        {"https://host/#duel=", "room code"},
        {"https://host/#duel=0123456789AI", "room code"},
        {"https://host/duel/../../etc/passwd", "room code"},
        {"ws://host/#duel=0123456789AB", "fragment"},
        {"https://host/somewhere/else", "names no room"},
        {"https://ho st/", "space"},
        {"https://host\x01/", "character"},
        {"https://ho_st/", "server name"},
        {"https://../", "server name"},
        {"https://[::1/", "]"},
        {"https://[zz]/", "IPv6"},
        {"https://[::1]x/", "after the server"},
        {"https://host/#duel=" + std::string(5000, 'A'), "too long"},
    };
    for (const Case& c : cases) {
        // Cut to 60 characters so that the 5000-character case keeps the trace readable.
        SCOPED_TRACE(c.text.substr(0, 60));
        const net::LinkReading reading = net::readRoomLink(c.text);
        EXPECT_FALSE(reading.link);
        EXPECT_NE(reading.error.find(c.reasonHolds), std::string::npos) << reading.error;
        // Each refusal must fit on one line and stay under 200 characters even when the input is
        // thousands long.
        EXPECT_EQ(reading.error.find('\n'), std::string::npos);
        EXPECT_LT(reading.error.size(), 200u);
    }
}

TEST(RoomLink, SharedLinkReadsBackAsTheSameRoom) {
    // Includes a bracketed IPv6 address with no scheme at all.
    const char* servers[] = {"https://host/", "http://127.0.0.1:8080", "wss://host:8443/", "[::1]:9000"};
    for (const char* server : servers) {
        SCOPED_TRACE(server);
        const auto link = net::readRoomLink(server).link;
        ASSERT_TRUE(link);
        // Writing a room onto a server's link and reading it back must keep the host, port,
        // security and the code.
        const std::string shared = net::shareLink(*link, code);
        const auto again = net::readRoomLink(shared).link;
        ASSERT_TRUE(again) << shared;
        EXPECT_EQ(again->host, link->host);
        EXPECT_EQ(again->port, link->port);
        EXPECT_EQ(again->secure, link->secure);
        EXPECT_EQ(again->code, std::optional<std::string>(code));
    }
    // A default port is left out of the shared link, and a reading with no scheme is written as
    // http with its port.
    EXPECT_EQ(net::shareLink(*net::readRoomLink("https://host/").link, code), "https://host/#duel=0123456789AB");
    EXPECT_EQ(net::shareLink(*net::readRoomLink("127.0.0.1:8080").link, code),
              "http://127.0.0.1:8080/#duel=0123456789AB");
    // The same "/duel/CODE" form that readRoomLink accepts in a link's path.
    EXPECT_EQ(net::roomPath(code), "/duel/0123456789AB");
}

}  // namespace
