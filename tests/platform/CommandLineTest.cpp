// Reading the game's command line: what it asks for, or the one line that
// refuses it.

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "platform/CommandLine.h"

namespace {

// A server's address alone, which asks for a new room.
constexpr const char* kOpen = "http://127.0.0.1:8080/";
constexpr const char* kJoin = "http://127.0.0.1:8080/#duel=0123456789AB";
// The expected refusal when --duel has no link after it.
constexpr const char* kUsage = "usage: petaricons [--fullscreen] [--duel LINK]";

struct Case {
    const char* what;
    std::vector<std::string> arguments;
    bool fullscreen;
    std::optional<std::string> room;  // "new" for a server's address alone; none: no duel
    // When set, only the refusal line is checked, and the other fields are not compared.
    std::string line;                 // the refusal's line on standard error, empty if none
};

// The room a reading asks for, to compare: none, "new", or its code.
std::optional<std::string> roomOf(const platform::CommandLine& asked) {
    // Reduces a reading to one comparable value: no duel gives none, a duel with no code gives
    // "new", and otherwise the code.
    if (!asked.duel) return std::nullopt;
    return asked.duel->code.value_or("new");
}

class CommandLineTest : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineTest, ReadsWhatIsAskedOrRefusesInOneLine) {
    const Case& c = GetParam();
    const platform::CommandLine asked = platform::readCommandLine(c.arguments);
    // A refused reading is judged by its line alone; an accepted one must have an empty refusal
    // and the expected fields.
    if (!c.line.empty()) {
        EXPECT_EQ(asked.refusalLine(), c.line);
        return;
    }
    EXPECT_EQ(asked.refusal, "");
    EXPECT_EQ(asked.fullscreen, c.fullscreen);
    EXPECT_EQ(roomOf(asked), c.room);
}

// The cases show the rules: the last --duel wins, unknown arguments are ignored, the word after
// --duel is taken as the link even when it looks like an option, a --duel with no link refuses
// with usage even after a good one, and the first bad link stops the reading before a later fault.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    ::testing::Values(
        Case{"nothing", {}, false, std::nullopt, ""},
        Case{"fullscreen", {"--fullscreen"}, true, std::nullopt, ""},
        Case{"a server opens a room", {"--duel", kOpen}, false, "new", ""},
        Case{"a room's link joins it", {"--duel", kJoin}, false, "0123456789AB", ""},
        Case{"fullscreen then duel", {"--fullscreen", "--duel", kJoin}, true, "0123456789AB", ""},
        Case{"duel then fullscreen", {"--duel", kJoin, "--fullscreen"}, true, "0123456789AB", ""},
        Case{"fullscreen twice", {"--fullscreen", "--fullscreen"}, true, std::nullopt, ""},
        Case{"the last duel counts", {"--duel", kJoin, "--duel", kOpen}, false, "new", ""},
        Case{"others are left alone", {"-f", "--Fullscreen", "duel", "--duel=x", "--help"}, false, std::nullopt,
             ""},
        Case{"a link that looks like an option", {"--duel", "--fullscreen"}, false, std::nullopt,
             "petaricons: bad server name \"--fullscreen\""},
        Case{"duel without a link", {"--duel"}, false, std::nullopt, kUsage},
        Case{"duel without a link after a good one", {"--duel", kJoin, "--duel"}, false, std::nullopt, kUsage},
        Case{"a bad scheme", {"--duel", "ftp://127.0.0.1/#duel=0123456789AB", "--fullscreen"}, false,
             std::nullopt, "petaricons: the link's scheme \"ftp\" is not one of https, http, wss or ws"},
        Case{"the first bad link stops the reading", {"--duel", "http://h/#duel=0123", "--duel"}, false,
             std::nullopt, "petaricons: bad room code \"0123\" (a room code is 12 letters and digits)"},
        Case{"an empty link", {"--duel", ""}, false, std::nullopt, "petaricons: the link is empty"}),
    [](const ::testing::TestParamInfo<Case>& info) {
        std::string name;
        // Test names may hold only letters, digits and underscores, so "a server opens a room"
        // becomes "a_server_opens_a_room"; the cast keeps isalnum defined for bytes above 127.
        for (const char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

}  // namespace
