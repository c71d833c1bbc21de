/*
 * Runs HTTP posts and WebSocket connections on one I/O thread and hands their outcomes to the main
 * thread. Calls made on the main thread are posted to the io_context, where coroutines resolve,
 * connect, exchange data and turn failures into reports. Reports travel back through
 * ClientCore::ToMain, which drops them once the client has gone. A WebSocket is split in two:
 * SocketState belongs to the main thread and the session to the I/O thread, so neither half needs
 * a lock. The main-thread handle reaches its session only by posting, through a slot that does not
 * own it.
 */
#include "game/net/LobbyClient.h"

#include <chrono>
#include <deque>
#include <exception>
#include <thread>
#include <type_traits>
#include <utility>  // before Asio: its awaitable.hpp uses std::exchange without including it

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <openssl/pem.h>
#include <openssl/x509.h>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"

namespace rampion {
namespace lobby_detail {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using asio::use_awaitable;

// Counted afresh for the TCP connect and for the TLS handshake, so the two together may take up to
// 20 seconds.
constexpr auto kConnectTimeout = std::chrono::seconds(10);
// One span for sending the request and reading the whole reply, not one for each.
constexpr auto kRequestTimeout = std::chrono::seconds(10);
constexpr auto kWebSocketHandshakeTimeout = std::chrono::seconds(10);
// A login reply is a few dozen bytes; anything far larger is not one.
constexpr std::size_t kMaxReplyBody = 64 * 1024;
// The limit is on a whole incoming message, 1,048,576 bytes, however many frames it spans. A
// larger one fails the read and so ends the connection.
constexpr std::size_t kMaxFrame = 1024 * 1024;
constexpr const char* kUserAgent = "Rampion Run";

}  // namespace

// What the client and its I/O thread share. LobbyClient owns it and the WebSocket handles hold
// weak pointers. Work queued in `io` refers to it by plain pointer or reference, because a shared
// pointer kept in a queue that the core itself owns would keep the core alive. Members are
// destroyed from last to first, so their order here matters.
struct ClientCore {
    // The TLS settings outlive every stream, which the io_context's end destroys.
    ssl::context tls{ssl::context::tls_client};
    asio::io_context io;
    // Keeps io.run() from returning while there is nothing to do; without it the thread would end
    // before the first request.
    asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
    std::thread thread;
    LobbyClient::Poster poster;
    LobbyClient::Logger logger;
    // Main thread: dropped when the client goes, so that work it posted earlier is not run.
    std::shared_ptr<char> alive = std::make_shared<char>(0);
    // What the I/O thread copies; never changed after construction.
    const std::weak_ptr<char> aliveToken{alive};

    // I/O thread: the system's trusted certificates, read before the first TLS connection (it
    // takes a while, and plain connections need none of it).
    void LoadTrustStore() {
        // The flag is set before the attempt, so a failed load is logged once and not repeated.
        // Verification is switched on even then, which leaves only certificates added by
        // TrustCertificate to vouch for a server.
        if (trustStoreLoaded) return;
        trustStoreLoaded = true;
        boost::system::error_code error;
        tls.set_default_verify_paths(error);
        if (error) engine::log::Error("Lobby client: the system's trusted certificates were not found: " + error.message());
        tls.set_verify_mode(ssl::verify_peer);
    }
    bool trustStoreLoaded = false;

