/*
 * Maps a request target to a regular file under a canonical root folder. resolve cuts off query
 * and fragment, percent-decodes the path and adds index.html for folder paths. resolveRelative
 * then checks each name, joins it onto the root, canonicalizes the result and keeps it only if it
 * still lies beneath the root. contentTypeFor picks a media type from the extension alone.
 */
#include "server/FileResolver.h"

#include <system_error>

namespace server {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Compares whole path elements, not characters, so /srv/www2/a is not inside /srv/www, and the
// root is not inside itself because no element of the file is left after the loop.
bool inside(const std::filesystem::path& file, const std::filesystem::path& root) {
    auto f = file.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++f) {
        if (r->empty()) continue;  // the empty last name of a path ending in '/'
        if (f == file.end() || *f != *r) return false;
    }
    return f != file.end();
}

}  // namespace

std::optional<std::string> percentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // An escape needs two more characters: for "%4" of size 2, i + 2 is 2, so it fails instead
        // of reading past the end.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        // A decoded %2F becomes a real '/' and so separates names in resolveRelative.
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return out;
}

// canonical without an error_code throws when the folder is missing, so a resolver never holds a
// dangling root.
FileResolver::FileResolver(const std::filesystem::path& root) : root_(std::filesystem::canonical(root)) {}

FileResolver::Result FileResolver::resolve(std::string_view target) const {
    // Query and fragment are cut before decoding, so an escaped %3F stays in the name as a literal
    // '?'.
    const std::size_t end = target.find_first_of("?#");
    const std::string_view path = target.substr(0, end);
    if (path.empty() || path.front() != '/') return {Refusal::BadPath, {}};
    const auto decoded = percentDecoded(path.substr(1));
    if (!decoded) return {Refusal::BadPath, {}};
    std::string relative = *decoded;
    // "/" becomes index.html and "/docs/" becomes docs/index.html.
    if (relative.empty() || relative.back() == '/') relative += "index.html";
    return resolveRelative(relative);
}

FileResolver::Result FileResolver::resolveRelative(const std::string& relative) const {
    std::filesystem::path file = root_;
    std::size_t start = 0;
    // Using <= runs one more pass after the last slash, so the final name is checked too; "a//b"
    // or a trailing slash gives an empty name and is refused.
    while (start <= relative.size()) {
        std::size_t slash = relative.find('/', start);
        if (slash == std::string::npos) slash = relative.size();
        const std::string_view name = std::string_view(relative).substr(start, slash - start);
        if (name.empty() || name.front() == '.' || name.find('\0') != std::string_view::npos ||
            name.find('\\') != std::string_view::npos) {
            return {Refusal::BadPath, {}};
        }
        file /= std::string(name);
        start = slash + 1;
    }
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(file, error);
    // canonical follows links and fails on missing files; a link out of the root and a missing
    // file both end as NotFound.
    if (error || !inside(real, root_)) return {Refusal::NotFound, {}};
    if (!std::filesystem::is_regular_file(real, error)) return {Refusal::NotFound, {}};
    return {Refusal::None, real};
}

std::string_view contentTypeFor(const std::filesystem::path& file) {
    static constexpr std::pair<std::string_view, std::string_view> types[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".webmanifest", "application/manifest+json"},
        {".mid", "audio/midi"},
        {".mp3", "audio/mpeg"},
        {".wav", "audio/wav"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".ico", "image/vnd.microsoft.icon"},
        {".txt", "text/plain; charset=utf-8"},
    };
    // Only the last extension counts, case-folded in ASCII: "A.HTML" is text/html, while
    // "a.tar.gz" or a name with no dot gets application/octet-stream.
    std::string extension = file.extension().string();
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    for (const auto& [suffix, type] : types) {
        if (extension == suffix) return type;
    }
    return "application/octet-stream";
}

}  // namespace server
