#pragma once
// What the server answers to one HTTP request: a file from the web build, a
// status page, a refusal, or the go-ahead to upgrade to a room's WebSocket.
// No sockets here, so that the fuzz target and the tests call it directly.

#include <boost/beast/http.hpp>
#include <functional>
#include <string>
#include <variant>

#include "server/FileResolver.h"
#include "server/Metrics.h"
#include "server/Options.h"

namespace server {

namespace http = boost::beast::http;
using Request = http::request<http::empty_body>;
using StringResponse = http::response<http::string_body>;
using FileResponse = http::response<http::file_body>;
struct UpgradeTo {
    std::string code;  // the room's code in its normal spelling
};
using Answer = std::variant<StringResponse, FileResponse, UpgradeTo>;

struct RequestContext {
    const Options& options;
    const FileResolver& files;
    Metrics& metrics;
    std::function<Metrics::Gauges()> gauges;
};

Answer answer(const Request& request, const RequestContext& context);

// A bare response with a short text, for refusals found before a request
// could be read whole (such as an oversized header).
StringResponse plainResponse(http::status status, std::string text, unsigned version = 11);

inline constexpr std::string_view duelPrefix = "/duel/";
inline constexpr std::string_view serverName = "petaricons-server";

}  // namespace server
