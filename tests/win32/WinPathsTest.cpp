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

// For UTF-8 Windows refuses every flag but WC_ERR_INVALID_CHARS and any
// default-character argument; Wine lets them through. This stand-in refuses
// them as Windows does.
int WINAPI strictWideCharToMultiByte(UINT codePage, DWORD flags, LPCWCH wide, int length, LPSTR out, int size,
                                     LPCCH defaultChar, LPBOOL usedDefault) {
    if (codePage == CP_UTF8 && ((flags & ~DWORD{WC_ERR_INVALID_CHARS}) != 0 || defaultChar || usedDefault)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return WideCharToMultiByte(codePage, flags, wide, length, out, size, defaultChar, usedDefault);
}

// A system code page of UTF-8 ("Use Unicode UTF-8 for worldwide language
// support") spells every folder; the others spell what they have exactly.
TEST(WinPaths, AFolderIsSpelledExactlyInTheCodePageOrNotAtAll) {
    struct Case {
        const wchar_t* wide;
        unsigned codePage;
        const char* spelled;  // nullptr: the code page cannot spell it
    };
    const Case cases[] = {
        {L"C:\\Games\\Caf\u00e9", 1252, "C:\\Games\\Caf\xe9"},
        {L"C:\\\u20acuro\\x\u2013y", 1252, "C:\\\x80uro\\x\x96y"},
        {L"C:\\\u30da\u30bf\u30ea", 1252, nullptr},
        {L"C:\\\u30bd\u30d5\u30c8", 932, "C:\\\x83\x5c\x83\x74\x83\x67"},  // ソフト
        {L"C:\\\u30da\u30bf\u30ea", CP_UTF8, "C:\\\xe3\x83\x9a\xe3\x82\xbf\xe3\x83\xaa"},
        {L"C:\\Caf\u00e9\\\u20acuro", CP_UTF8, "C:\\Caf\xc3\xa9\\\xe2\x82\xacuro"},
        {L"C:\\x\xd800y", CP_UTF8, nullptr},  // a lone surrogate is no character at all
    };
    for (const Case& c : cases) {
        std::string out;
        const bool spelled = platform::toCodePage(c.wide, c.codePage, out, &strictWideCharToMultiByte);
        EXPECT_EQ(spelled, c.spelled != nullptr) << "code page " << c.codePage << ": " << out;
        if (spelled && c.spelled) {
            EXPECT_EQ(out, c.spelled) << "code page " << c.codePage;
        }
    }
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
