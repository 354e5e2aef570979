#pragma once
// The real petaricons-server, started for one test on 127.0.0.1 with a port
// of its own choosing (read from the line it prints), serving a scratch
// folder; stopped with SIGTERM at the end. Its log goes to a file the test
// can read.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"

extern char** environ;

namespace e2e {

class ServerProcess {
public:
    explicit ServerProcess(std::vector<std::string> options = {}) {
        dir_.write("index.html", "<!doctype html><title>petaricons</title>");
        dir_.write("secret.txt", "SECRET-OUTSIDE");
        std::filesystem::create_directory(dir_.path() / "www");
        dir_.write("www/index.html", "the page");
        std::filesystem::create_symlink(dir_.path() / "secret.txt", dir_.path() / "www" / "out.txt");
        std::vector<std::string> arguments = {PETARI_SERVER_PROGRAM, "--listen", "127.0.0.1:0", "--root",
                                              (dir_.path() / "www").string()};
        arguments.insert(arguments.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (auto& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);

        int out[2];
        if (::pipe(out) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addopen(&actions, 2, logPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int spawned = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (spawned != 0) {
            ::close(out[0]);
            throw std::runtime_error("cannot start " + arguments[0]);
        }
        // The first line says where it listens.
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd ready{out[0], POLLIN, 0};
            if (::poll(&ready, 1, 100) <= 0) continue;
            char c;
            if (::read(out[0], &c, 1) != 1) break;
            line.push_back(c);
        }
        ::close(out[0]);
        const std::size_t colon = line.rfind(':');
        if (colon == std::string::npos) throw std::runtime_error("the server did not say where it listens: " + line + log());
        port_ = static_cast<std::uint16_t>(std::stoi(line.substr(colon + 1)));
        announcement_ = line;
    }

    ~ServerProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    std::uint16_t port() const { return port_; }
    // The line it printed on listening.
    const std::string& announcement() const { return announcement_; }
    std::string log() const {
        std::ifstream in(logPath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

    // Sends SIGTERM and waits for the exit; the exit status, or nothing if
    // the server was still running after `limit`.
    std::optional<int> terminate(std::chrono::milliseconds limit) {
        ::kill(pid_, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return std::nullopt;
    }

private:
    test::TempDir dir_;
    pid_t pid_ = 0;
    std::uint16_t port_ = 0;
    std::string announcement_;
    std::string logPath() const { return (dir_.path() / "server.log").string(); }
};

}  // namespace e2e
