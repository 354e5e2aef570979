/*
 * Reads a pasted room link into a RoomLink and writes links back out. readRoomLink works from the
 * outside in: checks on the whole text, then the scheme, then fragment, query and path, then host
 * and port, and last the room code from the path or fragment. It stops at the first problem with a
 * one-line reason built by refuse and quoted. hostAndPort, roomPath and shareLink rebuild text
 * from a RoomLink.
 */
#include "net/RoomLink.h"

#include "net/RoomCode.h"

namespace net {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lower(c);
    return out;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHostChar(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '.';
}
bool isHexOrColon(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
}

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Shortened for quoting in a one-line reason.
std::string quoted(std::string_view text) {
    std::string shown;
    // At most 40 characters are shown, and each control or non-ASCII byte becomes '?', so the
    // reason stays one printable line; a 45-character text shows 40 and then "...".
    for (const char c : text.substr(0, 40)) {
        const auto u = static_cast<unsigned char>(c);
        shown.push_back(u < 0x20 || u >= 0x7f ? '?' : c);
    }
    if (text.size() > 40) shown += "...";
    return '"' + shown + '"';
}

LinkReading refuse(std::string reason) { return {std::nullopt, std::move(reason)}; }

std::optional<std::string> roomCodeOrError(std::string_view text, std::string& error) {
    auto code = normalRoomCode(text);
    if (!code) {
        error = "bad room code " + quoted(text) + " (a room code is 12 letters and digits)";
    }
    return code;
}

}  // namespace