    // I/O thread: hands `work` to the main thread.
    void ToMain(std::function<void()> work) {
        // The token is checked when the work runs on the main thread, not when it is posted, so
        // work already waiting in the queue is dropped too. It is copied from `aliveToken` because
        // the main thread resets `alive`, and reading that here would be a data race.
        poster([alive = aliveToken, work = std::move(work)] {
            if (!alive.expired()) work();
        });
    }
};

// The main thread's half of a WebSocket, shared by the handle and the session's reports so that a
// report still finds it after the handle has gone. The I/O thread passes the pointer on but does
// not look inside.
struct SocketState {
    LobbyWebSocket::Callbacks callbacks;
    bool open = false;
    // Set as soon as Close() is called, before the I/O thread hears of it; from then on no onOpen
    // or onMessage is delivered.
    bool closeCalled = false;
    // Set once the end has been reported; it keeps onClosed from running twice.
    bool ended = false;
    std::optional<HttpStatus> response;
};

// The I/O side of one WebSocket; lives on the I/O thread only, owned by its running routine.
struct SocketSession {
    virtual ~SocketSession() = default;
    virtual void Send(std::string text) = 0;
    virtual void Close() = 0;
};

// Where the main thread's handle finds its session: filled and read on the I/O thread only.
struct SessionSlot {
    // Expires when the last routine of the session finishes; Send() and Close() on the handle then
    // find nothing and do nothing.
    std::weak_ptr<SocketSession> session;
};

namespace {

// An address literal gets no SNI (the TLS rules forbid it); a name does.
bool IsAddressLiteral(const std::string& host) {
    boost::system::error_code error;
    asio::ip::make_address(host, error);
    return !error;
}

std::string Describe(const char* stage, const boost::system::error_code& error) {
    return std::string(stage) + ": " + error.message();
}

// An address needs no name service (whose first use alone can take longer than the whole
// exchange on the loopback).
asio::awaitable<tcp::resolver::results_type> Resolve(asio::io_context& io, const std::string& host,
                                                     const std::string& port) {
    boost::system::error_code error;
    const asio::ip::address address = asio::ip::make_address(host, error);
    if (!error) {
        // A port text that does not begin with a number makes std::stoi throw; the callers catch
        // that as a std::exception and report it under the stage "resolving the host".
        const tcp::endpoint endpoint(address, static_cast<unsigned short>(std::stoi(port)));
        co_return tcp::resolver::results_type::create(endpoint, host, port);
    }
    tcp::resolver resolver(io);
    auto results = co_await resolver.async_resolve(host, port, use_awaitable);
    co_return results;
}

// Works for a plain, a TLS and a WebSocket stream alike, since the deadline and the connect belong
// to the TCP stream at the bottom. The endpoints are tried in turn under a single deadline.
template <class Stream>
asio::awaitable<void> ConnectTcp(Stream& stream, const tcp::resolver::results_type& endpoints) {
    auto& socket = beast::get_lowest_layer(stream);
    socket.expires_after(kConnectTimeout);
    co_await socket.async_connect(endpoints, use_awaitable);
}

// The server's certificate must chain to a trusted one and name `host`.
asio::awaitable<void> HandshakeTls(beast::ssl_stream<beast::tcp_stream>& stream, const std::string& host) {
    // The name goes out in the first message of the handshake, so it has to be set before that
    // starts. OpenSSL returns zero on failure, which is turned into the exception type the callers
    // already handle.
    if (!IsAddressLiteral(host) && !SSL_set_tlsext_host_name(stream.native_handle(), host.c_str()))
        throw boost::system::system_error(static_cast<int>(::ERR_get_error()), asio::error::get_ssl_category());
    stream.set_verify_mode(ssl::verify_peer);
    // Runs during the handshake, so a certificate for another host fails the handshake itself and
    // no request is sent.
    stream.set_verify_callback(ssl::host_name_verification(host));
    beast::get_lowest_layer(stream).expires_after(kConnectTimeout);
    co_await stream.async_handshake(ssl::stream_base::client, use_awaitable);
}

// Sends one POST and fills `reply`. `responded` is set last, so an exception on the way leaves it
// false and RunPost knows to fill in the error instead.
template <class Stream>
asio::awaitable<void> Exchange(Stream& stream, const LobbyUri& uri, const std::string& target,
                               const HttpHeaders& headers, const std::string& body, HttpReply& reply) {
    http::request<http::string_body> request{http::verb::post, target, 11};
    request.set(http::field::host, uri.HostHeader());
    request.set(http::field::user_agent, kUserAgent);
    // set() replaces a field of the same name, so a caller's header wins over the host and user
    // agent above, and the later of two equal names wins.
    for (const auto& [name, value] : headers) request.set(name, value);
    request.body() = body;
    // Derives Content-Length from the body, so it must come after the body is assigned: a body of
    // 30 bytes gives a length of 30.
    request.prepare_payload();
    beast::get_lowest_layer(stream).expires_after(kRequestTimeout);
    co_await http::async_write(stream, request, use_awaitable);
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    // A longer body fails the read, and the caller then sees an error and no response, even though
    // a status line had arrived.
    parser.body_limit(kMaxReplyBody);
    co_await http::async_read(stream, buffer, parser, use_awaitable);
    auto& response = parser.get();
    reply.status = static_cast<int>(response.result_int());
    reply.reason = std::string(response.reason());
    reply.body = std::move(response.body());
    reply.responded = true;
}

// The arguments are taken by value because the coroutine goes on after the caller has returned.
// `core` may be a reference, since the core owns the io_context that holds this routine.
asio::awaitable<void> RunPost(ClientCore& core, LobbyUri uri, std::string target, HttpHeaders headers,
                              std::string body, std::function<void(const HttpReply&)> done) {
    HttpReply reply;
    // Names the step under way, so that an error text says where it happened, in the form
    // "connecting: " followed by the system's message.
    const char* stage = "resolving the host";
    try {
        const auto endpoints = co_await Resolve(core.io, uri.host, uri.port);
        stage = "connecting";
        if (uri.Secure()) {
            core.LoadTrustStore();
            beast::ssl_stream<beast::tcp_stream> stream(core.io, core.tls);
            co_await ConnectTcp(stream, endpoints);
            stage = "the TLS handshake";
            co_await HandshakeTls(stream, uri.host);
            stage = "the request";
            co_await Exchange(stream, uri, target, headers, body, reply);
        } else {
            beast::tcp_stream stream(core.io);
            co_await ConnectTcp(stream, endpoints);
            stage = "the request";
            co_await Exchange(stream, uri, target, headers, body, reply);
            // The reply is already complete here, so a failure to shut the socket down has no
            // bearing on the outcome.
            boost::system::error_code ignored;
            stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
        }
    } catch (const boost::system::system_error& error) {
        // A reply that has fully arrived stands, whatever is thrown afterwards.
        if (!reply.responded) reply.error = Describe(stage, error.code());
    } catch (const std::exception& error) {
        if (!reply.responded) reply.error = std::string(stage) + ": " + error.what();
    }
    // Reached after success and after either catch, so `done` is handed over once per request. An
    // HTTP error status such as 404 comes this way as a response, not as an error.
    core.ToMain([done = std::move(done), reply = std::move(reply)] { done(reply); });
}

}  // namespace

// Connect() is the reading side and lasts as long as the connection; WriteAll() and CloseNow() run
// beside it when needed. Each routine holds a shared pointer, so the session lives until the last
// one ends. Beast allows one write at a time, which `writing_` ensures, and a close waits until
// the queued texts are out. The flags need no lock because everything here runs on the I/O thread.
template <bool Secure>
class BeastSocketSession final : public SocketSession,
                                 public std::enable_shared_from_this<BeastSocketSession<Secure>> {
public:
    using Layer = std::conditional_t<Secure, beast::ssl_stream<beast::tcp_stream>, beast::tcp_stream>;

    BeastSocketSession(ClientCore& core, LobbyUri uri, HttpHeaders headers, std::shared_ptr<SocketState> state)
        : core_(core), uri_(std::move(uri)), headers_(std::move(headers)), state_(std::move(state)), ws_(MakeStream(core)) {}

    // The coroutine's own copy of `self` keeps the session alive until Connect() returns; the slot
    // holds only a weak pointer.
    static asio::awaitable<void> Run(std::shared_ptr<BeastSocketSession> self) { co_await self->Connect(); }

    // Before the connection is open the text only waits, and Connect() starts the writer later.
    // While a writer is running, its loop picks the text up. After a close request or the end, the
    // text is dropped.
    void Send(std::string text) override {
        if (ended_ || closeRequested_) return;
        outbox_.push_back(std::move(text));
        if (opened_ && !writing_) StartWriting();
    }

    // On an open connection the texts accepted earlier still go out: with three queued and the
    // first being written, all three are sent, and WriteAll() then starts the closing handshake.
    void Close() override {
        if (closeRequested_ || ended_) return;
        closeRequested_ = true;
        if (!opened_) {
            // Still connecting: whatever waits ends with an error, which then counts as closed.
            beast::get_lowest_layer(ws_).cancel();
        } else if (!writing_) {
            StartClosing();
        }
    }

private:
    static websocket::stream<Layer> MakeStream(ClientCore& core) {
        if constexpr (Secure)
            return websocket::stream<Layer>(core.io, core.tls);
        else
            return websocket::stream<Layer>(core.io);
    }

    // Names the connection in log lines. Only the address goes in, not the headers.
    std::string Where() const { return "WebSocket " + uri_.scheme + "://" + uri_.HostHeader() + uri_.target; }

    // Takes the connection from the name lookup to its end. Failures at any step leave by an
    // exception and meet in End(), with `stage` telling how far it got.
    asio::awaitable<void> Connect() {
        const char* stage = "resolving the host";
        websocket::response_type response;
        // Zero until the server's answer to the opening request has been read.
        response.result(0u);
        try {
            const auto endpoints = co_await Resolve(core_.io, uri_.host, uri_.port);
            // Close() cancels the socket but not the name lookup, so a request made during the
            // lookup is noticed only here. The error thrown ends in End(), which reports a plain
            // close.
            if (closeRequested_) throw boost::system::system_error(asio::error::operation_aborted);
            stage = "connecting";
            co_await ConnectTcp(ws_, endpoints);
            if constexpr (Secure) {
                stage = "the TLS handshake";
                co_await HandshakeTls(ws_.next_layer(), uri_.host);
            }
            // From here on the WebSocket's own timeouts apply, not the TCP stream's.
            beast::get_lowest_layer(ws_).expires_never();
            websocket::stream_base::timeout timeouts{};
            // Beast applies this limit to the closing handshake as well, so a server that does not
            // answer a close holds the session for 10 seconds at most.
            timeouts.handshake_timeout = kWebSocketHandshakeTimeout;
            // With no idle limit and no pings, a connection on which nothing is said for a long
            // time stays open.
            timeouts.idle_timeout = websocket::stream_base::none();
            timeouts.keep_alive_pings = false;
            ws_.set_option(timeouts);
            // Beast builds the opening request itself and calls this on it before sending, which
            // is the place to add headers. The lambda keeps its own copy of them.
            ws_.set_option(websocket::stream_base::decorator([headers = headers_](websocket::request_type& request) {
                request.set(http::field::user_agent, kUserAgent);
                for (const auto& [name, value] : headers) request.set(name, value);
            }));
            ws_.read_message_max(kMaxFrame);
            // Applies to what is sent; the kind of a received message is checked in the loop
            // below.
            ws_.text(true);
            stage = "opening the WebSocket";
            // Named, not temporaries of the awaited call: g++ 12 destroys those twice.
            const std::string hostHeader = uri_.HostHeader();
            // A request line needs a path, so an empty target becomes "/".
            const std::string target = uri_.target.empty() ? std::string("/") : uri_.target;
            co_await ws_.async_handshake(response, hostHeader, target, use_awaitable);
            // From here to the first read nothing suspends, so no Send() can slip in between: a
            // text is either already in the outbox and started below, or comes later and starts
            // the writer itself.
            opened_ = true;
            ReportOpen(Status(response));
            // Close() may have come when the handshake was already done and there was nothing left
            // to cancel. Texts that were still waiting are not sent in that case.
            if (closeRequested_)
                StartClosing();
            else if (!outbox_.empty())
                StartWriting();
            stage = "receiving";
            // The loop has no exit of its own: a close by the server, a cancelled socket and a
            // network failure all surface as an exception from the read. The pending read also
            // lets Beast answer pings and close frames.
            for (;;) {
                beast::flat_buffer buffer;
                co_await ws_.async_read(buffer, use_awaitable);
                // The lobby speaks text; a binary frame is no message of it.
                if (!ws_.got_text()) continue;
                ReportMessage(beast::buffers_to_string(buffer.data()));
            }
        } catch (const boost::system::system_error& error) {
            End(stage, error.code(), response);
        } catch (const std::exception& error) {
            // Such an exception has no error code, so its text is passed along and used in place
            // of one.
            End(stage, boost::system::error_code(), response, error.what());
        }
    }

    // None while the status is still the zero set in Connect(), which means that no answer to the
    // opening request was read.
    static std::optional<HttpStatus> Status(const websocket::response_type& response) {
        if (response.result_int() == 0) return std::nullopt;
        return HttpStatus{static_cast<int>(response.result_int()), std::string(response.reason())};
    }

    void StartWriting() {
        // Set before the routine is started, so that a Send() handled before its first step does
        // not start a second writer.
        writing_ = true;
        asio::co_spawn(core_.io, WriteAll(this->shared_from_this()), asio::detached);
    }

    // Sends the outbox in order until it is empty, including texts added meanwhile, then starts a
    // close that was waiting for it.
    static asio::awaitable<void> WriteAll(std::shared_ptr<BeastSocketSession> self) {
        try {
            while (!self->outbox_.empty()) {
                // The buffer only refers to the string, so the text stays in the queue until it is
                // written. Adding to the back of a deque does not move the elements already there.
                co_await self->ws_.async_write(asio::buffer(self->outbox_.front()), use_awaitable);
                self->outbox_.pop_front();
            }
            self->writing_ = false;
            if (self->closeRequested_) self->StartClosing();
        } catch (const boost::system::system_error& error) {
            self->writing_ = false;
            // The reading side reports the end; it learns of it when the socket goes.
            if (!self->writeError_) self->writeError_ = error.code();
            // Makes the pending read fail, which brings Connect() to End(); the error stored above
            // is reported there in place of the cancellation.
            beast::get_lowest_layer(self->ws_).cancel();
        }
    }

    void StartClosing() { asio::co_spawn(core_.io, CloseNow(this->shared_from_this()), asio::detached); }

    static asio::awaitable<void> CloseNow(std::shared_ptr<BeastSocketSession> self) {
        try {
            // The read in Connect() is still pending meanwhile and ends as the connection closes;
            // End() does the reporting, so nothing is reported here.
            co_await self->ws_.async_close(websocket::close_code::normal, use_awaitable);
        } catch (const boost::system::system_error&) {
            // A server that does not answer the close is simply dropped; the reading side ends.
            beast::get_lowest_layer(self->ws_).cancel();
        }
    }

    // The last step of Connect(), which settles what the main thread is told. A requested or
    // orderly close comes first, then a failed write, then the error of the reading side.
    void End(const char* stage, boost::system::error_code error, const websocket::response_type& response,
             std::string what = {}) {
        ended_ = true;
        // After a close request any error counts as closed, since cancelling the socket is one of
        // the ways a close is carried out.
        if (closeRequested_ || error == websocket::error::closed) {
            ReportClosed();
            return;
        }
        // The reader only saw its read cancelled; the failed write is the cause worth reporting.
        if (writeError_) {
            stage = "sending";
            error = *writeError_;
        }
        const std::optional<HttpStatus> status = Status(response);
        std::optional<std::string> message;
        std::string line;
        // With a 401, for instance, the log line ends in "401 " and the reason, `message` stays
        // none and the status is passed on for OpeningResponse().
        if (error == websocket::error::upgrade_declined && status) {
            // Declined with a status: the error is the status, which the caller reads itself.
            line = Where() + ": the server declined the opening request: " + std::to_string(status->code) + " " +
                   status->reason;
        } else {
            message = what.empty() ? Describe(stage, error) : std::string(stage) + ": " + what;
            line = Where() + ": " + *message;
        }
        ReportError(std::move(line), std::move(message), status);
    }

    void ReportOpen(std::optional<HttpStatus> status) {
        core_.ToMain([state = state_, status] {
            // Recorded even if Close() was called in the meantime; only the callback is withheld.
            state->response = status;
            if (state->closeCalled || state->ended) return;
            state->open = true;
            if (state->callbacks.onOpen) state->callbacks.onOpen();
        });
    }

    void ReportMessage(std::string text) {
        core_.ToMain([state = state_, text = std::move(text)] {
            // A connection being closed hands on nothing more.
            if (state->closeCalled || state->ended) return;
            if (state->callbacks.onMessage) state->callbacks.onMessage(text);
        });
    }

    void ReportClosed() {
        core_.ToMain([state = state_] { EndOnMain(*state); });
    }

    void ReportError(std::string line, std::optional<std::string> message, std::optional<HttpStatus> status) {
        // The plain pointer to the core is enough: ToMain() runs this only while the client is
        // alive, and the client goes on the main thread too.
        core_.ToMain([core = &core_, state = state_, line = std::move(line), message = std::move(message), status] {
            if (state->ended) return;
            state->open = false;
            if (status) state->response = status;
            if (core->logger) core->logger(line);
            // onError comes first and onClosed after it. A Close() made inside onError does not
            // prevent onClosed, which depends on `ended` alone.
            if (state->callbacks.onError) state->callbacks.onError(message);
            EndOnMain(*state);
        });
    }

    static void EndOnMain(SocketState& state) {
        if (state.ended) return;
        // Set before the callback runs, so that code in onClosed already sees the connection as
        // ended and not open.
        state.ended = true;
        state.open = false;
        if (state.callbacks.onClosed) state.callbacks.onClosed();
    }

    ClientCore& core_;
    const LobbyUri uri_;
    const HttpHeaders headers_;
    const std::shared_ptr<SocketState> state_;
    websocket::stream<Layer> ws_;
    // Texts not yet fully written; the front one is in use by the writer while `writing_` is set.
    std::deque<std::string> outbox_;
    bool opened_ = false;
    bool writing_ = false;
    bool closeRequested_ = false;
    bool ended_ = false;
    // The first failed write, kept for End() to report.
    std::optional<boost::system::error_code> writeError_;
};

}  // namespace lobby_detail

