// Where the effects are looked for.

#include <gtest/gtest.h>

#include "platform/PathSyntax.h"
#include "sound/PlayWav.h"
#include "support/Recorders.h"

namespace {

TEST(PlayWav, TakesTheEffectFromTheProgramsFolderAndNeverFromTheRoot) {
    struct Case {
        const char* exeDir;
        std::vector<std::string> played;
    };
    const Case cases[] = {
        {"/opt/petaricons", {platform::joinPath("/opt/petaricons", "koe.WAV")}},
        {"/", {platform::joinPath("/", "koe.WAV")}},  // the program itself lies at the root
        {"", {}},              // the program's folder could not be found: silence
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exeDir);
        test::RecordingEffects effects;
        sound::PlayWav(effects, c.exeDir, "koe.WAV");
        EXPECT_EQ(effects.played, c.played);
    }
}

}  // namespace
