#pragma once
// A program started as a process of its own, its standard output piped to
// us and its standard error sent to a file. What it prints is read a line
// at a time with a time limit. It may be asked to stop with SIGTERM; one
// still running when this object goes is killed and reaped, so none is left
// behind. Shared by the server's end-to-end tests and its load generator:
// POSIX and the standard library only.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace support {

class ChildProcess {
public:
    // Starts `program` (a path) with `arguments`; its standard error is
    // written to `errorPath`, created or emptied.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& errorPath = "/dev/null") {
        std::vector<std::string> words = {program};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);

        // Close-on-exec, so that no other child started meanwhile holds our
        // pipe open and keeps us from seeing this one's end.
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int spawned = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (spawned != 0) {
            ::close(out[0]);
            pid_ = 0;
            throw std::runtime_error("cannot start " + program);
        }
        output_ = out[0];
    }

    ~ChildProcess() {
        if (output_ >= 0) ::close(output_);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line it prints, newline included; short of the newline if
    // its output ends or `limit` passes first. Reads a byte at a time, so
    // that nothing after the line is taken.
    std::string readLine(std::chrono::milliseconds limit) {
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd ready{output_, POLLIN, 0};
            if (::poll(&ready, 1, 100) <= 0) continue;
            char c;
            const ssize_t got = ::read(output_, &c, 1);
            if (got < 0 && errno == EINTR) continue;
            if (got != 1) break;
            line.push_back(c);
        }
        return line;
    }

    pid_t pid() const { return pid_; }

    // Whether it has not ended yet; one that has is reaped here.
    bool running() { return pid_ > 0 && !reaped(); }

    // Sends SIGTERM and waits up to `limit` for the end: its exit status
    // (128 + the signal if a signal ended it), or nothing if it is still
    // running then.
    std::optional<int> terminate(std::chrono::milliseconds limit) {
        if (pid_ > 0) ::kill(pid_, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (pid_ > 0 && !reaped() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return status_;
    }

private:
    pid_t pid_ = 0;
    int output_ = -1;
    std::optional<int> status_;

    bool reaped() {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
        pid_ = 0;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
    }
};

}  // namespace support
