/*
 * Turns a parsed HTTP request into an Answer: a string or file response, or an UpgradeTo carrying
 * a room code. answer routes by target and method: GET on the duel prefix goes to duel, methods
 * other than GET and HEAD are refused, /healthz and /metrics are answered inline, and everything
 * else goes to file, which resolves the path, prefers a precompressed .gz sibling and honors
 * If-None-Match. Refusals bump the matching metric and close the connection afterwards.
 */
#include "server/Requests.h"

#include <boost/beast/websocket/rfc6455.hpp>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "net/RoomCode.h"

namespace server {

namespace {

// An entity tag from the file's size and change time: a new build of a file
// gets a new tag, so a browser revalidating (no-cache) never keeps an old one.
std::string entityTag(const std::filesystem::path& file) {
    // A failed stat yields an empty tag, which turns off both the ETag header and the 304 path in
    // file.
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return {};
    char tag[80];
    // Size, change seconds and nanoseconds in hex inside quotes: a 255-byte file gets a tag
    // beginning "ff-.
    std::snprintf(tag, sizeof tag, "\"%llx-%llx.%lx\"", static_cast<unsigned long long>(info.st_size),
                  static_cast<unsigned long long>(info.st_mtim.tv_sec), static_cast<long>(info.st_mtim.tv_nsec));
    return tag;
}

bool lowerEquals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Whether a comma-separated header holds `token` (a quality of 0 refuses it).
bool acceptsToken(std::string_view header, std::string_view token) {
    while (!header.empty()) {
        const std::size_t comma = header.find(',');
        std::string_view item = header.substr(0, comma);
        header = comma == std::string_view::npos ? std::string_view() : header.substr(comma + 1);
        const std::size_t semicolon = item.find(';');
        const std::string_view name = trimmed(item.substr(0, semicolon));
        // A non-matching item moves on to the next; the first matching item decides the answer.
        if (!lowerEquals(name, token)) continue;
        if (semicolon == std::string_view::npos) return true;
        const std::string_view parameter = trimmed(item.substr(semicolon + 1));
        // Only the first parameter is read, and only as q: "gzip;q=0" and "gzip;q=0.000" refuse,
        // while "gzip;q=0.5" and plain "gzip" accept.
        if (parameter.size() >= 2 && (parameter[0] == 'q' || parameter[0] == 'Q') && parameter[1] == '=') {
            const std::string_view q = parameter.substr(2);
            return q.find_first_not_of("0.") != std::string_view::npos;  // not 0, 0.0, 0.000
        }
        return true;
    }
    return false;
}

bool tagMatches(std::string_view ifNoneMatch, const std::string& tag) {
    if (trimmed(ifNoneMatch) == "*") return true;
    while (!ifNoneMatch.empty()) {
        const std::size_t comma = ifNoneMatch.find(',');
        std::string_view item = trimmed(ifNoneMatch.substr(0, comma));
        // A weak tag W/"x" compares as "x"; the stored tag carries its quotes, so an item matches
        // only with them.
        if (item.substr(0, 2) == "W/") item.remove_prefix(2);
        if (item == tag) return true;
        ifNoneMatch = comma == std::string_view::npos ? std::string_view() : ifNoneMatch.substr(comma + 1);
    }
    return false;
}

template <class Response>
void commonHeaders(Response& response, const Request& request) {
    response.set(http::field::server, serverName);
    response.set("X-Content-Type-Options", "nosniff");
    // The response keeps the connection open exactly when the request asked to.
    response.keep_alive(request.keep_alive());
}

StringResponse textResponse(const Request& request, http::status status, std::string text,
                            std::string_view type = "text/plain; charset=utf-8") {
    StringResponse response{status, request.version()};
    commonHeaders(response, request);
    response.set(http::field::content_type, type);
    response.set(http::field::cache_control, "no-store");
    response.body() = std::move(text);
    // Content-Length is set from the full text before a HEAD response's body is cleared, so HEAD
    // reports the length GET would send.
    response.prepare_payload();
    if (request.method() == http::verb::head) response.body().clear();
    return response;
}

Answer refuse(const Request& request, const RequestContext& context, Refusal why, http::status status,
              std::string text) {
    context.metrics.refuse(why);
    StringResponse response = textResponse(request, status, std::move(text) + "\n");
    // A refused request ends the connection once its reply is written.
    response.keep_alive(false);
    return response;
}

Answer duel(const Request& request, const RequestContext& context, std::string_view codeText) {
    // The upgrade check comes first, so a plain GET to a room gets 426 whatever its code.
    if (!boost::beast::websocket::is_upgrade(request)) {
        return refuse(request, context, Refusal::BadHandshake, http::status::upgrade_required,
                      "a room is reached by WebSocket");
    }
    const auto code = net::normalRoomCode(codeText);
    if (!code) {
        return refuse(request, context, Refusal::BadRoomCode, http::status::not_found,
                      "a room code is 12 characters of Crockford's base32");
    }
    const auto origin = request.find(http::field::origin);
    // A request without Origin, or a server with no allow list, passes; otherwise the header must
    // equal an allowed entry exactly.
    if (origin != request.end() && !context.options.allowedOrigins.empty()) {
        const auto& allowed = context.options.allowedOrigins;
        if (std::find(allowed.begin(), allowed.end(), std::string_view(origin->value())) == allowed.end()) {
            return refuse(request, context, Refusal::Origin, http::status::forbidden, "origin not allowed");
        }
    }
    return UpgradeTo{*code};
}

Answer file(const Request& request, const RequestContext& context) {
    const std::string_view target = request.target();
    const FileResolver::Result found = context.files.resolve(target);
    // Only bad paths count as refusals; a missing file is a plain 404 that keeps the connection.
    if (found.refusal == FileResolver::Refusal::BadPath) {
        return refuse(request, context, Refusal::BadPath, http::status::bad_request, "bad path");
    }
    if (found.refusal == FileResolver::Refusal::NotFound) {
        return textResponse(request, http::status::not_found, "not found\n");
    }
    std::filesystem::path chosen = found.file;
    bool gzipped = false;
    const auto encodings = request.find(http::field::accept_encoding);
    if (encodings != request.end() && acceptsToken(encodings->value(), "gzip")) {
        // The sibling goes through resolveRelative's checks too, so a .gz link leading out of the
        // root is ignored and the plain file is served.
        const std::string relative = std::filesystem::relative(found.file, context.files.root()).string() + ".gz";
        const FileResolver::Result sibling = context.files.resolveRelative(relative);
        if (sibling.refusal == FileResolver::Refusal::None) {
            chosen = sibling.file;
            gzipped = true;
        }
    }
    const std::string tag = entityTag(chosen);
    const auto ifNoneMatch = request.find(http::field::if_none_match);
    const auto headers = [&](auto& response) {
        commonHeaders(response, request);
        // The type comes from the uncompressed name: app.js served from app.js.gz is
        // text/javascript with Content-Encoding gzip.
        response.set(http::field::content_type, contentTypeFor(found.file));
        // Every use asks whether the file changed, so an upgraded server's
        // new program is never mixed with an old cached one.
        response.set(http::field::cache_control, "no-cache");
        response.set(http::field::vary, "Accept-Encoding");
        if (!tag.empty()) response.set(http::field::etag, tag);
        if (gzipped) response.set(http::field::content_encoding, "gzip");
    };
    // The 304 check precedes the method checks and sends no body; the tag is that of the variant
    // actually chosen.
    if (!tag.empty() && ifNoneMatch != request.end() && tagMatches(ifNoneMatch->value(), tag)) {
        StringResponse response{http::status::not_modified, request.version()};
        headers(response);
        return response;
    }
    if (request.method() == http::verb::head) {
        std::error_code error;
        // HEAD reports the chosen file's size without opening it; a file gone since resolving
        // gives a 404.
        const auto size = std::filesystem::file_size(chosen, error);
        if (error) return textResponse(request, http::status::not_found, "not found\n");
        StringResponse response{http::status::ok, request.version()};
        headers(response);
        response.content_length(size);
        return response;
    }
    FileResponse response{http::status::ok, request.version()};
    headers(response);
    boost::beast::error_code error;
    // Opening can still fail if the file vanished after resolving; prepare_payload then takes
    // Content-Length from the open file.
    response.body().open(chosen.c_str(), boost::beast::file_mode::scan, error);
    if (error) return textResponse(request, http::status::not_found, "not found\n");
    response.prepare_payload();
    return response;
}

}  // namespace

StringResponse plainResponse(http::status status, std::string text, unsigned version) {
    StringResponse response{status, version};
    response.set(http::field::server, serverName);
    response.set(http::field::content_type, "text/plain; charset=utf-8");
    response.set(http::field::cache_control, "no-store");
    response.keep_alive(false);
    response.body() = std::move(text) + "\n";
    response.prepare_payload();
    return response;
}

Answer answer(const Request& request, const RequestContext& context) {
    const std::string_view target = request.target();
    // Only GET reaches the room handler; HEAD or POST on a room path falls through to the method
    // check or the file lookup.
    if (target.substr(0, duelPrefix.size()) == duelPrefix && request.method() == http::verb::get) {
        return duel(request, context, target.substr(duelPrefix.size()));
    }
    if (request.method() != http::verb::get && request.method() != http::verb::head) {
        auto refused = refuse(request, context, Refusal::BadMethod, http::status::method_not_allowed, "GET or HEAD only");
        std::get<StringResponse>(refused).set(http::field::allow, "GET, HEAD");
        return refused;
    }
    // The query is cut so /healthz?probe=1 still matches.
    const std::string_view path = target.substr(0, target.find('?'));
    if (path == "/healthz") return textResponse(request, http::status::ok, "ok\n");
    if (path == "/metrics") {
        return textResponse(request, http::status::ok, context.metrics.render(context.gauges()),
                            "text/plain; version=0.0.4; charset=utf-8");
    }
    return file(request, context);
}

}  // namespace server
