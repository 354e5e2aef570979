// Starts the game on Windows: the Win32 window, GDI text, the built-in
// pictures, the music and the effects. Built as a windowed program, so it
// has no console: a failure to start is shown in a message box.

#include <windows.h>

#include <exception>
#include <string>
#include <string_view>

#include "game/Game.h"
#include "platform/ExecutableDir.h"
#include "systems/win32/GdiTextPainter.h"
#include "systems/win32/Widen.h"
#include "systems/win32/WinForm1.h"
#include "systems/win32/WinNotices.h"
#include "systems/win32/WinPlatform.h"
#include "systems/win32/WinmmEffectPlayer.h"
#include "systems/win32/WinmmMediaLayer.h"

namespace {

void tellStartFailure(const std::string& why) {
    const std::wstring text = L"The game cannot start:\n" + platform::widen(why);
    MessageBoxW(nullptr, text.c_str(), L"ペタリコンズ", MB_OK | MB_ICONERROR);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        platform::WinWindowSpec look = gfx::form1Window();
        // The only argument the game knows; any other is left alone, as before.
        for (int i = 1; i < argc; ++i) {
            if (std::string_view(argv[i]) == "--fullscreen") look.fullscreen = true;
        }
        platform::WinPlatform window(look);
        gfx::GdiTextPainter text(gfx::firstInstalledJapaneseFace());
        gfx::Playfield PIC(gfx::fieldPicture(), text);
        gfx::Sheet CHRr(gfx::sheetPicture());
        const std::string exeDir = platform::executableDir();
        sound::WinNotices notices;
        sound::WinmmMediaLayer media(notices);
        sound::WinmmEffectPlayer effects;
        game::Game game({window, PIC, CHRr, media, effects, exeDir});
        game.Form_Load();
    } catch (const std::exception& e) {
        tellStartFailure(e.what());
        return 1;
    }
}
