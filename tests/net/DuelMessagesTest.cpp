/*
 * Checks the text form of duel messages: each message written by duelLine reads back through
 * readDuelLine into the same line and fits longestDuelLine. A hello of another version is refused
 * as WrongVersion, and every other bad line as Malformed, each with a reason.
 */
#include <gtest/gtest.h>

#include "net/DuelMessages.h"

namespace {

TEST(DuelMessages, EveryMessageReadsBackAsItWasWritten) {
    const net::DuelMessage messages[] = {
        net::Hello{},          net::Strike{1, 0},        net::Strike{17, 549'999}, net::Strike{net::mostRounds, 1},
        net::Silent{3},        net::Again{},             net::ServerWaiting{},     net::ServerPaired{1},
        net::ServerPaired{2},  net::ServerPartnerLeft{},
    };
    for (const net::DuelMessage& message : messages) {
        const std::string line = net::duelLine(message);
        SCOPED_TRACE(line);
        const net::LineReading reading = net::readDuelLine(line);
        ASSERT_TRUE(reading.message) << reading.reason;
        // Writing the message again and comparing lines checks the round trip without comparing
        // messages.
        EXPECT_EQ(net::duelLine(*reading.message), line);
        EXPECT_LE(line.size(), net::longestDuelLine);
    }
    EXPECT_EQ(net::duelLine(net::Strike{4, 230'500}), "strike 4 230500");
    EXPECT_EQ(net::duelLine(net::Hello{}), "hello 1");
}

TEST(DuelMessages, AnotherVersionIsRefusedAndSaysSo) {
    // A well-formed hello of another number, even one with extra fields, is WrongVersion, not
    // Malformed.
    for (const char* line : {"hello 2", "hello 17 with fields of its own", "hello 1000000"}) {
        SCOPED_TRACE(line);
        const net::LineReading reading = net::readDuelLine(line);
        EXPECT_FALSE(reading.message);
        EXPECT_EQ(reading.fault, net::LineFault::WrongVersion);
        // The reason names the version and this side's own number, 1.
        EXPECT_NE(reading.reason.find("version"), std::string::npos);
        EXPECT_NE(reading.reason.find("1"), std::string::npos);
    }
}

TEST(DuelMessages, RefusesMalformedOversizedAndImpossibleLines) {
    // Leading zeros, signs, doubled, leading or trailing spaces, tabs, a newline, numbers past
    // their range, a wrong case, unknown words, a NUL kept by the length constructor where a C
    // string would stop, a non-ASCII byte, and lines of 65 and 100'000 characters.
    const std::string lines[] = {
        "", " ", "hello", "hello 0", "hello 01", "hello x", "hello 1 extra", "hello -1", "Hello 1",
        "strike", "strike 1", "strike 0 100", "strike 1 -5", "strike 1 +5", "strike 01 5", "strike 1 05",
        "strike 1 5 6", "strike 1  5", " strike 1 5", "strike 1 5 ", "strike 1 5\n", "strike 1\t5",
        "strike 1 10000001", "strike 1000001 5", "strike 99999999999999999999 5", "strike 1 5.0",
        "silent", "silent 0", "silent 1 2", "again now", "againn", "server", "server paired 3",
        "server partner left now", "server hello", std::string("strike 1\0 5", 11), "strike 1 5\xff",
        "strike 1 " + std::string(100, '9'), std::string(65, 'a'), std::string(100'000, 'x'),
    };
    for (const std::string& line : lines) {
        SCOPED_TRACE(line.substr(0, 40));
        const net::LineReading reading = net::readDuelLine(line);
        EXPECT_FALSE(reading.message);
        EXPECT_EQ(reading.fault, net::LineFault::Malformed);
        EXPECT_FALSE(reading.reason.empty());
    }
}

}  // namespace