using lobby_detail::ClientCore;
using lobby_detail::SocketSession;
using lobby_detail::SocketState;

// --- LobbyWebSocket ---

LobbyWebSocket::LobbyWebSocket(std::weak_ptr<ClientCore> core, std::shared_ptr<SocketState> state, LobbyUri uri,
                               HttpHeaders headers)
    : core_(std::move(core)),
      state_(std::move(state)),
      slot_(std::make_shared<lobby_detail::SessionSlot>()),
      uri_(std::move(uri)),
      headers_(std::move(headers)) {}

// The session's reports share the state, so onClosed may still run after the handle has been
// destroyed.
LobbyWebSocket::~LobbyWebSocket() {
    // A connection nobody holds any more is of no use to anyone.
    Close();
}

void LobbyWebSocket::Open() {
    if (opened_) return;
    opened_ = true;
    const std::shared_ptr<ClientCore> core = core_.lock();
    // A handle closed before it was opened makes no connection.
    if (!core || state_->closeCalled) return;
    // Made on the I/O thread, like everything that touches the TLS settings; the routine owns the
    // session, the slot only points at it, so that a connection never outlives the I/O context.
    boost::asio::post(core->io, [core = core.get(), slot = slot_, uri = uri_, headers = std::move(headers_),
                                 state = state_]() mutable {
        if (uri.Secure()) {
            core->LoadTrustStore();
            auto session = std::make_shared<lobby_detail::BeastSocketSession<true>>(*core, std::move(uri),
                                                                                    std::move(headers), state);
            // The slot is filled on the I/O thread, and the Send() and Close() calls made after
            // Open() are posted behind this work, so they find the session in place.
            slot->session = session;
            boost::asio::co_spawn(core->io, lobby_detail::BeastSocketSession<true>::Run(session), boost::asio::detached);
        } else {
            auto session = std::make_shared<lobby_detail::BeastSocketSession<false>>(*core, std::move(uri),
                                                                                     std::move(headers), state);
            slot->session = session;
            boost::asio::co_spawn(core->io, lobby_detail::BeastSocketSession<false>::Run(session), boost::asio::detached);
        }
    });
}

