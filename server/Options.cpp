/*
 * Parses command-line arguments into Options. Each option name maps to a small parser that
 * validates its value and writes the matching field, and parseOptions walks the arguments in
 * pairs, stopping at the first unknown name, missing value or bad value with a one-line message;
 * --help wins only if reached before any error. Settings that depend on each other are checked
 * after the loop.
 */
#include "server/Options.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace server {

const char* const optionsHelp =
    "usage: petaricons-server [options]\n"
    "Serves the game's web build and pairs players in rooms at /duel/<code>.\n"
    "  --listen ADDRESS:PORT        where to listen (127.0.0.1:8080; [::]:PORT for IPv6; port 0 picks one)\n"
    "  --root FOLDER                the web build's files (/usr/share/petaricons-server/www)\n"
    "  --tls-cert FILE              serve https and wss with this certificate chain (PEM)\n"
    "  --tls-key FILE               and this private key (PEM)\n"
    "  --max-message-bytes N        largest message relayed (1024)\n"
    "  --max-messages-per-second N  messages a connection may send each second (50)\n"
    "  --max-connections N          connections in all (20000)\n"
    "  --max-per-address N          connections from one address (20)\n"
    "  --request-timeout SECONDS    for a request and the WebSocket handshake (5)\n"
    "  --max-header-bytes N         largest request header (8192)\n"
    "  --ping-interval SECONDS      between WebSocket pings (15)\n"
    "  --missed-pongs N             pings left unanswered before closing (2)\n"
    "  --room-wait SECONDS          how long a room's opener waits alone (600)\n"
    "  --allow-origin ORIGIN        accept WebSockets only from this Origin (repeatable; any by default)\n"
    "  --help                       this text\n";

namespace {

bool parseCount(const std::string& text, std::size_t& out) {
    // from_chars refuses signs, spaces, empty text and values that overflow size_t; the end check
    // refuses trailing text such as "10k".
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

bool parseSeconds(const std::string& text, std::chrono::milliseconds& out) {
    try {
        std::size_t used = 0;
        const double seconds = std::stod(text, &used);
        // stod skips leading spaces and accepts forms such as "1e3"; "inf" and "nan" parse but
        // fail isfinite, and stod's own failures throw and are caught below.
        if (used != text.size() || !std::isfinite(seconds) || seconds <= 0 || seconds > 1e7) return false;
        // Rounded to milliseconds with a floor of one: "0.0004" would round to 0 and becomes 1 ms,
        // while "2.5" becomes 2500 ms.
        out = std::chrono::milliseconds(std::max<long long>(1, std::llround(seconds * 1000)));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool parseListen(const std::string& text, Options& options) {
    // The last colon splits off the port, so colons inside an IPv6 host stay in it: "[::]:443"
    // gives host "::" and port 443, while ":8080" and "[]:80" are refused.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string host = text.substr(0, colon);
    if (host.front() == '[') {
        if (host.back() != ']') return false;
        host = host.substr(1, host.size() - 2);
    }
    std::size_t port = 0;
    if (!parseCount(text.substr(colon + 1), port) || port > 65535 || host.empty()) return false;
    options.address = host;
    options.port = static_cast<std::uint16_t>(port);
    return true;
}

}  // namespace

std::variant<Options, ShowHelp, std::string> parseOptions(const std::vector<std::string>& arguments) {
    Options options;
    // Builds a parser bound to one field with a lower limit; a value below the limit is still
    // written but reported as bad, which ends parsing.
    const auto count = [](std::size_t& field, std::size_t least) {
        return [&field, least](const std::string& v) { return parseCount(v, field) && field >= least; };
    };
    const auto seconds = [](std::chrono::milliseconds& field) {
        return [&field](const std::string& v) { return parseSeconds(v, field); };
    };
    // --missed-pongs is parsed into a size_t first, then clamped to 1000 before narrowing to int.
    std::size_t missed = 2;
    const std::map<std::string, std::function<bool(const std::string&)>> valued = {
        {"--listen", [&](const std::string& v) { return parseListen(v, options); }},
        {"--root", [&](const std::string& v) { options.root = v; return !v.empty(); }},
        {"--tls-cert", [&](const std::string& v) { options.tlsCert = v; return !v.empty(); }},
        {"--tls-key", [&](const std::string& v) { options.tlsKey = v; return !v.empty(); }},
        {"--max-message-bytes", count(options.maxMessageBytes, 1)},
        {"--max-messages-per-second",
         [&](const std::string& v) {
             std::size_t n = 0;
             if (!parseCount(v, n) || n < 1) return false;
             options.maxMessagesPerSecond = static_cast<double>(n);
             return true;
         }},
        {"--max-connections", count(options.maxConnections, 1)},
        {"--max-per-address", count(options.maxPerAddress, 1)},
        {"--request-timeout", seconds(options.requestTimeout)},
        {"--max-header-bytes", count(options.maxHeaderBytes, 256)},
        {"--ping-interval", seconds(options.pingInterval)},
        {"--missed-pongs", count(missed, 1)},
        {"--room-wait", seconds(options.roomWait)},
        {"--allow-origin", [&](const std::string& v) { options.allowedOrigins.push_back(v); return !v.empty(); }},
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (name == "--help" || name == "-h") return ShowHelp{};
        const auto option = valued.find(name);
        // Each recognized option consumes the next argument as its value; repeating an option
        // overwrites its field, except --allow-origin, which appends.
        if (option == valued.end()) return "unknown option " + name + " (try --help)";
        if (i + 1 == arguments.size()) return name + " needs a value";
        if (!option->second(arguments[++i])) return "bad value for " + name + ": " + arguments[i];
    }
    if (options.tlsCert.empty() != options.tlsKey.empty()) return "--tls-cert and --tls-key go together";
    options.missedPongs = static_cast<int>(std::min<std::size_t>(missed, 1000));
    return options;
}

}  // namespace server
