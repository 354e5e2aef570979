// petaricons-server: serves the game's web build and pairs players for a
// duel over WebSockets. See --help.

#include <cstdio>
#include <exception>

#include "server/Options.h"
#include "server/Server.h"

namespace {

// The one line a script (or a test) waits for: where to connect.
void announce(const std::string& address, std::uint16_t port, bool tls) {
    const bool v6 = address.find(':') != std::string::npos;
    std::printf("petaricons-server: serving %s://%s%s%s:%u/\n", tls ? "https" : "http", v6 ? "[" : "",
                address.c_str(), v6 ? "]" : "", port);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const auto parsed = server::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (std::holds_alternative<server::ShowHelp>(parsed)) {
        std::fputs(server::optionsHelp, stdout);
        return 0;
    }
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        std::fprintf(stderr, "petaricons-server: %s\n", error->c_str());
        return 2;
    }
    try {
        return server::runServer(std::get<server::Options>(parsed), announce);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "petaricons-server: %s\n", error.what());
        return 1;
    }
}
