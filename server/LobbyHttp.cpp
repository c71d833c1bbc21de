/*
 * Serves the lobby's TCP port: accepts connections, answers HTTP requests over plain TCP or TLS,
 * and carries the lobby's messages over WebSocket. An admitted socket takes a slot in the shared
 * counts and becomes an HttpSession, which handles one request after another; an admitted upgrade
 * moves its stream and slot into a WebSocketSession, which passes frames to the lobby and queues
 * the lobby's texts for writing. Sessions have no owner but the handlers of their pending
 * operations, so one ends when nothing is pending. A timer drives the lobby's Advance, and after
 * Stop the shared stopped flag keeps late handlers away from the lobby.
 */
#include "LobbyHttp.h"

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <optional>
#include <type_traits>
#include <stdexcept>
#include <utility>
#include <variant>

#include <boost/asio/ip/address.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <fmt/format.h>

#include "LobbyRequestParser.h"
#include "LobbyRoutes.h"
#include "SendQueue.h"
#include "ServerLog.h"

namespace rampion::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using asio::ip::tcp;

// Held jointly by the LobbyHttp, its sessions and their slots, so the counts and the stopped flag
// stay valid for a session that ends after the LobbyHttp. The lobby, metrics and reject log are
// plain references and are not kept alive by it.
struct LobbyHttp::Shared {
    Lobby& lobby;
    ServerMetrics& metrics;
    RejectLog& rejects;
    // Set: every connection speaks TLS (https, wss).
    std::shared_ptr<asio::ssl::context> tls;
    LobbyHttpLimits limits;
    bool stopped = false;
    // Open connections, HTTP or WebSocket, in all and by address.
    size_t open = 0;
    std::unordered_map<std::string, size_t> openByAddress;
};

namespace {

// One connection's place in the counts, for as long as the connection lives (an upgraded one
// takes it along).
class ConnectionSlot {
public:
    ConnectionSlot(std::shared_ptr<LobbyHttp::Shared> shared, std::string address)
        : shared_(std::move(shared)), address_(std::move(address)) {
        ++shared_->open;
        ++shared_->openByAddress[address_];
    }
    // The entry is there to be found: the constructor made it, and it is erased only when the last
    // slot of its address goes. Erasing at zero keeps the map to addresses with open connections.
    ~ConnectionSlot() {
        --shared_->open;
        const auto found = shared_->openByAddress.find(address_);
        if (--found->second == 0) shared_->openByAddress.erase(found);
    }
    // A copy would be counted down twice but up once, so a slot changes hands only through its
    // unique_ptr.
    ConnectionSlot(const ConnectionSlot&) = delete;
    ConnectionSlot& operator=(const ConnectionSlot&) = delete;

private:
    std::shared_ptr<LobbyHttp::Shared> shared_;
    std::string address_;
};

constexpr size_t kMaxFrame = 16 * 1024;
// A client's frames the lobby turns away before it closes the session: a real client sends a
// few well-formed ones, a broken or hostile one keeps going.
constexpr int kMaxRejectedFrames = 16;
// Runs from the start of each read, so it also limits how long a kept-alive connection may sit
// idle between requests.
constexpr auto kRequestTimeout = std::chrono::seconds(30);
constexpr auto kTlsHandshakeTimeout = std::chrono::seconds(10);

using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

using Request = LobbyRequest;
using Response = LobbyResponse;

// `Stream` is PlainStream or TlsStream: the same session speaks ws and wss.
template <class Stream>
class WebSocketSession : public std::enable_shared_from_this<WebSocketSession<Stream>> {
public:
    WebSocketSession(Stream stream, std::shared_ptr<LobbyHttp::Shared> shared, TokenHolder holder, std::string source,
                     std::unique_ptr<ConnectionSlot> slot)
        : ws_(std::move(stream)),
          shared_(std::move(shared)),
          holder_(std::move(holder)),
          source_(std::move(source)),
          slot_(std::move(slot)) {}

    void Run(Request request) {
        // Brings Beast's own handshake and idle time-outs for a server, which replace the stream
        // timer that Upgrade switched off.
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        ws_.read_message_max(kMaxFrame);
        // The HTTP session has already read the upgrade request, so it is handed over here instead
        // of being read from the stream again.
        ws_.async_accept(request, [self = this->shared_from_this()](beast::error_code error) {
            self->Guarded([&] { self->OnAccept(error); });
        });
    }

