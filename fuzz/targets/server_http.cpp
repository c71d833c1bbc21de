// The lobby port's HTTP side as a client's bytes reach it: one connection's requests, one after the
// other (keep-alive and pipelining), read by the same Beast parser with the same limits as the
// server, then answered by the same routes. Every answer must be a well-formed response that
// says what it means (a readable token after a login), and a WebSocket upgrade is admitted only
// with a token the lobby issued. Whatever the bytes, no exception leaves the connection: one that
// did would end the server.
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <nlohmann/json.hpp>

#include "FuzzTarget.h"
#include "Lobby.h"
#include "LobbyRequestParser.h"
#include "LobbyRoutes.h"
#include "ServerLog.h"
#include "TrackRun.h"

namespace {

using namespace rampion;
using namespace rampion::server;
namespace http = boost::beast::http;

class NoMatches final : public MatchHost {
public:
    void CreateMatch(MatchSetup, Millis) override {}
};

constexpr std::string_view kSource = "198.51.100.7";
constexpr std::string_view kTokenMark = "$TOKEN";

std::string_view View(boost::beast::string_view text) { return {text.data(), text.size()}; }

// One request from the front of `rest` as the server's reader takes it; none when the bytes end
// first or break the grammar or a limit (the server then closes the connection).
std::optional<LobbyRequest> ReadRequest(std::string_view& rest) {
    LobbyRequestParser parser(kMaxLobbyRequestBody);
    boost::beast::error_code error;
    while (!parser.is_done()) {
        const size_t used = parser.put(boost::asio::buffer(rest.data(), rest.size()), error);
        rest.remove_prefix(used);
        if (error && error != http::error::need_more) return std::nullopt;
        if (used == 0) {
            // Every byte left was offered and none taken: the connection ends here.
            parser.put_eof(error);
            if (error || !parser.is_done()) return std::nullopt;
        }
    }
    return parser.release();
}

// The response as it goes out, read back by a client's parser.
// `head`: the answer to a HEAD request, whose length describes a body that does not follow.
http::response<http::string_body> OverTheWire(const LobbyResponse& response, bool head) {
    std::ostringstream out;
    out << response;
    const std::string bytes = out.str();
    http::response_parser<http::string_body> parser;
    parser.eager(true);
    parser.skip(head);
    boost::beast::error_code error;
    parser.put(boost::asio::buffer(bytes), error);
    if (!parser.is_done()) parser.put_eof(error);
    FUZZ_CHECK(!error && parser.is_done(), "the server wrote a response no client can read: " + bytes);
    return parser.release();
}

void CheckAnswer(const LobbyRequest& request, const LobbyResponse& response, Lobby& lobby,
                 std::vector<std::string>& issued, Millis now) {
    const unsigned status = response.result_int();
    FUZZ_CHECK(status == 200 || status == 400 || status == 404 || status == 405 || status == 429 || status == 503,
               "an answer with status " + std::to_string(status));
    const bool head = request.method() == http::verb::head;
    FUZZ_CHECK(!head || response.body().empty(), "an answer to HEAD with a body");
    const auto received = OverTheWire(response, head);
    FUZZ_CHECK(received.result_int() == status && received.body() == response.body(),
               "the response changed on the wire");
    if (View(request.target()) != "/id/anonymous" || status != 200) return;
    const auto body = nlohmann::json::parse(received.body(), nullptr, false);
    FUZZ_CHECK(body.is_object() && body.contains("token") && body["token"].is_string(),
               "a successful login without a token: " + received.body());
    const std::string token = body["token"].get<std::string>();
    FUZZ_CHECK(lobby.Authorize("Bearer " + token, kSource, now).has_value(), "a token just issued is refused");
    issued.push_back(token);
}

void CheckAdmission(const LobbyRequest& request, const std::variant<TokenHolder, LobbyResponse>& admitted,
                    const std::vector<std::string>& issued) {
    if (const auto* refusal = std::get_if<LobbyResponse>(&admitted)) {
        const unsigned status = refusal->result_int();
        FUZZ_CHECK(status == 401 || status == 404 || status == 429 || status == 503,
                   "an upgrade refused with " + std::to_string(status));
        FUZZ_CHECK(status != 401 || !refusal->keep_alive(), "a refused upgrade keeps its connection");
        OverTheWire(*refusal, request.method() == http::verb::head);
        return;
    }
    FUZZ_CHECK(View(request.target()) == kRunnerPath, "an upgrade admitted at " + std::string(View(request.target())));
    const std::string_view header = View(request[http::field::authorization]);
    bool known = false;
    for (const std::string& token : issued) known = known || header.find(token) != std::string_view::npos;
    FUZZ_CHECK(known, "an upgrade admitted without an issued token: " + std::string(header));
}

// One connection's requests, as the server's session takes them.
void Serve(std::string_view rest, Lobby& lobby, const ServerMetrics& metrics, std::vector<std::string>& issued,
           Millis now) {
    for (int served = 0; served < 32 && !rest.empty(); ++served) {
        const std::optional<LobbyRequest> request = ReadRequest(rest);
        if (!request) break;
        now += 250;
        if (boost::beast::websocket::is_upgrade(*request)) {
            const auto admitted = AdmitLobbyUpgrade(*request, lobby, kSource, now);
            CheckAdmission(*request, admitted, issued);
            // Admitted, the connection speaks WebSocket from here; a refusal that keeps it alive
            // (another path) is followed by more HTTP.
            const auto* refusal = std::get_if<LobbyResponse>(&admitted);
            if (refusal == nullptr || !refusal->keep_alive()) break;
            continue;
        }
        const LobbyResponse response = AnswerLobbyRequest(*request, lobby, metrics, kSource, now);
        CheckAnswer(*request, response, lobby, issued, now);
        if (!response.keep_alive()) break;
    }
}

}  // namespace

RR_FUZZ_TARGET(server_http) {
    log::SetStdoutEnabled(false);
    rr_fuzz::QuietLog();

    ServerMetrics metrics;
    RejectLog rejects(metrics);
    // Seeded: the tokens are the same in every run, so a kept input can carry a valid one.
    auto random = MakeSeededRandom(20261224);
    NoMatches host;
    Lobby lobby(LobbyConfig{}, *random, host, metrics, rejects);
    Millis now = 1000;

    std::vector<std::string> issued;
    {
        const LoginReply reply = lobby.Login(R"({"nickname":"Resident"})", "192.0.2.1", now);
        issued.push_back(nlohmann::json::parse(reply.body)["token"].get<std::string>());
    }

    // The fuzzer cannot guess a 256-bit token: "$TOKEN" in the input stands for the resident's,
    // so that the input can reach the admitted path and near misses of a real token.
    std::string input(reinterpret_cast<const char*>(data), size);
    for (size_t at = input.find(kTokenMark); at != std::string::npos; at = input.find(kTokenMark, at + issued[0].size()))
        input.replace(at, kTokenMark.size(), issued[0]);
    std::string_view rest(input);
    try {
        Serve(rest, lobby, metrics, issued, now);
    } catch (const std::exception& error) {
        FUZZ_CHECK(false, std::string("an exception left the connection: ") + error.what());
    }
    return 0;
}
