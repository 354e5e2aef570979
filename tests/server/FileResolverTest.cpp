/*
 * Checks how the server turns a request target into a file to serve. resolve either gives a
 * canonical path inside the served folder, or a refusal: BadPath for targets that are malformed,
 * escape or are absolute, hidden or hold a NUL after one round of percent-decoding, and NotFound
 * for names that are absent, are not regular files, or lead out through a link. contentTypeFor is
 * checked on its own, by the name's extension in any case.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "server/FileResolver.h"
#include "support/TempDir.h"

namespace {

using server::FileResolver;
namespace fs = std::filesystem;

// A served folder `www` inside a scratch folder that also holds a secret
// beside it, with links that stay inside and links that lead out.
class FileResolverTest : public ::testing::Test {
protected:
    // The links cover each way out: an absolute link to the secret, a relative one climbing to it,
    // a folder link to the scratch folder itself, and a link to a system file; home.html is the
    // one link that stays inside.
    FileResolverTest() {
        fs::create_directories(dir.path() / "www" / "sub");
        fs::create_directories(dir.path() / "www" / "empty");
        dir.write("secret.txt", "secret");
        dir.write("www/index.html", "page");
        dir.write("www/petaricons.wasm", "wasm");
        dir.write("www/sub/index.html", "sub page");
        dir.write("www/a b.js", "spaced");
        dir.write("www/.hidden", "hidden");
        fs::create_symlink(dir.path() / "secret.txt", dir.path() / "www" / "out.txt");
        fs::create_symlink("../secret.txt", dir.path() / "www" / "relative-out.txt");
        fs::create_directory_symlink(dir.path(), dir.path() / "www" / "up");
        fs::create_symlink("index.html", dir.path() / "www" / "home.html");
        fs::create_symlink("/etc/passwd", dir.path() / "www" / "passwd");
    }
    test::TempDir dir;
};

TEST_F(FileResolverTest, ServesOnlyRegularFilesInsideTheFolder) {
    const FileResolver files(dir.path() / "www");
    using R = FileResolver::Refusal;
    struct Case {
        const char* target;
        R refusal;
        const char* file;  // relative to www, when served
    };
    // A target ending in a slash serves the index.html in that folder, so "/sub" without one and
    // "/empty/" with no index are NotFound. Query and fragment are dropped before the lookup. Dot
    // segments of any kind, raw or encoded, and backslashes are BadPath rather than NotFound.
    const Case cases[] = {
        {"/", R::None, "index.html"},
        {"/index.html", R::None, "index.html"},
        {"/index.html?v=2#top", R::None, "index.html"},
        {"/petaricons.wasm", R::None, "petaricons.wasm"},
        {"/sub/", R::None, "sub/index.html"},
        {"/a%20b.js", R::None, "a b.js"},
        {"/%69ndex.html", R::None, "index.html"},
        {"/home.html", R::None, "index.html"},  // a link that stays inside
        // Not there, or not a file: no listing of a folder.
        {"/missing.html", R::NotFound, nullptr},
        {"/sub", R::NotFound, nullptr},
        {"/empty/", R::NotFound, nullptr},
        // Links that lead out.
        {"/out.txt", R::NotFound, nullptr},
        {"/relative-out.txt", R::NotFound, nullptr},
        {"/up/secret.txt", R::NotFound, nullptr},
        {"/passwd", R::NotFound, nullptr},
        // Traversal, plain and encoded.
        {"/../secret.txt", R::BadPath, nullptr},
        {"/sub/../../secret.txt", R::BadPath, nullptr},
        {"/%2e%2e/secret.txt", R::BadPath, nullptr},
        {"/%2E%2E%2Fsecret.txt", R::BadPath, nullptr},
        {"/sub/%2e%2e/index.html", R::BadPath, nullptr},
        {"/%252e%252e/secret.txt", R::NotFound, nullptr},  // decoded once only: a name "%2e%2e"
        {"/./index.html", R::BadPath, nullptr},
        {"/..%5csecret.txt", R::BadPath, nullptr},
        {"/sub\\..\\..\\secret.txt", R::BadPath, nullptr},
        // Absolute paths, in the target or after decoding.
        {"//etc/passwd", R::BadPath, nullptr},
        {"/%2fetc/passwd", R::BadPath, nullptr},
        {"http://host/etc/passwd", R::BadPath, nullptr},
        {"etc/passwd", R::BadPath, nullptr},
        {"", R::BadPath, nullptr},
        // NUL, raw and encoded; bad escapes.
        {"/index.html%00.png", R::BadPath, nullptr},
        {"/%", R::BadPath, nullptr},
        {"/%4", R::BadPath, nullptr},
        {"/%zz", R::BadPath, nullptr},
        // Hidden files.
        {"/.hidden", R::BadPath, nullptr},
        {"/%2ehidden", R::BadPath, nullptr},
    };
    // Every case is run even after one fails, and the target is printed with each failure.
    for (const Case& c : cases) {
        const auto result = files.resolve(c.target);
        EXPECT_EQ(result.refusal, c.refusal) << c.target;
        if (c.file) {
            // The resolver's file is compared with the canonical path, so home.html must come back
            // as the index.html it points to.
            EXPECT_EQ(result.file, fs::canonical(dir.path() / "www" / c.file)) << c.target;
        }
    }
    // The length is given because a C string would end at the NUL: 1 + 10 + 1 + 4 makes the 16
    // bytes.
    const std::string withNul("/index.html\0.png", 16);
    EXPECT_EQ(files.resolve(withNul).refusal, R::BadPath);
}

// The extension is matched ignoring case, so koe.WAV is audio/wav. A name with no known extension,
// here one with none at all, falls back to application/octet-stream.
TEST(ContentType, FollowsTheNameWhateverItsCase) {
    EXPECT_EQ(server::contentTypeFor("petaricons.wasm"), "application/wasm");
    EXPECT_EQ(server::contentTypeFor("index.html"), "text/html; charset=utf-8");
    EXPECT_EQ(server::contentTypeFor("petaricons.js"), "text/javascript; charset=utf-8");
    EXPECT_EQ(server::contentTypeFor("koe.WAV"), "audio/wav");
    EXPECT_EQ(server::contentTypeFor("data1.mid"), "audio/midi");
    EXPECT_EQ(server::contentTypeFor("data1.mp3"), "audio/mpeg");
    EXPECT_EQ(server::contentTypeFor("manifest.webmanifest"), "application/manifest+json");
    EXPECT_EQ(server::contentTypeFor("README"), "application/octet-stream");
}

}  // namespace
