// Reading a sound file whole, up to a limit.

#include <gtest/gtest.h>

#include <filesystem>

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

}  // namespace
