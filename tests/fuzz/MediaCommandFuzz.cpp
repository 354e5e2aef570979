// Any text as a media command: the parser answers or declines, and what it
// answers lies inside the text and reads back as the same command.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sound/MediaCommand.h"

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

bool inside(std::string_view part, std::string_view whole) {
    return part.empty() || (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

bool hasBlank(std::string_view word) { return word.find_first_of(" \t") != std::string_view::npos; }

// The command written out again in its plainest form.
std::string spelled(const sound::MediaCommand& c) {
    const std::string alias(c.alias);
    const std::string aliasWord = hasBlank(alias) || alias.empty() ? '"' + alias + '"' : alias;
    switch (c.verb) {
        case sound::MediaVerb::Open: return "open \"" + std::string(c.file) + "\" alias " + aliasWord;
        case sound::MediaVerb::Play: return "play " + aliasWord;
        case sound::MediaVerb::Status: return "status " + aliasWord + " mode";
        case sound::MediaVerb::Seek: return "seek " + aliasWord + " to start";
        case sound::MediaVerb::Stop: return "stop " + aliasWord;
        case sound::MediaVerb::Close: return "close " + aliasWord;
    }
    return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = sound::parseMediaCommand(text);
    if (!parsed) return 0;
    check(inside(parsed->alias, text) && inside(parsed->file, text));
    check(parsed->verb == sound::MediaVerb::Open ? !parsed->file.empty() : parsed->file.empty());
    // A word in quotes cannot hold a quote, so the plain form parses back
    // unless the alias or file does.
    if (parsed->alias.find('"') != std::string_view::npos || parsed->file.find('"') != std::string_view::npos) return 0;
    const std::string again = spelled(*parsed);
    const auto reparsed = sound::parseMediaCommand(again);
    check(reparsed && reparsed->verb == parsed->verb && reparsed->alias == parsed->alias &&
          reparsed->file == parsed->file);
    return 0;
}
