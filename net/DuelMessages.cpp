/*
 * Reads and writes the lines of the duel protocol. readDuelLine checks length and printable ASCII
 * first. It matches server lines exactly and reads a hello by its version first. It splits
 * anything else into at most four words whose numbers must be plain decimals within set bounds.
 * duelLine writes each message back as its text form.
 */
#include "net/DuelMessages.h"

#include <array>

#include "net/ServerMessages.h"

namespace net {

namespace {

// A plain decimal number from 0 to most, or nothing.
std::optional<std::int64_t> number(std::string_view word, std::int64_t most) {
    // Twelve digits at most keeps value * 10 + digit far below the int64 limit before the bound is
    // checked. A lone "0" passes, but "007" does not.
    if (word.empty() || word.size() > 12) return std::nullopt;
    if (word.size() > 1 && word.front() == '0') return std::nullopt;
    std::int64_t value = 0;
    for (const char c : word) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > most) return std::nullopt;
    return value;
}

// Up to four words separated by single spaces; nothing if there are more,
// or any other spacing.
struct Words {
    std::array<std::string_view, 4> word{};
    std::size_t count = 0;
};
std::optional<Words> split(std::string_view line) {
    Words words;
    while (true) {
        // Once four words are stored, any further space leads back here and refuses the line, so
        // "a b c d e" gives nothing.
        if (words.count == words.word.size()) return std::nullopt;
        const auto space = line.find(' ');
        const std::string_view word = line.substr(0, space);
        // An empty word means a leading, trailing or doubled space: "again " fails on the empty
        // word after its space.
        if (word.empty()) return std::nullopt;
        words.word[words.count++] = word;
        if (space == std::string_view::npos) return words;
        line.remove_prefix(space + 1);
    }
}

LineReading malformed(std::string reason) { return {std::nullopt, LineFault::Malformed, std::move(reason)}; }
LineReading read(DuelMessage message) { return {message, LineFault::None, {}}; }

LineReading readServerLine(std::string_view line) {
    if (line == serverWaiting) return read(ServerWaiting{});
    if (line == serverPairedAsPlayer1) return read(ServerPaired{1});
    if (line == serverPairedAsPlayer2) return read(ServerPaired{2});
    if (line == serverPartnerLeft) return read(ServerPartnerLeft{});
    return malformed("an unknown message from the server");
}

}  // namespace

LineReading readDuelLine(std::string_view line) {
    // Length is checked first, so an oversized line is never scanned.
    if (line.size() > longestDuelLine) return malformed("an oversized message from the other player");
    for (const char c : line) {
        // Only space through tilde passes. Tabs, newlines and every byte of a multi-byte UTF-8
        // character are refused, whether char is signed or not.
        if (c < 0x20 || c > 0x7e) return malformed("a message with characters no message of the game has");
    }
    // A line starting with the server's prefix is read only as a server line, never as a player's
    // message.
    if (line.substr(0, serverMessagePrefix.size()) == serverMessagePrefix) return readServerLine(line);
    // Whatever else a hello of another version holds, its version comes
    // first, so that it can always be told apart from a garbled one.
    constexpr std::string_view hello = "hello ";
    if (line.substr(0, hello.size()) == hello) {
        const std::string_view rest = line.substr(hello.size());
        const std::string_view first = rest.substr(0, rest.find(' '));
        // The version is read before the rest is checked, so "hello 2 extra" reports the wrong
        // version while "hello 1 extra" is malformed.
        const auto version = number(first, 1'000'000);
        if (!version || *version == 0) return malformed("a greeting the game cannot read");
        if (*version != duelProtocolVersion) {
            return {std::nullopt, LineFault::WrongVersion,
                    "the other player's game speaks duel version " + std::to_string(*version) +
                        ", this one speaks version " + std::to_string(duelProtocolVersion) +
                        ": both need the same version"};
        }
        if (first.size() != rest.size()) return malformed("a greeting the game cannot read");
        return read(Hello{static_cast<int>(*version)});
    }
    const auto words = split(line);
    if (!words) return malformed("a message the game cannot read");
    const auto& w = words->word;
    const std::size_t n = words->count;
    if (w[0] == "strike" && n == 3) {
        const auto round = number(w[1], mostRounds);
        const auto micros = number(w[2], longestReactionMicros);
        // Round 0 is refused because rounds count from 1, but a reaction of 0 microseconds is
        // accepted.
        if (!round || *round == 0 || !micros) return malformed("an impossible strike report");
        return read(Strike{*round, *micros});
    }
    if (w[0] == "silent" && n == 2) {
        const auto round = number(w[1], mostRounds);
        if (!round || *round == 0) return malformed("an impossible round report");
        return read(Silent{*round});
    }
    // A known word with the wrong count of arguments, such as "again 1", falls through to
    // malformed.
    if (w[0] == "again" && n == 1) return read(Again{});
    return malformed("a message the game cannot read");
}

std::string duelLine(const DuelMessage& message) {
    struct Writer {
        std::string operator()(const Hello& m) const { return "hello " + std::to_string(m.version); }
        std::string operator()(const Strike& m) const {
            return "strike " + std::to_string(m.round) + ' ' + std::to_string(m.micros);
        }
        std::string operator()(const Silent& m) const { return "silent " + std::to_string(m.round); }
        std::string operator()(const Again&) const { return "again"; }
        std::string operator()(const ServerWaiting&) const { return std::string(serverWaiting); }
        std::string operator()(const ServerPaired& m) const {
            return std::string(m.player == 1 ? serverPairedAsPlayer1 : serverPairedAsPlayer2);
        }
        std::string operator()(const ServerPartnerLeft&) const { return std::string(serverPartnerLeft); }
    };
    // A ServerPaired with any player number other than 1 writes the player-2 line.
    return std::visit(Writer{}, message);
}

}  // namespace net
