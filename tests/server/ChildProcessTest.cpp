// Starting a program with its output piped, as the end-to-end tests and the
// load generator start the server.
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/TempDir.h"

using namespace std::chrono_literals;
using support::ChildProcess;

namespace {

// Signal 0 only checks that the pid exists. ESRCH comes only once the child is reaped, since a
// zombie still holds its pid.
bool gone(pid_t pid) { return ::kill(pid, 0) == -1 && errno == ESRCH; }

TEST(ChildProcess, ReadsItsLinesOneAtATimeAndWhatIsLeftAtTheEnd) {
    // printf leaves "three" without a newline, so readLine must return that unterminated rest,
    // then "" once output has ended.
    ChildProcess child("/bin/sh", {"-c", "echo one; echo two; printf three"});
    EXPECT_EQ(child.readLine(5s), "one\n");
    EXPECT_EQ(child.readLine(5s), "two\n");
    EXPECT_EQ(child.readLine(5s), "three");
    EXPECT_EQ(child.readLine(5s), "");
    EXPECT_EQ(child.terminate(5s), 0);
    EXPECT_FALSE(child.running());
}

TEST(ChildProcess, GivesUpReadingASilentProgramAtTheLimitAndStopsIt) {
    ChildProcess child("/bin/sleep", {"30"});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(child.readLine(300ms), "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_TRUE(child.running());
    // A child killed by a signal reports 128 plus the signal's number, as a shell does.
    EXPECT_EQ(child.terminate(5s), 128 + SIGTERM);
}

TEST(ChildProcess, KillsAndReapsOneThatIgnoresTheRequestToStop) {
    pid_t pid = 0;
    {
        // The trap makes the shell ignore SIGTERM, and exec keeps the same pid for sleep, which
        // goes on ignoring it.
        ChildProcess child("/bin/sh", {"-c", "trap '' TERM; echo ready; exec sleep 30"});
        pid = child.pid();
        ASSERT_EQ(child.readLine(5s), "ready\n");
        // nullopt means the child did not end within the limit; leaving the block must then kill
        // and reap it.
        EXPECT_EQ(child.terminate(200ms), std::nullopt);
        EXPECT_TRUE(child.running());
    }
    EXPECT_TRUE(gone(pid));  // neither running nor a zombie
}

TEST(ChildProcess, SendsItsErrorsToTheFileGiven) {
    test::TempDir dir;
    const std::string log = (dir.path() / "log").string();
    {
        // The third argument names the file that takes the child's standard error, while standard
        // output stays piped.
        ChildProcess child("/bin/sh", {"-c", "echo trouble >&2; echo done"}, log);
        EXPECT_EQ(child.readLine(5s), "done\n");
        // The shell ends by itself; asked to stop before it has, it would end by the signal.
        for (int i = 0; i < 1000 && child.running(); ++i) std::this_thread::sleep_for(5ms);
        EXPECT_EQ(child.terminate(5s), 0);
    }
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "trouble\n");
}

TEST(ChildProcess, SaysWhenTheProgramCannotStart) {
    // A program that cannot be started is reported by a std::runtime_error thrown from the
    // constructor.
    EXPECT_THROW(ChildProcess("/no/such/program", {}), std::runtime_error);
}

}  // namespace
