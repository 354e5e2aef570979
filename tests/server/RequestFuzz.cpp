// Any bytes as what a client sends first: the parser refuses them, or the
// server answers with a well-formed response that never names a file
// outside its folder, or it upgrades to a room whose code is well formed
// and whose handshake Beast then completes or refuses.

#include <boost/beast/_experimental/test/stream.hpp>
#include <boost/beast/websocket.hpp>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "net/RoomCode.h"
#include "server/Requests.h"

namespace {

namespace beast = boost::beast;
namespace http = beast::http;

void check(bool holds) {
    if (!holds) std::abort();
}

// The served folder, made once: a page, a program with its gzip copy, and
// a link that leads out. Its path is never freed, so that the clean-up at
// exit can still read it.
const std::filesystem::path& servedFolder() {
    static const std::filesystem::path* const base = [] {
        auto* made = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                               ("petari-fuzz-" + std::to_string(::getpid())));
        const std::filesystem::path& b = *made;
        std::filesystem::create_directories(b / "www" / "sub");
        std::ofstream(b / "secret.txt") << "secret";
        std::ofstream(b / "www" / "index.html") << "page";
        std::ofstream(b / "www" / "sub" / "index.html") << "sub";
        std::ofstream(b / "www" / "petaricons.wasm") << "wasm";
        std::ofstream(b / "www" / "petaricons.wasm.gz") << "gz";
        std::error_code ignored;
        std::filesystem::create_symlink(b / "secret.txt", b / "www" / "out.txt", ignored);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*base, ignored);
        });
        return made;
    }();
    static const std::filesystem::path www = *base / "www";
    return www;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static server::Options options = [] {
        server::Options o;
        o.allowedOrigins = {"https://duel.example"};
        return o;
    }();
    static const server::FileResolver files(servedFolder());
    static server::Metrics metrics;
    const server::RequestContext context{options, files, metrics, [] { return server::Metrics::Gauges{}; }};

    http::request_parser<http::empty_body> parser;
    parser.header_limit(static_cast<std::uint32_t>(options.maxHeaderBytes));
    parser.body_limit(0);
    parser.eager(true);
    beast::error_code error;
    parser.put(boost::asio::buffer(data, size), error);
    if (error || !parser.is_header_done()) return 0;
    const server::Request request = parser.get();

    server::Answer answer = server::answer(request, context);
    if (const auto* upgrade = std::get_if<server::UpgradeTo>(&answer)) {
        check(net::normalRoomCode(upgrade->code) == upgrade->code);
        boost::asio::io_context io;
        beast::websocket::stream<beast::test::stream> ws(io);
        ws.accept(request, error);  // either way is fine; it must not crash
        return 0;
    }
    std::ostringstream written;
    std::visit(
        [&](auto& response) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(response)>, server::UpgradeTo>) {
                check(static_cast<unsigned>(response.result()) >= 200 && static_cast<unsigned>(response.result()) < 600);
                if constexpr (std::is_same_v<std::decay_t<decltype(response)>, server::FileResponse>) {
                    written << response.base();  // the file itself is one of ours
                } else {
                    written << response;
                }
            }
        },
        answer);
    check(written.str().find("secret") == std::string::npos);
    if (std::holds_alternative<server::FileResponse>(answer)) {
        const auto found = files.resolve(request.target());
        check(found.refusal == server::FileResolver::Refusal::None);
        const auto relative = std::filesystem::relative(found.file, files.root());
        check(!relative.empty() && *relative.begin() != "..");
    }
    return 0;
}