    // Queues the text and starts a write only if none is running, because a WebSocket stream
    // allows one write at a time. Of three texts sent in a row, the first starts Write and the
    // other two go out from its handler.
    void Send(std::string text) {
        if (dropped_) return;
        // A full queue means the client is not reading; the session is ended rather than letting
        // its backlog grow.
        if (!outbox_.Push(std::move(text)))
            return Drop(RejectReason::SessionFellBehind,
                        fmt::format("{} frames, {} bytes not read", outbox_.frames(), outbox_.bytes()));
        if (outbox_.frames() == 1) Write();
    }

private:
    // The lobby learns of the session only after the handshake, so it cannot send before the
    // stream is ready for frames.
    void OnAccept(beast::error_code error) {
        if (error || shared_->stopped) return;
        // The lobby keeps the send function until Disconnect; a strong pointer in it would keep
        // the session alive for as long as the lobby holds the connection.
        std::weak_ptr<WebSocketSession> weak = this->shared_from_this();
        connection_ = shared_->lobby.Connect(holder_, source_, [weak](std::string text) {
            if (auto self = weak.lock()) self->Send(std::move(text));
        });
        Read();
    }

    void Read() {
        // The handler's shared pointer keeps the session alive while the read is pending.
        ws_.async_read(buffer_,
                       [self = this->shared_from_this()](beast::error_code error, size_t) {
                           self->Guarded([&] { self->OnRead(error); });
                       });
    }

    // Whatever a frame sets off, its failure ends this session alone, never the server.
    template <class F>
    void Guarded(F&& step) {
        try {
            step();
        } catch (const std::exception& error) {
            shared_->rejects.Reject(RejectReason::FailedConnection, source_, error.what());
            beast::error_code ignored;
            // Makes operations still pending fail, so their handlers run and let go of the
            // session.
            beast::get_lowest_layer(ws_).socket().close(ignored);
            Close();
        }
    }

    // Ends the session at once, without the closing handshake (a client that does not read would
    // not take it either). The lobby hears of it when the pending read fails, never from inside
    // one of its own calls that sent the frame.
    void Drop(RejectReason reason, std::string_view detail) {
        if (dropped_) return;
        // From here on Send ignores new texts, and the handler of a running write closes instead
        // of writing the next one.
        dropped_ = true;
        shared_->rejects.Reject(reason, source_, detail);
        outbox_.Clear();
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

    // Oversized messages and breaches of the WebSocket protocol are counted as rejects; a normal
    // close or a lost connection is not. Each of them ends the session.
    void OnRead(beast::error_code error) {
        if (error) {
            if (error == websocket::error::message_too_big) {
                shared_->rejects.Reject(RejectReason::MalformedFrame, source_, "frame too large");
            } else if (error.category() == beast::error_code(websocket::error::closed).category() &&
                       error != websocket::error::closed) {
                shared_->rejects.Reject(RejectReason::WebSocketProtocol, source_, error.message());
            }
            Close();
            return;
        }
        if (shared_->stopped || dropped_) return;
        bool accepted = false;
        if (!ws_.got_text()) {
            shared_->rejects.Reject(RejectReason::MalformedFrame, source_, "binary frame");
        } else {
            accepted = shared_->lobby.OnFrame(*connection_, beast::buffers_to_string(buffer_.data()), SteadyNowMs());
        }
        // async_read appends to the buffer, so without this the next frame would arrive glued to
        // this one.
        buffer_.consume(buffer_.size());
        // The count covers the whole session and accepted frames do not reset it: 15 rejected
        // frames are tolerated, the 16th ends the session.
        if (!accepted && ++rejectedFrames_ >= kMaxRejectedFrames) {
            Drop(RejectReason::TooManyRejectedFrames, fmt::format("{} frames turned away", rejectedFrames_));
            // No read is pending at this point whose failure could tell the lobby, so it is told
            // directly.
            return Close();
        }
        Read();
    }

    // The frame stays at the front of the queue until its write has finished, because asio::buffer
    // only points at its memory. The handler then pops it and writes the next, if there is one.
    void Write() {
        ws_.text(true);
        ws_.async_write(asio::buffer(outbox_.front()), [self = this->shared_from_this()](beast::error_code error, size_t) {
            if (error || self->dropped_) return self->Close();
            self->outbox_.Pop();
            if (!self->outbox_.empty()) self->Write();
        });
    }

    // May be reached more than once, from a failed read and a failed write alike; the reset makes
    // sure the lobby hears of it once. After Stop the lobby is not called.
    void Close() {
        if (connection_ && !shared_->stopped) shared_->lobby.Disconnect(*connection_);
        connection_.reset();
    }

    websocket::stream<Stream> ws_;
    std::shared_ptr<LobbyHttp::Shared> shared_;
    TokenHolder holder_;
    std::string source_;
    beast::flat_buffer buffer_;
    SendQueue outbox_;
    // Given back when the session is destroyed, not at Close, so the connection counts until its
    // last handler is done.
    std::unique_ptr<ConnectionSlot> slot_;
    int rejectedFrames_ = 0;
    bool dropped_ = false;
    // Set from the lobby's Connect until Close; empty while the handshake runs.
    std::optional<ConnectionId> connection_;
};

// One connection speaking HTTP in a loop of Read, OnRead and Respond. The next request is read
// only after the reply has been written, so one parser and one response are enough.
template <class Stream>
class HttpSession : public std::enable_shared_from_this<HttpSession<Stream>> {
public:
    static constexpr bool kTls = std::is_same_v<Stream, TlsStream>;

