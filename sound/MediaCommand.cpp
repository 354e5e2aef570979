/*
 * Turns command texts into MediaCommand values without allocating: splitWords cuts the text into
 * at most five views, and parseMediaCommand matches the verb and its fixed words by word count,
 * ignoring case. The views point into the caller's text, so that text must outlive the returned
 * command.
 */
#include "sound/MediaCommand.h"

#include <array>
#include <cstddef>

namespace sound {

namespace {

constexpr std::size_t kMaxWords = 5;

bool isSpace(char c) { return c == ' ' || c == '\t'; }

// Only ASCII letters are folded; other bytes must match exactly.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Splits on spaces; a word in double quotes may hold spaces and is returned
// without its quotes. Returns 0 when there are too many words or a quote is
// left open.
std::size_t splitWords(std::string_view text, std::array<std::string_view, kMaxWords>& words) {
    std::size_t count = 0;
    std::size_t i = 0;
    while (true) {
        while (i < text.size() && isSpace(text[i])) ++i;
        if (i == text.size()) return count;
        // A sixth word makes the whole text fail with 0, which parseMediaCommand rejects as fewer
        // than two words.
        if (count == kMaxWords) return 0;
        std::size_t end;
        if (text[i] == '"') {
            end = text.find('"', i + 1);
            if (end == std::string_view::npos) return 0;
            // For "\"my tune.mid\" x" the word is my tune.mid, and end is moved past the closing
            // quote.
            words[count++] = text.substr(i + 1, end - i - 1);
            ++end;
        } else {
            end = i;
            while (end < text.size() && !isSpace(text[end])) ++end;
            words[count++] = text.substr(i, end - i);
        }
        i = end;
    }
}

}  // namespace

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::optional<MediaCommand> parseMediaCommand(std::string_view text) {
    std::array<std::string_view, kMaxWords> w;
    const std::size_t n = splitWords(text, w);
    if (n < 2) return std::nullopt;
    const auto is = [&](std::size_t i, std::string_view word) { return equalsIgnoringCase(w[i], word); };

    // In "open a.mid alias bgm" the file is w[1] and the alias w[3]; a quoted empty file name is
    // refused.
    if (is(0, "open") && n == 4 && is(2, "alias") && !w[1].empty()) {
        return MediaCommand{MediaVerb::Open, w[3], w[1]};
    }
    // notify is accepted as an optional third word and has no effect on the result.
    if (is(0, "play") && (n == 2 || (n == 3 && is(2, "notify")))) return MediaCommand{MediaVerb::Play, w[1], {}};
    if (is(0, "status") && n == 3 && is(2, "mode")) return MediaCommand{MediaVerb::Status, w[1], {}};
    if (is(0, "seek") && n == 4 && is(2, "to") && is(3, "start")) return MediaCommand{MediaVerb::Seek, w[1], {}};
    if (is(0, "stop") && n == 2) return MediaCommand{MediaVerb::Stop, w[1], {}};
    if (is(0, "close") && n == 2) return MediaCommand{MediaVerb::Close, w[1], {}};
    return std::nullopt;
}

}  // namespace sound
