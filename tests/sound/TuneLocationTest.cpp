/*
 * Checks where locateTune finds a tune. A bare name is looked for in the working directory first,
 * where it is returned unchanged. Next it is looked for beside the executable, where its full path
 * is returned. A name with a directory is only tried as given, and a directory of that name does
 * not count as a tune.
 */
#include <gtest/gtest.h>

#include "sound/TuneLocation.h"
#include "support/TempDir.h"

namespace {

TEST(TuneLocation, WorkingDirectoryFirstThenBesideTheExecutable) {
    test::TempDir cwd, exeDir;
    const std::string exe = exeDir.path().string();
    // Declared after both TempDirs, so it is destroyed first: the old working directory is back
    // before cwd is removed.
    test::WorkingDirectory in(cwd.path());

    EXPECT_EQ(sound::locateTune("data1.mid", exe), std::nullopt);

    exeDir.write("data1.mid", "MThd");
    EXPECT_EQ(sound::locateTune("data1.mid", exe), exeDir.file("data1.mid"));

    cwd.write("data1.mid", "MThd");
    // Both copies now exist and the working directory's copy wins, returned as the bare name.
    EXPECT_EQ(sound::locateTune("data1.mid", exe), "data1.mid");
}

TEST(TuneLocation, ANameWithADirectoryIsTakenAsItIs) {
    test::TempDir cwd, exeDir;
    exeDir.write("data1.mid", "MThd");
    test::WorkingDirectory in(cwd.path());
    // Although data1.mid lies beside the executable, a name with a directory is not looked for
    // there.
    EXPECT_EQ(sound::locateTune("music/data1.mid", exeDir.path().string()), std::nullopt);
    EXPECT_EQ(sound::locateTune(exeDir.file("data1.mid"), ""), exeDir.file("data1.mid"));
}

TEST(TuneLocation, ADirectoryOfTheSameNameIsNotATune) {
    test::TempDir cwd;
    std::filesystem::create_directory(cwd.path() / "data1.mid");
    test::WorkingDirectory in(cwd.path());
    EXPECT_EQ(sound::locateTune("data1.mid", ""), std::nullopt);
}

}  // namespace