    HttpSession(tcp::socket socket, std::shared_ptr<LobbyHttp::Shared> shared, std::string source,
                std::unique_ptr<ConnectionSlot> slot)
        : stream_(MakeStream(std::move(socket), *shared)),
          shared_(std::move(shared)),
          source_(std::move(source)),
          slot_(std::move(slot)) {}

    // Over TLS the first request is read only after the handshake, which has a shorter limit of
    // its own; a plain connection starts reading at once.
    void Start() {
        if constexpr (kTls) {
            Tcp().expires_after(kTlsHandshakeTimeout);
            stream_.async_handshake(asio::ssl::stream_base::server,
                                    [self = this->shared_from_this()](beast::error_code error) {
                                        self->Guarded([&] { self->OnHandshake(error); });
                                    });
        } else {
            Read();
        }
    }

private:
    static Stream MakeStream(tcp::socket socket, LobbyHttp::Shared& shared) {
        if constexpr (kTls) {
            // Needs a TLS context; Admit creates TLS sessions only when there is one.
            return Stream(std::move(socket), *shared.tls);
        } else {
            return Stream(std::move(socket));
        }
    }

    beast::tcp_stream& Tcp() { return beast::get_lowest_layer(stream_); }

    void OnHandshake(beast::error_code error) {
        if (shared_->stopped) return;
        if (error) {
            // A plain-HTTP client on the TLS port, or one that does not trust the certificate.
            if (error != beast::error::timeout && error != asio::error::operation_aborted)
                shared_->rejects.Reject(RejectReason::MalformedRequest, source_, "TLS handshake: " + error.message());
            return Close();
        }
        Read();
    }

    void Read() {
        // A Beast parser takes a single message, so each request gets a new one. The buffer is
        // kept, as it may already hold the start of the next request.
        parser_.emplace(kMaxLobbyRequestBody);
        // Also covers writing the reply, since the limit stays in force until it is set again:
        // waiting, reading and answering share the 30 seconds.
        Tcp().expires_after(kRequestTimeout);
        http::async_read(stream_, buffer_, *parser_,
                         [self = this->shared_from_this()](beast::error_code error, size_t) {
                             self->Guarded([&] { self->OnRead(error); });
                         });
    }

    // Whatever a request sets off, its failure ends this connection alone, never the server.
    template <class F>
    void Guarded(F&& step) {
        try {
            step();
        } catch (const std::exception& error) {
            shared_->rejects.Reject(RejectReason::FailedConnection, source_, error.what());
            beast::error_code ignored;
            Tcp().socket().close(ignored);
        }
    }

    void OnRead(beast::error_code error) {
        // The client closing between two requests is the normal end of a kept-alive connection,
        // not an error.
        if (error == http::error::end_of_stream || shared_->stopped) return Shutdown();
        if (error) {
            // A TLS peer that just drops the connection ends with a truncated stream.
            if (error != beast::error::timeout && error != asio::error::operation_aborted &&
                error != asio::error::connection_reset && error != asio::ssl::error::stream_truncated)
                shared_->rejects.Reject(RejectReason::MalformedRequest, source_, error.message());
            if (SpeaksHttp(error)) return Respond(MakeMalformedRequestResponse());
            return Close();
        }
        Request request = parser_->release();
        // Checked before ordinary handling, because an upgrade gives the stream away instead of
        // answering on it.
        if (websocket::is_upgrade(request)) return Upgrade(std::move(request));
        Respond(Handle(request));
    }

