// Plays one effect the way the game does (beside the program, through
// sndPlaySoundA in the background), then stays alive while it sounds:
//   play_effect [--allow-default] <file name> <milliseconds> [<capture file> <bytes>]
// --allow-default plays without SND_NODEFAULT instead, so that a missing
// file sounds the system's default: the test's check that one is set.
// With a capture file, it leaves as soon as that file (where the test's
// sound device writes) holds the given number of bytes, or after the
// milliseconds at the latest; otherwise it waits the milliseconds.

#include <windows.h>

#include <mmsystem.h>

#include <cstdlib>
#include <cstring>

#include "platform/ExecutableDir.h"
#include "sound/PlayWav.h"
#include "systems/win32/WinmmEffectPlayer.h"

namespace {

long long fileSize(const char* path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return -1;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace

int main(int argc, char** argv) {
    const bool allowDefault = argc > 1 && std::strcmp(argv[1], "--allow-default") == 0;
    if (allowDefault) {
        --argc;
        ++argv;
    }
    if (argc != 3 && argc != 5) return 2;
    const DWORD waitMs = static_cast<DWORD>(std::atoi(argv[2]));
    if (allowDefault) {
        sndPlaySoundA((platform::executableDir() + "\\" + argv[1]).c_str(), SND_ASYNC);
    } else {
        sound::WinmmEffectPlayer effects;
        sound::PlayWav(effects, platform::executableDir(), argv[1]);
    }
    if (argc == 3) {
        Sleep(waitMs);
        return 0;
    }
    const long long wanted = std::atoll(argv[4]);
    const ULONGLONG end = GetTickCount64() + waitMs;
    while (fileSize(argv[3]) < wanted && GetTickCount64() < end) Sleep(50);
    Sleep(200);  // let the device close the file cleanly
    return 0;
}