// Before Open() there is no session to keep the text, so it is dropped; after Open() it waits in
// the session until the connection is up.
void LobbyWebSocket::Send(std::string text) {
    const std::shared_ptr<ClientCore> core = core_.lock();
    if (!core || !opened_) return;
    boost::asio::post(core->io, [slot = slot_, text = std::move(text)]() mutable {
        if (auto session = slot->session.lock()) session->Send(std::move(text));
    });
}

void LobbyWebSocket::Close() {
    if (state_->closeCalled) return;
    // Takes effect on the main thread at once: messages already queued for delivery are discarded,
    // although the I/O thread learns of the close only later.
    state_->closeCalled = true;
    state_->open = false;
    const std::shared_ptr<ClientCore> core = core_.lock();
    if (!core) return;
    boost::asio::post(core->io, [slot = slot_] {
        if (auto session = slot->session.lock()) session->Close();
    });
}

bool LobbyWebSocket::IsOpen() const { return state_->open; }

std::optional<HttpStatus> LobbyWebSocket::OpeningResponse() const { return state_->response; }

// --- LobbyClient ---

LobbyClient::LobbyClient(Logger logger, Poster poster) : core_(std::make_shared<ClientCore>()) {
    if (!poster) {
        // Kept by pointer: work posted after the engine has gone is dropped with the queue.
        std::shared_ptr<engine::MainThreadQueue> queue = engine::Engine::Get().mainThreadQueue();
        poster = [queue](std::function<void()> work) { queue->Post(std::move(work)); };
    }
    core_->poster = std::move(poster);
    core_->logger = std::move(logger);
    // Started last, since the I/O thread reads the poster as soon as it has something to report.
    // The plain pointer stays valid because the destructor joins the thread before it lets go of
    // the core.
    core_->thread = std::thread([core = core_.get()] {
        // An exception from a handler leaves run(), and Asio allows run() to be called again
        // straight away. The loop therefore keeps the other connections going, and ends when run()
        // returns normally.
        for (;;) {
            try {
                core->io.run();
                return;
            } catch (const std::exception& error) {
                // Not posted: the log is safe from any thread, the bus is not.
                engine::log::Error(std::string("Lobby client: ") + error.what());
            }
        }
    });
}

