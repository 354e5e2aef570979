/*
 * Checks how chooseSoundFont picks a soundfont from a user list, whether that list is forced, the
 * candidate list and a check for which paths exist. Each row fixes those inputs and the expected
 * source and path. A forced, non-empty user list gives Source::User with an empty path. Otherwise
 * the first candidate present wins, even when a later one is also present. With none present the
 * result is Source::None.
 */
#include <gtest/gtest.h>

#include <set>

#include "sound/SoundFontChoice.h"

namespace {

using Source = sound::SoundFontChoice::Source;

TEST(SoundFontChoice, ForcedUserListWinsOtherwiseTheFirstSoundFontPresent) {
    struct Case {
        const char* name;
        const char* user;
        bool forced;
        std::set<std::string> present;
        Source source;
        std::string path;
    };
    // The first candidate, which the cases expect to win whenever it is present.
    const std::string tim(sound::kSoundFontCandidates[0]);
    const std::string fluid = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
    const Case cases[] = {
        {"fresh machine: only our set-up's soundfont", "", false, {tim}, Source::Ours, tim},
        {"ours is preferred over a larger one", "", false, {fluid, tim}, Source::Ours, tim},
        {"another one when ours is missing", "", false, {fluid}, Source::Ours, fluid},
        {"a user's list counts only when forced", "/home/u/my.sf2", false, {tim}, Source::Ours, tim},
        {"forced user list", "/home/u/my.sf2", true, {tim}, Source::User, ""},
        {"forcing an empty list changes nothing", "", true, {tim}, Source::Ours, tim},
        {"nothing at all", "", false, {}, Source::None, ""},
        {"an unforced user list is not used even then", "/home/u/my.sf2", false, {}, Source::None, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lambda answers whether a path exists from the case's own set, so no real files are
        // touched.
        const auto choice = sound::chooseSoundFont(c.user, c.forced, sound::kSoundFontCandidates,
                                                   [&](const std::string& path) { return c.present.count(path) > 0; });
        EXPECT_EQ(choice.source, c.source);
        EXPECT_EQ(choice.path, c.path);
    }
}

}  // namespace
