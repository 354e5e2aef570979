// Reading a sound file whole, up to a limit.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "sound/BoundedFile.h"
#include "support/TempDir.h"

namespace {

TEST(BoundedFile, ReadsAFileUpToTheLimitAndNothingElse) {
    test::TempDir dir;
    dir.write("at-limit", "12345678");
    dir.write("over-limit", "123456789");
    dir.write("empty", "");
    std::filesystem::create_directory(dir.file("folder"));
    // A link to a file is read through; where links cannot be made (Wine),
    // the link reads as missing.
    std::error_code noLinks;
    std::filesystem::create_symlink(dir.file("at-limit"), dir.file("link"), noLinks);

    using Bytes = std::vector<std::uint8_t>;
    const std::pair<const char*, std::optional<Bytes>> cases[] = {
        {"at-limit", Bytes{'1', '2', '3', '4', '5', '6', '7', '8'}},
        {"link", noLinks ? std::nullopt : std::optional(Bytes{'1', '2', '3', '4', '5', '6', '7', '8'})},
        {"over-limit", std::nullopt},
        {"empty", Bytes{}},
        {"folder", std::nullopt},
        {"missing", std::nullopt},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(sound::readBoundedFile(dir.file(name), 8), expected);
    }
}

// A file being written while it is read is refused, whether it grows or
// shrinks after the open: the bytes up to its size at the open are no whole
// sound. Where a file open for reading cannot be written (Windows refuses
// other writers), it stays as it was and is read whole.
TEST(BoundedFile, RefusesAFileThatChangesSizeWhileItIsRead) {
    test::TempDir dir;
    using Bytes = std::vector<std::uint8_t>;
    const Bytes whole{'1', '2', '3', '4'};
    for (const bool grows : {true, false}) {
        SCOPED_TRACE(grows ? "grows" : "shrinks");
        dir.write("sound", "1234");
        std::optional<sound::RegularFile> file = sound::RegularFile::open(dir.file("sound"));
        ASSERT_TRUE(file);
        bool changed = false;
        if (grows) {
            std::ofstream more(dir.file("sound"), std::ios::binary | std::ios::app);
            changed = static_cast<bool>(more << "5678" << std::flush);
        } else {
            std::error_code refused;
            std::filesystem::resize_file(dir.file("sound"), 2, refused);
            changed = !refused;
        }
        EXPECT_EQ(sound::readBoundedFile(*file, 8), changed ? std::nullopt : std::optional(whole));
    }
}

}  // namespace
