#pragma once
// Which file a request's path names in the folder the server serves: only a
// regular file inside that folder, reached by plain names. Percent escapes
// are decoded first; `.` and `..`, empty names, names that begin with a dot,
// NUL and backslashes are refused, and so is anything that leads out of the
// folder through a link. A path that ends in `/` names its index.html.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace server {

class FileResolver {
public:
    enum class Refusal { None, BadPath, NotFound };
    struct Result {
        Refusal refusal = Refusal::None;
        std::filesystem::path file;  // canonical, when found
    };

    // The folder must exist; it is read as its canonical path.
    explicit FileResolver(const std::filesystem::path& root);

    // `target` is the request target as sent (query included).
    Result resolve(std::string_view target) const;
    // The same for a file's path relative to the folder, already decoded.
    Result resolveRelative(const std::string& relative) const;

    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

// %XX decoded; nothing for a bad escape.
std::optional<std::string> percentDecoded(std::string_view text);

// The type a browser needs for a file, from its name.
std::string_view contentTypeFor(const std::filesystem::path& file);

}  // namespace server
