#pragma once
// A server program started for the benchmark as a process of its own on
// 127.0.0.1 with a port of its choosing (read from the first line it prints:
// "...://127.0.0.1:<port>/"), its log discarded, and what /proc says of it:
// resident memory, CPU time and open descriptors. Stopped with SIGTERM, then
// SIGKILL if it lingers.

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"  // the end-to-end tests start the server the same way

namespace bench {

class ChildServer {
public:
    ChildServer(const std::string& program, const std::vector<std::string>& options) : process_(program, options) {
        const std::string line = process_.readLine(std::chrono::seconds(10));
        const std::size_t colon = line.rfind(':');
        if (colon == std::string::npos) throw std::runtime_error(program + " did not say where it listens");
        port_ = static_cast<std::uint16_t>(std::stoi(line.substr(colon + 1)));
    }

    // One that lingers past 3 s is killed with the process.
    ~ChildServer() { process_.terminate(std::chrono::seconds(3)); }
    ChildServer(const ChildServer&) = delete;
    ChildServer& operator=(const ChildServer&) = delete;

    std::uint16_t port() const { return port_; }
    pid_t pid() const { return process_.pid(); }
    bool running() { return process_.running(); }

    // VmRSS, in KiB.
    long residentKiB() const {
        std::ifstream status("/proc/" + std::to_string(pid()) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
        }
        return -1;
    }

    // User and system time so far, in seconds.
    double cpuSeconds() const {
        std::ifstream stat("/proc/" + std::to_string(pid()) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // Fields after the command's closing parenthesis, which may hold spaces.
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        unsigned long long utime = 0, stime = 0;
        for (int number = 3; fields >> field; ++number) {
            if (number == 14) utime = std::stoull(field);
            if (number == 15) {
                stime = std::stoull(field);
                break;
            }
        }
        return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    }

    std::size_t openDescriptors() const {
        std::size_t count = 0;
        std::error_code error;
        for (std::filesystem::directory_iterator it("/proc/" + std::to_string(pid()) + "/fd", error), end;
             !error && it != end; it.increment(error)) {
            ++count;
        }
        return count;
    }

private:
    support::ChildProcess process_;
    std::uint16_t port_ = 0;
};

}  // namespace bench
