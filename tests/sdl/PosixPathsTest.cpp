// The paths the effects are played from on Linux, and which tune names hold
// a directory.

#include <gtest/gtest.h>

#include "platform/PathSyntax.h"
#include "sound/PlayWav.h"
#include "support/Recorders.h"

namespace {

TEST(PosixPaths, EffectsArePlayedFromTheProgramsFolderJoinedWithASlash) {
    test::RecordingEffects effects;
    sound::PlayWav(effects, "/opt/petaricons", "koe.WAV");
    sound::PlayWav(effects, "/", "don.WAV");  // a program at the root: the slash is added all the same
    EXPECT_EQ(effects.played, (std::vector<std::string>{"/opt/petaricons/koe.WAV", "//don.WAV"}));
}

TEST(PosixPaths, OnlyASlashMakesADirectory) {
    EXPECT_FALSE(platform::hasDirectory("data1.mid"));
    EXPECT_FALSE(platform::hasDirectory("music\\data1.mid"));
    EXPECT_TRUE(platform::hasDirectory("music/data1.mid"));
}

}  // namespace
