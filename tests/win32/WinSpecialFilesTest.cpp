// Sound files are read only when they are files on a disk: a folder, a
// device or a pipe under a sound file's name is refused at once.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "sound/BoundedFile.h"
#include "sound/ReadableFile.h"
#include "support/TempDir.h"

namespace {

TEST(WinSpecialFiles, OnlyAFileOnADiskIsReadOrCountsAsReadable) {
    test::TempDir dir;
    dir.write("tune", "MThd");
    std::filesystem::create_directory(dir.file("folder"));
    const std::string pipe = "\\\\.\\pipe\\petari-" + std::to_string(GetCurrentProcessId());
    const HANDLE server = CreateNamedPipeA(pipe.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT,
                                           PIPE_UNLIMITED_INSTANCES, 64, 64, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);

    const std::pair<std::string, bool> cases[] = {
        {dir.file("tune"), true}, {dir.file("folder"), false}, {"NUL", false}, {pipe, false}};
    for (const auto& [path, onDisk] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(sound::isReadableFile(path), onDisk);
        EXPECT_EQ(sound::readBoundedFile(path, 8).has_value(), onDisk);
    }
    CloseHandle(server);
}

}  // namespace
