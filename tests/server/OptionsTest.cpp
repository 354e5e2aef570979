/*
 * Checks parseOptions, which reads the command line into a variant. It holds an Options on
 * success, a non-empty message on a bad argument, or ShowHelp for --help.
 */
#include <gtest/gtest.h>

#include "server/Options.h"

namespace {

using server::Options;
using server::parseOptions;

TEST(Options, DefaultsAreTheSoundOnes) {
    const auto parsed = parseOptions({});
    ASSERT_TRUE(std::holds_alternative<Options>(parsed));
    const Options& o = std::get<Options>(parsed);
    EXPECT_EQ(o.address, "127.0.0.1");
    EXPECT_EQ(o.port, 8080);
    EXPECT_EQ(o.maxMessageBytes, 1024u);
    EXPECT_EQ(o.maxMessagesPerSecond, 50);
    EXPECT_EQ(o.maxConnections, 20000u);
    EXPECT_EQ(o.maxPerAddress, 20u);
    // Durations are held in milliseconds, so the 5 second request timeout counts 5000.
    EXPECT_EQ(o.requestTimeout.count(), 5000);
    EXPECT_EQ(o.maxHeaderBytes, 8192u);
    EXPECT_EQ(o.pingInterval.count(), 15000);
    EXPECT_EQ(o.missedPongs, 2);
    EXPECT_EQ(o.roomWait.count(), 600000);
    EXPECT_TRUE(o.allowedOrigins.empty());
    EXPECT_FALSE(o.tls());
}

// The brackets around an IPv6 address are dropped and port 0 is taken. Seconds may be fractional
// and come out in milliseconds, so 0.5 gives 500. Repeated --allow-origin values add up, and
// giving both a certificate and a key turns TLS on.
TEST(Options, ReadsEachOption) {
    const auto parsed = parseOptions({"--listen", "[::1]:0", "--room-wait", "0.5", "--ping-interval", "0.2",
                                      "--allow-origin", "https://a.example", "--allow-origin", "https://b.example",
                                      "--tls-cert", "c.pem", "--tls-key", "k.pem", "--max-per-address", "3"});
    ASSERT_TRUE(std::holds_alternative<Options>(parsed));
    const Options& o = std::get<Options>(parsed);
    EXPECT_EQ(o.address, "::1");
    EXPECT_EQ(o.port, 0);
    EXPECT_EQ(o.roomWait.count(), 500);
    EXPECT_EQ(o.pingInterval.count(), 200);
    EXPECT_EQ(o.allowedOrigins.size(), 2u);
    EXPECT_TRUE(o.tls());
    EXPECT_EQ(o.maxPerAddress, 3u);
}

// Each line is parsed on its own, so each case must be refused by itself. They cover a missing
// host, a port beyond 65535, an open bracket, negative, nan or suffixed seconds, a zero cap, a
// header limit of 10, a certificate with no key, an unknown flag and --root.
TEST(Options, RefusesWhatIsWrongWithOneLine) {
    const std::vector<std::vector<std::string>> wrong = {
        {"--listen", "8080"},          {"--listen", "host:99999"}, {"--listen", "[::1:80"},
        {"--room-wait", "-1"},         {"--room-wait", "nan"},     {"--room-wait", "5s"},
        {"--max-connections", "0"},    {"--max-per-address", "x"}, {"--max-header-bytes", "10"},
        {"--tls-cert", "only.pem"},    {"--bogus"},                {"--root"},
    };
    for (const auto& arguments : wrong) {
        const auto parsed = parseOptions(arguments);
        // The first argument is printed with each failure so the failing line can be found.
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << arguments[0];
        EXPECT_FALSE(std::get<std::string>(parsed).empty());
    }
    EXPECT_TRUE(std::holds_alternative<server::ShowHelp>(parseOptions({"--help"})));
}

}  // namespace