LobbyClient::~LobbyClient() {
    // The order matters: first the reports already posted are made void, then the thread is told
    // to stop without finishing its queue, and the join makes sure that nobody uses the core when
    // it is destroyed.
    core_->alive.reset();
    core_->work.reset();
    core_->io.stop();
    if (core_->thread.joinable()) core_->thread.join();
    // The io_context goes with the core, and with it every routine and connection it still held.
}

bool LobbyClient::TrustCertificate(const std::string& pem) {
    // Checked here, added on the I/O thread, which alone touches the TLS settings.
    std::unique_ptr<BIO, decltype(&BIO_free)> text(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), &BIO_free);
    // Parsed only to see whether it is a certificate, and freed on return. If the memory buffer
    // could not be made, the result is null as well and the text is refused.
    std::unique_ptr<X509, decltype(&X509_free)> certificate(
        text ? PEM_read_bio_X509(text.get(), nullptr, nullptr, nullptr) : nullptr, &X509_free);
    if (!certificate) {
        engine::log::Error("Lobby client: the certificate to trust is no PEM certificate");
        return false;
    }
    // The handler keeps its own copy of the text, as the caller's may be gone by then. Requests
    // made after this call are queued behind it and so already find the certificate added.
    boost::asio::post(core_->io, [core = core_.get(), pem] {
        boost::system::error_code error;
        core->tls.add_certificate_authority(boost::asio::buffer(pem), error);
        if (error) engine::log::Error("Lobby client: the certificate to trust was not added: " + error.message());
    });
    // Says that the text is a certificate; a failure to add it afterwards is only logged.
    return true;
}

void LobbyClient::Post(const LobbyUri& uri, std::string target, HttpHeaders headers, std::string body,
                       std::function<void(const HttpReply&)> done) {
    // Only starts the routine and returns; the work itself runs on the I/O thread.
    boost::asio::co_spawn(core_->io,
                          lobby_detail::RunPost(*core_, uri, std::move(target), std::move(headers), std::move(body),
                                                std::move(done)),
                          boost::asio::detached);
}

std::shared_ptr<LobbyWebSocket> LobbyClient::CreateWebSocket(const LobbyUri& uri, HttpHeaders headers,
                                                             LobbyWebSocket::Callbacks callbacks) {
    auto state = std::make_shared<SocketState>();
    state->callbacks = std::move(callbacks);
    // The constructor is private to LobbyClient, which std::make_shared could not call. The handle
    // gets the core as a weak pointer, so a handle kept longer than the client does not keep the
    // core alive.
    return std::shared_ptr<LobbyWebSocket>(new LobbyWebSocket(core_, std::move(state), uri, std::move(headers)));
}

}  // namespace rampion
