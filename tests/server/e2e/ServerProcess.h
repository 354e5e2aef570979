#pragma once
// The real petaricons-server, started for one test on 127.0.0.1 with a port
// of its own choosing (read from the line it prints), serving a scratch
// folder; killed at the end unless the test has stopped it with SIGTERM. Its
// log goes to a file the test can read.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace e2e {

class ServerProcess {
public:
    explicit ServerProcess(std::vector<std::string> options = {}) {
        dir_.write("index.html", "<!doctype html><title>petaricons</title>");
        dir_.write("secret.txt", "SECRET-OUTSIDE");
        std::filesystem::create_directory(dir_.path() / "www");
        dir_.write("www/index.html", "the page");
        std::filesystem::create_symlink(dir_.path() / "secret.txt", dir_.path() / "www" / "out.txt");
        std::vector<std::string> arguments = {"--listen", "127.0.0.1:0", "--root", (dir_.path() / "www").string()};
        arguments.insert(arguments.end(), options.begin(), options.end());
        process_.emplace(PETARI_SERVER_PROGRAM, arguments, logPath());
        // The first line says where it listens.
        const std::string line = process_->readLine(std::chrono::seconds(10));
        const std::size_t colon = line.rfind(':');
        if (colon == std::string::npos) throw std::runtime_error("the server did not say where it listens: " + line + log());
        port_ = static_cast<std::uint16_t>(std::stoi(line.substr(colon + 1)));
        announcement_ = line;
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
    bool running() { return process_->running(); }

    // Sends SIGTERM and waits for the exit; the exit status, or nothing if
    // the server was still running after `limit`.
    std::optional<int> terminate(std::chrono::milliseconds limit) { return process_->terminate(limit); }

private:
    test::TempDir dir_;
    // Killed and reaped with this object, if still running.
    std::optional<support::ChildProcess> process_;
    std::uint16_t port_ = 0;
    std::string announcement_;
    std::string logPath() const { return (dir_.path() / "server.log").string(); }
};

}  // namespace e2e
