// Sound files are read only when they are regular files: a folder, a device
// or a FIFO under a sound file's name is refused at once, without blocking.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "sound/BoundedFile.h"
#include "sound/ReadableFile.h"
#include "support/TempDir.h"

namespace {

TEST(SpecialFiles, OnlyARegularFileIsReadOrCountsAsReadable) {
    test::TempDir dir;
    dir.write("tune", "MThd");
    std::filesystem::create_directory(dir.file("folder"));
    // /dev/null reads as empty and /dev/zero as endless: neither is a file.
    const std::pair<std::string, bool> cases[] = {
        {dir.file("tune"), true}, {dir.file("folder"), false}, {"/dev/null", false}, {"/dev/zero", false}};
    for (const auto& [path, regular] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(sound::isReadableFile(path), regular);
        EXPECT_EQ(sound::readBoundedFile(path, 8).has_value(), regular);
    }
}

TEST(SpecialFiles, AFifoWithNoWriterIsRefusedWithoutWaiting) {
    test::TempDir dir;
    const std::string fifo = dir.file("data1.mid");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const bool readWhole : {false, true}) {
        SCOPED_TRACE(readWhole ? "readBoundedFile" : "isReadableFile");
        auto accepted = std::async(std::launch::async, [&] {
            return readWhole ? sound::readBoundedFile(fifo, 8).has_value() : sound::isReadableFile(fifo);
        });
        if (accepted.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // The open waits for a writer: be one, so the test ends.
            const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) close(writer);
            ADD_FAILURE() << "opening a FIFO waited for a writer";
        }
        EXPECT_FALSE(accepted.get());
    }
}

}  // namespace
