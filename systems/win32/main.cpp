// Starts the game on Windows: the Win32 window, GDI text, the built-in
// pictures, the music and the effects. Built as a windowed program, so it
// has no console: a failure to start is shown in a message box.
// --duel LINK, a match over the network in that link's room (a server's
// address alone opens a new room and prints its link); what goes wrong
// there is one line on standard error, as on Linux.

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "game/Game.h"
#include "net/RoomLink.h"
#include "platform/CommandLine.h"
#include "platform/ExecutableDir.h"
#include "systems/win32/GdiTextPainter.h"
#include "systems/win32/Widen.h"
#include "systems/win32/WinForm1.h"
#include "systems/win32/WinHttpDuelLink.h"
#include "systems/win32/WinNotices.h"
#include "systems/win32/WinPlatform.h"
#include "systems/win32/WinmmEffectPlayer.h"
#include "systems/win32/WinmmMediaLayer.h"

namespace {

void tellStartFailure(const std::string& why) {
    const std::wstring text = L"The game cannot start:\n" + platform::widen(why);
    MessageBoxW(nullptr, text.c_str(), L"ペタリコンズ", MB_OK | MB_ICONERROR);
}

// A windowed program started from a console has no standard output or
// error of its own unless they were redirected: it borrows that console's.
void findTheConsole() {
    if (GetStdHandle(STD_ERROR_HANDLE) && GetStdHandle(STD_OUTPUT_HANDLE)) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (!GetStdHandle(STD_OUTPUT_HANDLE)) (void)std::freopen("CONOUT$", "w", stdout);
    if (!GetStdHandle(STD_ERROR_HANDLE)) (void)std::freopen("CONOUT$", "w", stderr);
}

// One line and exit status 1; a message box when there is nowhere to write.
int refuse(const std::string& why) {
    if (GetStdHandle(STD_ERROR_HANDLE) || GetConsoleWindow()) {
        std::fprintf(stderr, "petaricons: %s\n", why.c_str());
        std::fflush(stderr);
    } else {
        tellStartFailure(why);
    }
    return 1;
}

}  // namespace

// The arguments come as the system gives them, in UTF-16 (so a link is read
// whatever the code page).
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(platform::narrow(argv[i]));
    const platform::CommandLine asked = platform::readCommandLine(arguments);
    // Only a match over the network has anything to print.
    if (asked.duel || !asked.refusal.empty()) findTheConsole();
    if (!asked.refusal.empty()) return refuse(asked.refusal);
    try {
        platform::WinPlatform window(gfx::form1Window(asked.fullscreen));
        std::unique_ptr<platform::WinHttpDuelLink> duel;
        std::string code;
        if (asked.duel) {
            try {
                code = asked.duel->code ? *asked.duel->code : net::newRoomCode();
                duel = std::make_unique<platform::WinHttpDuelLink>(
                    *asked.duel, code, [&window] { window.wake(); }, std::chrono::seconds(5));
                duel->awaitRoom(std::chrono::seconds(5));
            } catch (const net::DuelConnectError& e) {
                return refuse(e.what());
            }
            if (!asked.duel->code) {
                std::printf("%s\n", net::shareLink(*asked.duel, code).c_str());
                std::fflush(stdout);
            }
            window.setWakeHook([&duel] { duel->deliver(); });
        }
        gfx::GdiTextPainter text(gfx::firstInstalledJapaneseFace());
        gfx::Playfield PIC(gfx::fieldPicture(), text);
        gfx::Sheet CHRr(gfx::sheetPicture());
        const std::string exeDir = platform::executableDir();
        sound::WinNotices notices;
        sound::WinmmMediaLayer media(notices);
        sound::WinmmEffectPlayer effects;
        game::Game game({window, PIC, CHRr, media, effects, exeDir, duel.get(), code});
        game.Form_Load();
    } catch (const std::exception& e) {
        tellStartFailure(e.what());
        return 1;
    }
}
