#include <gtest/gtest.h>

#include <set>

#include "net/RoomCode.h"

namespace {

TEST(RoomCode, ReadsCodesInAnyCaseAndNothingElse) {
    struct Case {
        const char* text;
        const char* normal;  // nullptr: not a code
    };
    const Case cases[] = {
        {"0123456789AB", "0123456789AB"},
        {"abcdefghjkmn", "ABCDEFGHJKMN"},
        {"pQrStVwXyZ00", "PQRSTVWXYZ00"},
        {"0123456789A", nullptr},    // too short
        {"0123456789ABC", nullptr},  // too long
        {"", nullptr},
        {"0123456789AI", nullptr},  // I, L, O and U are not in the alphabet
        {"0123456789Al", nullptr},
        {"0123456789AO", nullptr},
        {"0123456789Au", nullptr},
        {"0123456789A-", nullptr},
        {"0123456789A ", nullptr},
        {"../../etc/pa", nullptr},
        {"0123456789A\xc3", nullptr},
    };
    for (const Case& c : cases) {
        const auto normal = net::normalRoomCode(c.text);
        if (c.normal) {
            ASSERT_TRUE(normal) << c.text;
            EXPECT_EQ(*normal, c.normal);
        } else {
            EXPECT_FALSE(normal) << c.text;
        }
    }
    EXPECT_FALSE(net::normalRoomCode(std::string_view("0123456789A\0", 12)));
}

TEST(RoomCode, MadeFromTheLow60BitsOfTheRandomBytes) {
    EXPECT_EQ(net::makeRoomCode({0, 0, 0, 0, 0, 0, 0, 0}), "000000000000");
    EXPECT_EQ(net::makeRoomCode({0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}), "ZZZZZZZZZZZZ");
    // The top four bits play no part; the last byte's low five bits are the last character.
    EXPECT_EQ(net::makeRoomCode({0xf0, 0, 0, 0, 0, 0, 0, 31}), "00000000000Z");
    EXPECT_EQ(net::makeRoomCode({0x08, 0, 0, 0, 0, 0, 0, 0}), "G00000000000");  // bit 59: 16 in the first character
    std::set<std::string> codes;
    for (std::uint8_t i = 0; i < 32; ++i) {
        const std::string code = net::makeRoomCode({0, 0, 0, 0, 0, 0, 0, i});
        EXPECT_TRUE(net::normalRoomCode(code)) << code;
        codes.insert(code);
    }
    EXPECT_EQ(codes.size(), 32u);
}

}  // namespace