    // Whether the client broke HTTP's grammar or a limit while speaking it, and is told so. Bytes
    // that are no HTTP at all (a TLS hello on the plain port, say) get no answer.
    bool SpeaksHttp(beast::error_code error) const {
        if (error.category() != beast::error_code(http::error::bad_method).category()) return false;
        if (error == http::error::partial_message || error == http::error::end_of_stream) return false;
        // Past the method, it was HTTP; a request line that is not one is answered only when it
        // starts like a method would.
        if (error != http::error::bad_method) return true;
        const auto data = buffer_.cdata();
        if (data.size() == 0) return false;
        // A TLS hello starts with byte 0x16 and gets no answer, while a request line starting with
        // a capital letter does; a lower-case "get" does not.
        const char first = *static_cast<const char*>(data.data());
        return first >= 'A' && first <= 'Z';
    }

    void Upgrade(Request request) {
        auto admitted = AdmitLobbyUpgrade(request, shared_->lobby, source_, SteadyNowMs());
        // A refused upgrade gets an ordinary HTTP reply, and the connection may go on with further
        // requests.
        if (auto* refusal = std::get_if<Response>(&admitted)) return Respond(std::move(*refusal));
        // The limit set by Read would otherwise cut the WebSocket session off after 30 seconds.
        Tcp().expires_never();
        // Stream and slot move on together, so the counts do not change. This session must not
        // touch stream_ afterwards; it ends when the current handler lets go of it.
        std::make_shared<WebSocketSession<Stream>>(std::move(stream_), shared_, std::get<TokenHolder>(admitted),
                                                   source_, std::move(slot_))
            ->Run(std::move(request));
    }

    Response Handle(const Request& request) {
        return AnswerLobbyRequest(request, shared_->lobby, shared_->metrics, source_, SteadyNowMs());
    }

    void Respond(Response response) {
        // async_write keeps only a reference, so the response lives in a member until the handler
        // has run.
        response_ = std::make_shared<Response>(std::move(response));
        http::async_write(stream_, *response_, [self = this->shared_from_this()](beast::error_code error, size_t) {
            self->Guarded([&] {
                // Has to be read before the reset frees the response.
                const bool keepAlive = self->response_->keep_alive();
                self->response_.reset();
                if (error) return self->Close();
                if (!keepAlive) return self->Shutdown();
                self->Read();
            });
        });
    }

    // The end of a conversation: TLS says goodbye first, then the sending side closes.
    void Shutdown() {
        if constexpr (kTls) {
            // A peer that never answers the goodbye would otherwise hold the connection open;
            // whatever the outcome, Close follows.
            Tcp().expires_after(kTlsHandshakeTimeout);
            stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) { self->Close(); });
        } else {
            Close();
        }
    }

    // Closes only the sending side, so a reply already written can still arrive. The socket itself
    // closes when the session is destroyed.
    void Close() {
        beast::error_code ignored;
        Tcp().socket().shutdown(tcp::socket::shutdown_send, ignored);
    }

    // Must stay declared before shared_: members are initialised in this order, and MakeStream
    // reads the shared pointer before it is moved from.
    Stream stream_;
    std::shared_ptr<LobbyHttp::Shared> shared_;
    // The cap makes a read fail once a request needs more room, instead of letting the buffer
    // grow.
    beast::flat_buffer buffer_{kMaxLobbyReadBuffer};
    std::optional<LobbyRequestParser> parser_;
    std::shared_ptr<Response> response_;
    std::string source_;
    std::unique_ptr<ConnectionSlot> slot_;
};

}  // namespace

// Binds and listens at once, so that port() is known and a bad address or a port in use throws
// here; connections are accepted only after Start.
LobbyHttp::LobbyHttp(asio::io_context& io, const std::string& bindAddress, uint16_t port, Lobby& lobby,
                     ServerMetrics& metrics, RejectLog& rejects, std::shared_ptr<asio::ssl::context> tls,
                     LobbyHttpLimits limits)
    : acceptor_(io),
      timer_(io),
      acceptRetry_(io),
      shared_(std::make_shared<Shared>(Shared{lobby, metrics, rejects, std::move(tls), limits, false, 0, {}})) {
    try {
        const tcp::endpoint endpoint(asio::ip::make_address(bindAddress), port);
        acceptor_.open(endpoint.protocol());
        // A restarted server may listen again while connections of the last one linger.
        acceptor_.set_option(asio::socket_base::reuse_address(true));
        acceptor_.bind(endpoint);
        acceptor_.listen();
    } catch (const boost::system::system_error& error) {
        throw std::runtime_error(fmt::format("lobby on TCP {}:{}: {}", bindAddress, port, error.code().message()));
    }
}

