/*
 * Checks that parseMediaCommand reads each command text the tune sends into its verb, alias and
 * file, and returns nothing for any other text. The accepted cases cover quoted file names,
 * upper-case keywords and extra whitespace. The rejected cases show the grammar is strict: each
 * verb takes exactly its own words and no more.
 */
#include <gtest/gtest.h>

#include "sound/MediaCommand.h"

namespace {

using sound::MediaVerb;

TEST(MediaCommand, ReadsEachCommandTheTuneUses) {
    struct Case {
        const char* text;
        MediaVerb verb;
        const char* alias;
        const char* file;
    };
    // Keywords are matched in any case, but the alias keeps the case it was written in. A quoted
    // file name keeps its spaces, and runs of spaces or tabs between words count as one gap.
    const Case cases[] = {
        {"open data1.mid alias bgm", MediaVerb::Open, "bgm", "data1.mid"},
        {"open \"/tmp/my tunes/a.mid\" alias bgm", MediaVerb::Open, "bgm", "/tmp/my tunes/a.mid"},
        {"OPEN data1.mid ALIAS Bgm", MediaVerb::Open, "Bgm", "data1.mid"},
        {"play bgm notify", MediaVerb::Play, "bgm", ""},
        {"play bgm", MediaVerb::Play, "bgm", ""},
        {"status bgm mode", MediaVerb::Status, "bgm", ""},
        {"  status   bgm\tmode ", MediaVerb::Status, "bgm", ""},
        {"seek bgm to start", MediaVerb::Seek, "bgm", ""},
        {"stop bgm", MediaVerb::Stop, "bgm", ""},
        {"close bgm", MediaVerb::Close, "bgm", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = sound::parseMediaCommand(c.text);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->verb, c.verb);
        // Only open carries a file; every other verb leaves it empty.
        EXPECT_EQ(parsed->alias, c.alias);
        EXPECT_EQ(parsed->file, c.file);
    }
}

TEST(MediaCommand, RejectsAnythingElse) {
    // The rejected texts include a missing or misspelt alias keyword, an unclosed or empty quoted
    // name, a status item other than mode, a seek target other than start, a trailing extra word,
    // a verb the tune never uses, and a verb without its alias.
    for (const char* text : {"", "play", "open data1.mid", "open data1.mid as bgm", "open \"data1.mid alias bgm",
                             "open \"\" alias bgm", "status bgm position", "seek bgm to end", "stop bgm now",
                             "pause bgm", "play bgm notify wait", "close"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(sound::parseMediaCommand(text));
    }
}

}  // namespace
