// When the effects are played; each system's tests check the paths written
// out in its own syntax (PosixPathsTest, WinPathsTest).

#include <gtest/gtest.h>

#include "sound/PlayWav.h"
#include "support/Recorders.h"

namespace {

TEST(PlayWav, PlaysOneEffectFromTheProgramsFolderAndNoneWithoutIt) {
    test::RecordingEffects effects;
    sound::PlayWav(effects, "", "koe.WAV");  // the program's folder could not be found: silence
    EXPECT_TRUE(effects.played.empty());
    sound::PlayWav(effects, "petaricons", "koe.WAV");
    EXPECT_EQ(effects.played.size(), 1u);
}

}  // namespace