// Asks the socket rather than the settings, so a requested port of 0 gives the one the system
// chose. It throws once Stop has closed the acceptor.
uint16_t LobbyHttp::port() const { return acceptor_.local_endpoint().port(); }

bool LobbyHttp::secure() const { return shared_->tls != nullptr; }

void LobbyHttp::Start(Millis advanceEvery) {
    advanceEvery_ = advanceEvery;
    Accept();
    ArmTimer();
}

void LobbyHttp::Stop() {
    // Set before anything is cancelled: a handler already queued with success is not stopped by a
    // cancel and sees only this flag.
    shared_->stopped = true;
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    timer_.cancel();
    acceptRetry_.cancel();
}

// Keeps one accept pending at a time. Each handler starts the next accept itself or, after an
// error, leaves that to BackOff.
void LobbyHttp::Accept() {
    acceptor_.async_accept([this](beast::error_code error, tcp::socket socket) {
        if (shared_->stopped || error == asio::error::operation_aborted) return;
        if (error) return BackOff(error);
        if (acceptBackoff_ > 0) {
            log::Info(fmt::format("Lobby port: accepting connections again ({} open)", shared_->open));
            acceptBackoff_ = 0;
        }
        Admit(std::move(socket));
        Accept();
    });
}

// Catches its own exceptions, so one failing connection does not keep Accept from being armed
// again.
void LobbyHttp::Admit(tcp::socket socket) {
    try {
        boost::system::error_code error;
        const auto remote = socket.remote_endpoint(error);
        // Gone before it was accepted: nothing to serve.
        if (error) return;
        std::string source = remote.address().to_string();
        const LobbyHttpLimits& limits = shared_->limits;
        const auto found = shared_->openByAddress.find(source);
        // Looked up with find, since operator[] would leave an empty entry behind for a refused
        // address.
        const size_t fromHere = found == shared_->openByAddress.end() ? 0 : found->second;
        if (shared_->open >= limits.maxConnections || fromHere >= limits.maxConnectionsPerAddress) {
            // Closed at once: every descriptor kept for one more would be one fewer for a player.
            shared_->rejects.Reject(RejectReason::ConnectionLimit, source,
                                    fmt::format("{} connections open, {} from this address", shared_->open, fromHere));
            socket.close(error);
            return;
        }
        // Taken before the session is built: if building it throws, the slot's destructor gives
        // the place back.
        auto slot = std::make_unique<ConnectionSlot>(shared_, source);
        if (shared_->tls)
            std::make_shared<HttpSession<TlsStream>>(std::move(socket), shared_, std::move(source), std::move(slot))->Start();
        else
            std::make_shared<HttpSession<PlainStream>>(std::move(socket), shared_, std::move(source), std::move(slot))
                ->Start();
    } catch (const std::exception& failure) {
        shared_->rejects.Reject(RejectReason::FailedConnection, "unknown", failure.what());
    }
}

void LobbyHttp::BackOff(const boost::system::error_code& error) {
    // Out of descriptors, most likely: accepting again at once would fail again at once and keep
    // a core busy doing so. Said once, tried again later and later until it works.
    if (acceptBackoff_ == 0)
        log::Error(fmt::format("Lobby port: cannot accept connections ({}, {} open); retrying", error.message(),
                               shared_->open));
    // Doubles the wait after each failure in a row, from kFirstAcceptRetry up to kLastAcceptRetry.
    // Zero means accepting works, and the first success in Accept returns it to that.
    acceptBackoff_ = acceptBackoff_ == 0 ? kFirstAcceptRetry : std::min<Millis>(acceptBackoff_ * 2, kLastAcceptRetry);
    acceptRetry_.expires_after(std::chrono::milliseconds(acceptBackoff_));
    acceptRetry_.async_wait([this](boost::system::error_code waited) {
        if (shared_->stopped || waited == asio::error::operation_aborted) return;
        Accept();
    });
}

// Armed again only after Advance returns, so calls do not overlap, and a slow one delays the next
// instead of letting them pile up.
void LobbyHttp::ArmTimer() {
    timer_.expires_after(std::chrono::milliseconds(advanceEvery_));
    timer_.async_wait([this](boost::system::error_code error) {
        if (shared_->stopped || error == asio::error::operation_aborted) return;
        // The same clock that stamps requests and frames, so the lobby can compare their times
        // with this one.
        shared_->lobby.Advance(SteadyNowMs());
        ArmTimer();
    });
}

}  // namespace rampion::server
