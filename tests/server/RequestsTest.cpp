/*
 * Checks server::answer, which turns one request and its context into an Answer. The Answer is a
 * FileResponse for a served file, a StringResponse for everything else it says, or an UpgradeTo
 * for a room. The fixture serves a scratch folder holding a page, a program and its gzip copy, and
 * counts refusals in metrics, which the /metrics page then reports.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "server/Requests.h"
#include "support/TempDir.h"

namespace {

namespace http = boost::beast::http;
using server::Answer;
using server::Refusal;

class RequestsTest : public ::testing::Test {
protected:
    RequestsTest() {
        dir.write("index.html", "page");
        dir.write("petaricons.wasm", "wasm bytes");
        dir.write("petaricons.wasm.gz", "gzipped");
    }
    test::TempDir dir;
    server::Options options;
    server::FileResolver files{dir.path()};
    server::Metrics metrics;
    // The gauges are fixed, so the scrape below can expect 3 connections and 1 waiting room.
    server::RequestContext context{options, files, metrics, [] { return server::Metrics::Gauges{3, 2, 1, 1}; }};

    Answer ask(http::verb verb, std::string target, std::vector<std::pair<http::field, std::string>> fields = {}) {
        // Version 11 is HTTP/1.1.
        server::Request request{verb, target, 11};
        for (const auto& [field, value] : fields) request.set(field, value);
        return server::answer(request, context);
    }
    template <class Response>
    static const Response& as(const Answer& answer) {
        // EXPECT first, so a wrong kind is reported as a test failure before std::get throws.
        EXPECT_TRUE(std::holds_alternative<Response>(answer));
        return std::get<Response>(answer);
    }
    // Replies that carry no file (304, HEAD and errors) come back as strings.
    static const server::StringResponse& text(const Answer& answer) { return as<server::StringResponse>(answer); }
};

TEST_F(RequestsTest, FilesAreRevalidatedByTheirTag) {
    const Answer reply = ask(http::verb::get, "/petaricons.wasm");
    const auto& first = as<server::FileResponse>(reply);
    EXPECT_EQ(first.result(), http::status::ok);
    EXPECT_EQ(first[http::field::content_type], "application/wasm");
    EXPECT_EQ(first[http::field::cache_control], "no-cache");
    const std::string tag(first[http::field::etag]);
    ASSERT_FALSE(tag.empty());
    // A not-modified reply is a StringResponse. In a list of tags, any one entry matching is
    // enough.
    EXPECT_EQ(text(ask(http::verb::get, "/petaricons.wasm", {{http::field::if_none_match, tag}})).result(),
              http::status::not_modified);
    EXPECT_EQ(text(ask(http::verb::get, "/petaricons.wasm", {{http::field::if_none_match, "\"x\", " + tag}})).result(),
              http::status::not_modified);
    // A new build of the file gets a new tag: the old one no longer matches.
    std::filesystem::last_write_time(dir.path() / "petaricons.wasm",
                                     std::filesystem::last_write_time(dir.path() / "petaricons.wasm") +
                                         std::chrono::seconds(5));
    const Answer after = ask(http::verb::get, "/petaricons.wasm", {{http::field::if_none_match, tag}});
    const auto& fresh = as<server::FileResponse>(after);
    EXPECT_EQ(fresh.result(), http::status::ok);
    EXPECT_NE(fresh[http::field::etag], tag);
}

TEST_F(RequestsTest, TheGzipCopyGoesOnlyToClientsThatAcceptIt) {
    struct Case {
        const char* acceptEncoding;
        bool gzipped;
    };
    // gzip is accepted whatever its case and at any weight above zero; q=0 refuses it.
    for (const Case c : {Case{"gzip, deflate, br", true}, Case{"GZIP", true}, Case{"br;q=1, gzip;q=0.5", true},
                         Case{"gzip;q=0", false}, Case{"deflate", false}, Case{"", false}}) {
        const Answer reply = ask(http::verb::get, "/petaricons.wasm", {{http::field::accept_encoding, c.acceptEncoding}});
        const auto& response = as<server::FileResponse>(reply);
        EXPECT_EQ(response[http::field::content_encoding] == "gzip", c.gzipped) << c.acceptEncoding;
        // The gzip copy is the 7 bytes of "gzipped" and the plain file the 10 of "wasm bytes".
        EXPECT_EQ(response.body().size(), c.gzipped ? 7u : 10u) << c.acceptEncoding;
        EXPECT_EQ(response[http::field::content_type], "application/wasm");
        // Vary is sent whether or not the copy was chosen, so caches keep the two apart.
        EXPECT_EQ(response[http::field::vary], "Accept-Encoding");
    }
    // No copy beside the page: the page itself.
    const Answer page = ask(http::verb::get, "/", {{http::field::accept_encoding, "gzip"}});
    // There is no index.html.gz, so even a client taking gzip gets the plain page with no
    // encoding.
    EXPECT_EQ(as<server::FileResponse>(page)[http::field::content_encoding], "");
}

TEST_F(RequestsTest, HeadGivesTheLengthWithoutTheBody) {
    const Answer reply = ask(http::verb::head, "/petaricons.wasm");
    const auto& head = text(reply);
    EXPECT_EQ(head.result(), http::status::ok);
    // 10 is the length of "wasm bytes", given even though the body is left empty.
    EXPECT_EQ(head[http::field::content_length], "10");
    EXPECT_TRUE(head.body().empty());
}

TEST_F(RequestsTest, RoomsAndStatusPages) {
    // Builds the WebSocket handshake fields; an Origin is added only when one is given.
    const auto upgrade = [](std::string origin) {
        std::vector<std::pair<http::field, std::string>> fields = {
            {http::field::connection, "Upgrade"}, {http::field::upgrade, "websocket"},
            {http::field::sec_websocket_key, "dGhlIHNhbXBsZSBub25jZQ=="}, {http::field::sec_websocket_version, "13"}};
        if (!origin.empty()) fields.emplace_back(http::field::origin, origin);
        return fields;
    };
    const Answer room = ask(http::verb::get, "/duel/abcdefghjkmn", upgrade(""));
    ASSERT_TRUE(std::holds_alternative<server::UpgradeTo>(room));
    // A code sent in lower case comes back in upper case.
    EXPECT_EQ(std::get<server::UpgradeTo>(room).code, "ABCDEFGHJKMN");
    // Changing the last letter makes a code that is refused as not found and counted as
    // BadRoomCode.
    EXPECT_EQ(text(ask(http::verb::get, "/duel/ABCDEFGHJKMI", upgrade(""))).result(), http::status::not_found);
    // A room asked for without the handshake fields gets 426 and counts as BadHandshake.
    EXPECT_EQ(text(ask(http::verb::get, "/duel/ABCDEFGHJKMN")).result(), http::status::upgrade_required);
    // With no allowed origins set, a handshake with no Origin was accepted above. Once the list is
    // set, only a listed origin gets in, and any other is forbidden and counted as Origin.
    options.allowedOrigins = {"https://duel.example"};
    EXPECT_TRUE(std::holds_alternative<server::UpgradeTo>(ask(http::verb::get, "/duel/ABCDEFGHJKMN", upgrade("https://duel.example"))));
    EXPECT_EQ(text(ask(http::verb::get, "/duel/ABCDEFGHJKMN", upgrade("https://evil.example"))).result(),
              http::status::forbidden);
    EXPECT_EQ(metrics.refused(Refusal::BadRoomCode), 1u);
    EXPECT_EQ(metrics.refused(Refusal::BadHandshake), 1u);
    EXPECT_EQ(metrics.refused(Refusal::Origin), 1u);

    EXPECT_EQ(text(ask(http::verb::get, "/healthz")).body(), "ok\n");
    // A POST is 405 and a climbing path is 400; the scrape below counts each as bad_method and
    // bad_path.
    EXPECT_EQ(text(ask(http::verb::post, "/index.html")).result(), http::status::method_not_allowed);
    EXPECT_EQ(text(ask(http::verb::get, "/../x")).result(), http::status::bad_request);
    EXPECT_EQ(text(ask(http::verb::get, "/nothing")).result(), http::status::not_found);
    const Answer scraped = ask(http::verb::get, "/metrics");
    const std::string scrape = text(scraped).body();
    // The histogram line ends at 0 because nothing has been relayed.
    for (const char* line : {"petaricons_connections 3\n", "petaricons_rooms_waiting 1\n",
                             "petaricons_refusals_total{reason=\"bad_method\"} 1\n",
                             "petaricons_refusals_total{reason=\"bad_path\"} 1\n",
                             "petaricons_refusals_total{reason=\"origin\"} 1\n",
                             "petaricons_relay_seconds_bucket{le=\"+Inf\"} 0\n", "# TYPE petaricons_handshake_seconds histogram\n"}) {
        EXPECT_NE(scrape.find(line), std::string::npos) << line;
    }
}

}  // namespace
