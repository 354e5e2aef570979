// The tune is found beside a program whose folder name uses the system code
// page beyond ASCII and Latin-1, started from another working folder. Run
// once per code page (PETARI_CODE_PAGE names the one the run was given).

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ExecutableDir.h"
#include "support/TempDir.h"
#include "systems/win32/SystemCodePagePath.h"

namespace {

struct FolderName {
    UINT codePage;
    const wchar_t* name;
};

constexpr FolderName kFolders[] = {
    {1252, L"\u20acuro"},            // €uro: 0x80 in 1252, not U+0080
    {1252, L"x\u2013y"},             // x–y: 0x96
    {1252, L"Caf\u00e9"},            // Café: 0xE9, the same as in Latin-1
    {932, L"\u30da\u30bf\u30ea"},    // ペタリ
    {932, L"\u30bd\u30d5\u30c8"},    // ソフト: ソ is 0x83 0x5C, a backslash as its trail byte
};

// What runIn gives for a program that had to be ended: no code the program
// itself returns (0 found, 1 not found), so a hang never passes for either.
constexpr DWORD kHung = 0xDEAD;

// Runs the program and returns its exit code (kHung when it did not end in
// time, -1 when it did not start).
DWORD runIn(const std::wstring& program, const std::wstring& workingFolder) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring commandLine = L"\"" + program + L"\"";
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        workingFolder.c_str(), &startup, &process)) {
        ADD_FAILURE() << "cannot start the program, error " << GetLastError();
        return static_cast<DWORD>(-1);
    }
    DWORD code = static_cast<DWORD>(-1);
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process.hProcess, &code);
    } else {
        ADD_FAILURE() << "the program did not end within 60 s";
        TerminateProcess(process.hProcess, kHung);
        WaitForSingleObject(process.hProcess, 5000);
        code = kHung;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

TEST(TuneFolder, TheTuneBesideTheProgramIsFoundWhateverTheFolderIsNamed) {
    const char* wanted = std::getenv("PETARI_CODE_PAGE");
    ASSERT_NE(wanted, nullptr) << "run with PETARI_CODE_PAGE set to the code page the run was given";
    ASSERT_EQ(GetACP(), static_cast<UINT>(std::atoi(wanted))) << "the run did not get its code page";

    const std::filesystem::path built = std::filesystem::absolute(".");
    test::TempDir temp, elsewhere;
    int folders = 0;
    for (const FolderName& folder : kFolders) {
        if (folder.codePage != GetACP()) continue;
        ++folders;
        const std::filesystem::path dir = temp.path() / folder.name;
        std::filesystem::create_directory(dir);
        std::filesystem::copy_file(built / "open_tune.exe", dir / "open_tune.exe");
        std::filesystem::copy_file(built / "data1.mid", dir / "data1.mid");
        // The name really is spelled in the code page, not by a short form.
        const std::string spelled = platform::systemCodePagePath(dir.wstring());
        ASSERT_EQ(spelled.find('~'), std::string::npos) << spelled;
        EXPECT_EQ(runIn((dir / "open_tune.exe").wstring(), elsewhere.path().wstring()), 0u) << spelled;

        // With no tune beside it, the same program finds none.
        std::filesystem::remove(dir / "data1.mid");
        EXPECT_EQ(runIn((dir / "open_tune.exe").wstring(), elsewhere.path().wstring()), 1u) << spelled;
    }
    EXPECT_GT(folders, 0) << "no folder name for code page " << GetACP();
}

}  // namespace
