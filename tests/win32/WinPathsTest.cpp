// The program's folder as the Windows build reports it, and the paths the
// effects are played from.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "platform/ExecutableDir.h"
#include "platform/PathSyntax.h"
#include "sound/PlayWav.h"
#include "support/Recorders.h"
#include "support/TempDir.h"
#include "systems/win32/SystemCodePagePath.h"

namespace {

bool isDirectoryA(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

TEST(WinPaths, TheProgramsFolderHoldsTheProgramAndHasNoTrailingSeparator) {
    const std::string dir = platform::executableDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_NE(dir.back(), '\\');
    EXPECT_TRUE(isDirectoryA(dir)) << dir;
    EXPECT_NE(GetFileAttributesA((dir + "\\data1.mid").c_str()), INVALID_FILE_ATTRIBUTES) << dir;
}

TEST(WinPaths, AFolderTheCodePageCannotSpellIsGivenByItsShortForm) {
    test::TempDir temp;
    const std::wstring ascii = temp.path().wstring() + L"\\plain folder";
    const std::wstring japanese = temp.path().wstring() + L"\\\u30da\u30bf\u30ea";  // ペタリ
    ASSERT_TRUE(CreateDirectoryW(ascii.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(japanese.c_str(), nullptr));

    EXPECT_EQ(platform::systemCodePagePath(ascii), temp.path().string() + "\\plain folder");

    const std::string shortForm = platform::systemCodePagePath(japanese);
    ASSERT_FALSE(shortForm.empty());
    EXPECT_EQ(shortForm.find('?'), std::string::npos) << shortForm;
    EXPECT_TRUE(isDirectoryA(shortForm)) << shortForm;
}

TEST(WinPaths, EffectsArePlayedFromTheProgramsFolderJoinedWithABackslash) {
    test::RecordingEffects effects;
    sound::PlayWav(effects, "C:\\Games\\petaricons", "koe.WAV");
    sound::PlayWav(effects, "C:", "don.WAV");  // a program at a drive's root
    EXPECT_EQ(effects.played, (std::vector<std::string>{"C:\\Games\\petaricons\\koe.WAV", "C:\\don.WAV"}));
}

TEST(WinPaths, ANameWithADriveOrEitherSlashHoldsADirectory) {
    EXPECT_FALSE(platform::hasDirectory("data1.mid"));
    EXPECT_TRUE(platform::hasDirectory("music\\data1.mid"));
    EXPECT_TRUE(platform::hasDirectory("music/data1.mid"));
    EXPECT_TRUE(platform::hasDirectory("C:data1.mid"));
}

}  // namespace
