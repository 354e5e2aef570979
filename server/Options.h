#pragma once
// The server's command line: where it listens, what it serves, and its
// limits, each with a sound default.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace server {

struct Options {
    std::string address = "127.0.0.1";
    std::uint16_t port = 8080;
    std::string root = "/usr/share/petaricons-server/www";
    std::string tlsCert;
    std::string tlsKey;
    std::size_t maxMessageBytes = 1024;
    double maxMessagesPerSecond = 50;
    std::size_t maxConnections = 20000;
    std::size_t maxPerAddress = 20;
    std::chrono::milliseconds requestTimeout{5000};
    std::size_t maxHeaderBytes = 8192;
    std::chrono::milliseconds pingInterval{15000};
    int missedPongs = 2;
    std::chrono::milliseconds roomWait{600000};
    std::vector<std::string> allowedOrigins;  // empty: any origin

    bool tls() const { return !tlsCert.empty(); }
};

struct ShowHelp {};
// The options, the help to show, or the one line that says what is wrong.
std::variant<Options, ShowHelp, std::string> parseOptions(const std::vector<std::string>& arguments);
extern const char* const optionsHelp;

}  // namespace server
