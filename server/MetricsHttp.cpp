/*
 * Answers GET and HEAD requests for a health line and the metrics text. The listener binds when
 * constructed; Start then runs a loop in which an accept handler hands its socket to a new session
 * and accepts again. A session reads one request, writes one response and closes, kept alive only
 * by the handlers that hold it. Stop ends the accept loop but leaves running sessions to finish,
 * so the metrics object has to outlive them too.
 */
#include "MetricsHttp.h"

#include <stdexcept>

#include <boost/asio/ip/address.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <fmt/format.h>

#include "LobbyRequestParser.h"
#include "ServerLog.h"

namespace rampion::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::ip::tcp;

namespace {

// Set once per session, before the read, and not renewed for the write: a slow client has this
// long for the whole exchange.
constexpr auto kMetricsRequestTimeout = std::chrono::seconds(10);

// One request, one answer, then the connection closes: a scraper asks rarely.
class MetricsSession : public std::enable_shared_from_this<MetricsSession> {
public:
    MetricsSession(tcp::socket socket, const ServerMetrics& metrics, std::function<bool()> health)
        : stream_(std::move(socket)), metrics_(metrics), health_(std::move(health)) {}

    void Run() {
        stream_.expires_after(kMetricsRequestTimeout);
        // The captured pointer keeps the session alive during the read. On an error nothing renews
        // it, so the session is destroyed and its socket closes without an answer.
        http::async_read(stream_, buffer_, parser_, [self = shared_from_this()](beast::error_code error, size_t) {
            if (error) return;
            try {
                self->Respond();
            } catch (const std::exception& failure) {
                // One scraper's request never ends the process and its races.
                log::Warning(std::string("A metrics request failed: ") + failure.what());
                beast::error_code ignored;
                self->stream_.socket().close(ignored);
            }
        });
    }

private:
    void Respond() {
        const auto& request_ = parser_.get();
        const std::string target(request_.target());
        response_.version(request_.version());
        response_.set(http::field::server, "rampion-server");
        response_.keep_alive(false);
        const bool read = request_.method() == http::verb::get || request_.method() == http::verb::head;
        // The whole target is compared, query included, so "/metrics?x=1" gets 404. A POST to an
        // unknown path also gets 404, not 405.
        if ((target == "/healthz" || target == "/metrics") && !read) {
            response_.result(http::status::method_not_allowed);
            response_.set(http::field::allow, "GET, HEAD");
            response_.set(http::field::content_type, "text/plain");
            response_.body() = "GET, HEAD only\n";
        } else if (target == "/healthz") {
            // The races running here go on without Redis; only new ones cannot reach this server.
            response_.result(http::status::ok);
            response_.set(http::field::content_type, "text/plain");
            response_.body() = health_ && !health_() ? "ok\nredis: cannot be reached, no new matches come here\n" : "ok\n";
        } else if (target == "/metrics") {
            response_.result(http::status::ok);
            response_.set(http::field::content_type, "text/plain; version=0.0.4; charset=utf-8");
            response_.body() = metrics_.RenderPrometheus();
        } else {
            response_.result(http::status::not_found);
            response_.set(http::field::content_type, "text/plain");
            response_.body() = "not found\n";
        }
        response_.prepare_payload();
        // Cleared only after prepare_payload has set Content-Length, so HEAD reports the length
        // GET would have without sending the body.
        if (request_.method() == http::verb::head) response_.body().clear();
        http::async_write(stream_, response_, [self = shared_from_this()](beast::error_code, size_t) {
            beast::error_code ignored;
            self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        });
    }

    beast::tcp_stream stream_;
    const ServerMetrics& metrics_;
    std::function<bool()> health_;
    // The cap bounds what one client can make the session hold; a read that needs more fails.
    beast::flat_buffer buffer_{kMaxLobbyReadBuffer};
    LobbyRequestParser parser_{kMaxLobbyRequestBody};
    // A member because async_write refers to it until the write completes.
    http::response<http::string_body> response_;
};

}  // namespace

MetricsHttp::MetricsHttp(asio::io_context& io, const std::string& bindAddress, uint16_t port,
                         const ServerMetrics& metrics, std::function<bool()> health)
    : acceptor_(io), retry_(io), metrics_(metrics), health_(std::move(health)) {
    try {
        const tcp::endpoint endpoint(asio::ip::make_address(bindAddress), port);
        acceptor_.open(endpoint.protocol());
        // Lets a restarted server bind while connections of the previous run are still in
        // TIME_WAIT.
        acceptor_.set_option(asio::socket_base::reuse_address(true));
        acceptor_.bind(endpoint);
        acceptor_.listen();
    } catch (const boost::system::system_error& error) {
        throw std::runtime_error(fmt::format("metrics on TCP {}:{}: {}", bindAddress, port, error.code().message()));
    }
}

uint16_t MetricsHttp::port() const { return acceptor_.local_endpoint().port(); }

// Clients that connect between construction and this call wait in the listen backlog.
void MetricsHttp::Start() { Accept(); }

void MetricsHttp::Stop() {
    *stopped_ = true;
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    retry_.cancel();
}

void MetricsHttp::Accept() {
    // The flag is captured by shared pointer and tested first, so a handler that runs after Stop
    // returns without touching this object, which may be gone.
    acceptor_.async_accept([this, stopped = stopped_](beast::error_code error, tcp::socket socket) {
        if (*stopped || error == asio::error::operation_aborted) return;
        if (error) {
            // Out of descriptors, most likely: tried again in a moment rather than at once.
            if (!acceptFailing_) log::Error("Metrics port: cannot accept connections (" + error.message() + "); retrying");
            // Logs an outage once; the next successful accept resets it.
            acceptFailing_ = true;
            retry_.expires_after(std::chrono::milliseconds(200));
            retry_.async_wait([this, stopped](boost::system::error_code waited) {
                if (!*stopped && !waited) Accept();
            });
            return;
        }
        acceptFailing_ = false;
        if (!error) {
            try {
                // The session must already be owned by a shared pointer when Run calls
                // shared_from_this. A throw here is caught so that the loop still reaches the next
                // Accept.
                std::make_shared<MetricsSession>(std::move(socket), metrics_, health_)->Run();
            } catch (const std::exception& failure) {
                log::Warning(std::string("A metrics connection failed: ") + failure.what());
            }
        }
        Accept();
    });
}

}  // namespace rampion::server