LinkReading readRoomLink(std::string_view text) {
    text = trimmed(text);
    if (text.empty()) return refuse("the link is empty");
    if (text.size() > longestLink) return refuse("the link is too long to be a room's link");
    // Bytes up to 0x20 or from 0x7f on are refused, which also rules out any UTF-8 text, before
    // any part is split.
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f) return refuse("the link holds a space or a character that no link has");
    }

    RoomLink link;
    std::string_view rest = text;
    bool page = false;  // an http(s) address: the room may be in the fragment
    // The first "://" marks a scheme; with none, the whole text is authority and path, and secure
    // stays false unless the port is 443.
    if (const auto colonSlashes = rest.find("://"); colonSlashes != std::string_view::npos) {
        const std::string scheme = lowered(rest.substr(0, colonSlashes));
        if (scheme == "https" || scheme == "wss") {
            link.secure = true;
        } else if (scheme != "http" && scheme != "ws") {
            return refuse("the link's scheme " + quoted(scheme) + " is not one of https, http, wss or ws");
        }
        page = scheme == "https" || scheme == "http";
        rest.remove_prefix(colonSlashes + 3);
    }

    // The fragment and the query, then the path.
    std::string_view fragment;
    // The fragment is cut off before the query, so a '?' inside the fragment stays there; the
    // query itself is dropped.
    if (const auto hash = rest.find('#'); hash != std::string_view::npos) {
        fragment = rest.substr(hash + 1);
        rest = rest.substr(0, hash);
    }
    if (const auto question = rest.find('?'); question != std::string_view::npos) rest = rest.substr(0, question);
    std::string_view path;
    if (const auto slash = rest.find('/'); slash != std::string_view::npos) {
        path = rest.substr(slash);
        rest = rest.substr(0, slash);
    }

    // The authority: host, [v6] or either with :port.
    std::string_view authority = rest;
    if (authority.find('@') != std::string_view::npos) return refuse("a room's link names no user");
    if (authority.empty()) return refuse("the link names no server");
    std::string_view portText;
    // A bracketed host must hold a ':' and only hex digits, colons or dots, and may be followed
    // only by :port; it is stored without brackets.
    if (authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return refuse("the server's IPv6 address lacks its closing ]");
        const std::string_view v6 = authority.substr(1, close - 1);
        if (v6.empty() || v6.find(':') == std::string_view::npos) {
            return refuse("bad IPv6 address " + quoted(v6));
        }
        for (const char c : v6) {
            if (!isHexOrColon(c)) return refuse("bad IPv6 address " + quoted(v6));
        }
        link.host = lowered(v6);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return refuse("the link has text after the server's address " + quoted(after));
            portText = after.substr(1);
            if (portText.empty()) return refuse("the link's port is empty");
        }
    } else {
        std::string_view host = authority;
        // The first ':' splits host from port, so an unbracketed IPv6 address leaves a ':' in the
        // port text, which the digit check refuses.
        if (const auto colon = authority.find(':'); colon != std::string_view::npos) {
            host = authority.substr(0, colon);
            portText = authority.substr(colon + 1);
            if (portText.empty()) return refuse("the link's port is empty");
        }
        if (host.empty()) return refuse("the link names no server");
        for (const char c : host) {
            if (!isHostChar(c)) return refuse("bad server name " + quoted(host));
        }
        // Names may not start with '.' or '-' or hold "..", though a trailing dot still passes.
        if (host.front() == '.' || host.front() == '-' || host.find("..") != std::string_view::npos) {
            return refuse("bad server name " + quoted(host));
        }
        link.host = lowered(host);
    }
    if (!portText.empty()) {
        unsigned long port = 0;
        for (const char c : portText) {
            // The bound is tested before each digit is added, so port stays below 655360 however
            // many digits follow; 70000 passes the loop and is caught below.
            if (!isDigit(c) || port > 65535) return refuse("bad port " + quoted(portText) + " (a port is 1 to 65535)");
            port = port * 10 + static_cast<unsigned long>(c - '0');
        }
        if (port == 0 || port > 65535) return refuse("bad port " + quoted(portText) + " (a port is 1 to 65535)");
        link.port = static_cast<std::uint16_t>(port);
        // Without a scheme, only the port can say that TLS is meant.
        if (text.find("://") == std::string_view::npos && port == 443) link.secure = true;
    } else {
        link.port = link.secure ? 443 : 80;
    }

    // Where the room is: /duel/CODE in the path, or #duel=CODE after a page.
    std::string error;
    constexpr std::string_view duelPath = "/duel/";
    constexpr std::string_view duelFragment = "duel=";
    // The path is tried before the fragment, so a link holding both takes its room from the path.
    if (path.substr(0, duelPath.size()) == duelPath) {
        std::string_view code = path.substr(duelPath.size());
        if (!code.empty() && code.back() == '/') code.remove_suffix(1);
        link.code = roomCodeOrError(code, error);
        if (!link.code) return refuse(error);
        return {link, {}};
    }
    if (!fragment.empty() && fragment.substr(0, duelFragment.size()) == duelFragment) {
        if (!page) return refuse("a room in the fragment (#duel=) belongs to an https:// or http:// link");
        link.code = roomCodeOrError(fragment.substr(duelFragment.size()), error);
        if (!link.code) return refuse(error);
        return {link, {}};
    }
    // Only an empty path, "/" or "/index.html" counts as a bare server address asking for a new
    // room; any other path is refused.
    if (!path.empty() && path != "/" && path != "/index.html") {
        return refuse("the link " + quoted(text) + " names no room (a room's link ends in #duel=CODE or /duel/CODE)");
    }
    return {link, {}};  // a server's address alone: a new room
}

std::string hostAndPort(const RoomLink& link) {
    // A ':' in host can only come from a bracketed IPv6 address, so the brackets go back on.
    std::string out = link.host.find(':') != std::string::npos ? '[' + link.host + ']' : link.host;
    // The port shows only when it is not the default: secure with 8443 gives host:8443, plain with
    // 80 gives the host alone.
    if (link.port != (link.secure ? 443 : 80)) out += ':' + std::to_string(link.port);
    return out;
}

std::string roomPath(std::string_view code) { return "/duel/" + std::string(code); }

std::string shareLink(const RoomLink& server, std::string_view code) {
    return std::string(server.secure ? "https://" : "http://") + hostAndPort(server) + "/#duel=" + std::string(code);
}

}  // namespace net
