#pragma once
// The server as a whole: listens, admits connections within the limits,
// sweeps rooms whose opener waited too long, and on SIGTERM or SIGINT
// closes every connection ("going away") and returns within 2 seconds.

#include <boost/asio/io_context.hpp>
#include <cstdint>

#include "server/Options.h"

namespace server {

// Runs until a stop signal; `onListening` is told the port once listening,
// and whether it serves https. Returns the process's exit status.
int runServer(const Options& options,
              void (*onListening)(const std::string& address, std::uint16_t port, bool tls));

}  // namespace server
