/*
 * Serves HTTP logins and WebSockets on one loopback port, with coroutines that all run on a single
 * I/O thread. Listen starts one coroutine per connection, after a TLS handshake if a certificate
 * is set, and Serve decides from the request whether it is a login or an upgrade. What arrives is
 * recorded under a mutex and handed to the test thread as copies. Commands from the test go the
 * other way by asio::post, since the sockets belong to the I/O thread; only the login release is
 * an atomic flag.
 */
#include "net/LobbyTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>  // before Asio: its awaitable.hpp needs std::exchange and does not include it

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

namespace net_test {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using asio::use_awaitable;

// Header names are lowered so that tests can look them up whatever case the client used. A header
// that is sent twice keeps its last value.
LobbyTestServer::Request Record(const http::request<http::string_body>& request) {
    LobbyTestServer::Request record;
    record.method = std::string(request.method_string());
    record.target = std::string(request.target());
    for (const auto& field : request) {
        std::string name(field.name_string());
        // The cast to unsigned char matters because std::tolower is undefined for negative values.
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        record.headers[name] = std::string(field.value());
    }
    record.body = request.body();
    return record;
}

// The newest WebSocket, as the test thread reaches it.
struct SocketHandle {
    virtual ~SocketHandle() = default;
    virtual void Write(std::string text) = 0;
    virtual void Drop() = 0;
};

}  // namespace

// Member order counts: the acceptor is built from io, and the newest session, whose stream uses
// io, is destroyed before it.
struct LobbyTestServer::Impl {
    // The flag is read from the member, not from the moved-from parameter, which works because
    // options is declared first. Without holdLogin it starts out true and logins are answered at
    // once.
    explicit Impl(Options o) : options(std::move(o)), loginReleased(!options.holdLogin) {}

    Options options;
    ssl::context tls{ssl::context::tls_server};
    asio::io_context io;
    tcp::acceptor acceptor{io};
    std::thread thread;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<Request> logins;
    std::vector<Request> upgrades;
    std::vector<std::string> frames;
    bool clientClosed = false;
    std::vector<std::string> serverNames;
    std::atomic<bool> loginReleased;
    int endedSockets = 0;
    // I/O thread only.
    std::shared_ptr<SocketHandle> newest;

    // All writes to the shared records pass through here, so none can miss the lock or the wake-up
    // that WaitFor relies on. Notifying after the lock is released spares the waiter from waking
    // only to block on the mutex.
    template <class F>
    void Change(F&& change) {
        {
            std::lock_guard lock(mutex);
            change();
        }
        changed.notify_all();
    }

    // Each connection gets its own coroutine, so a held login does not keep the WebSocket from
    // being accepted.
    asio::awaitable<void> Listen() {
        for (;;) {
            tcp::socket socket = co_await acceptor.async_accept(use_awaitable);
            if (options.certificatePem.empty())
                asio::co_spawn(io, Serve<beast::tcp_stream>(beast::tcp_stream(std::move(socket))), asio::detached);
            else
                asio::co_spawn(io, ServeTls(std::move(socket)), asio::detached);
        }
    }

    asio::awaitable<void> ServeTls(tcp::socket socket) {
        beast::ssl_stream<beast::tcp_stream> stream(beast::tcp_stream(std::move(socket)), tls);
        try {
            co_await stream.async_handshake(ssl::stream_base::server, use_awaitable);
        } catch (const boost::system::system_error&) {
            co_return;  // the client refused our certificate
        }
        // The pointer is null when the client sent no server name; that is recorded as an empty
        // string.
        const char* name = SSL_get_servername(stream.native_handle(), TLSEXT_NAMETYPE_host_name);
        Change([&] { serverNames.push_back(name ? name : ""); });
        co_await Serve<beast::ssl_stream<beast::tcp_stream>>(std::move(stream));
    }

    template <class Stream>
    asio::awaitable<void> Serve(Stream stream) {
        try {
            beast::flat_buffer buffer;
            http::request<http::string_body> request;
            co_await http::async_read(stream, buffer, request, use_awaitable);
            if (websocket::is_upgrade(request)) {
                // Recorded before the decline is decided, so refused upgrades are listed too.
                Change([&] { upgrades.push_back(Record(request)); });
                if (options.declineStatus != 0) {
                    http::response<http::string_body> declined{static_cast<http::status>(options.declineStatus),
                                                               request.version()};
                    declined.body() = "no";
                    declined.prepare_payload();
                    co_await http::async_write(stream, declined, use_awaitable);
                    co_return;
                }
                // The upgrade request has already been read from the stream, so it is passed along
                // for async_accept to answer.
                co_await RunWebSocket<Stream>(std::move(stream), std::move(request));
                co_return;
            }
            // Whatever is not an upgrade counts as a login, whatever its method or target, even if
            // it never gets an answer.
            Change([&] { logins.push_back(Record(request)); });
            if (!options.answerLogin) co_return;  // the connection goes with the stream
            asio::steady_timer hold(io);
            // Polling with a timer suspends only this coroutine; a blocking wait would stop the
            // I/O thread and with it all other connections.
            while (!loginReleased.load()) {
                hold.expires_after(std::chrono::milliseconds(2));
                co_await hold.async_wait(use_awaitable);
            }
            http::response<http::string_body> reply{static_cast<http::status>(options.loginStatus), request.version()};
            reply.set(http::field::content_type, "application/json");
            reply.body() = options.loginBody;
            reply.prepare_payload();
            co_await http::async_write(stream, reply, use_awaitable);
        } catch (const boost::system::system_error&) {
        }
    }

    template <class Stream>
    struct WebSocketSession final : SocketHandle, std::enable_shared_from_this<WebSocketSession<Stream>> {
        WebSocketSession(Impl& server, Stream stream) : server(server), ws(std::move(stream)) {}

        void Write(std::string text) override {
            outbox.push_back(std::move(text));
            // Beast allows one write at a time on a stream. A message leaves the outbox only after
            // it is written, so a size of 1 here means that no writer is running. Of three quick
            // sends, the first starts WriteAll and the other two, at sizes 2 and 3, are picked up
            // by its loop.
            if (outbox.size() == 1) asio::co_spawn(server.io, WriteAll(this->shared_from_this()), asio::detached);
        }
        // The shared pointer keeps the session alive until the writer is done, even if the read
        // loop has ended. The buffer refers to the front string during the write, which is fine
        // because push_back on a deque leaves references to elements intact.
        static asio::awaitable<void> WriteAll(std::shared_ptr<WebSocketSession> self) {
            try {
                while (!self->outbox.empty()) {
                    co_await self->ws.async_write(asio::buffer(self->outbox.front()), use_awaitable);
                    self->outbox.pop_front();
                }
            } catch (const boost::system::system_error&) {
                // Left in place, the messages would keep the size above zero, and later ones would
                // pile up without a writer.
                self->outbox.clear();
            }
        }
        // Closing the TCP layer beneath the WebSocket sends no close frame. The pending read then
        // fails with an error other than closed, so endedSockets grows while clientClosed stays as
        // it was. The shutdown error is ignored because the peer may already be gone.
        void Drop() override {
            boost::system::error_code ignored;
            beast::get_lowest_layer(ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
            beast::get_lowest_layer(ws).close();
        }

        Impl& server;
        websocket::stream<Stream> ws;
        std::deque<std::string> outbox;
    };

    template <class Stream>
    asio::awaitable<void> RunWebSocket(Stream stream, http::request<http::string_body> request) {
        auto session = std::make_shared<WebSocketSession<Stream>>(*this, std::move(stream));
        co_await session->ws.async_accept(request, use_awaitable);
        session->ws.text(true);
        // Set only after the handshake, so that Send cannot write to a socket that is not open
        // yet. It stays set after the connection ends; a later Send then fails quietly inside
        // WriteAll.
        newest = session;
        try {
            for (;;) {
                // A new buffer for each message keeps the previous text out of the next record.
                beast::flat_buffer buffer;
                co_await session->ws.async_read(buffer, use_awaitable);
                Change([&] { frames.push_back(beast::buffers_to_string(buffer.data())); });
            }
        } catch (const boost::system::system_error& error) {
            // Beast reports closed only after a closing handshake, which this server never starts.
            // A lost connection gives another error and only counts as ended.
            const bool closed = error.code() == websocket::error::closed;
            Change([&] {
                if (closed) clientClosed = true;
                ++endedSockets;
            });
        }
    }
};

LobbyTestServer::LobbyTestServer(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {
    if (!impl_->options.certificatePem.empty()) {
        impl_->tls.use_certificate_chain(asio::buffer(impl_->options.certificatePem));
        impl_->tls.use_private_key(asio::buffer(impl_->options.keyPem), ssl::context::pem);
    }
    // Port 0 lets the system pick a free port, which is read back after the bind, so parallel
    // tests do not collide.
    const tcp::endpoint loopback(asio::ip::make_address("127.0.0.1"), 0);
    impl_->acceptor.open(loopback.protocol());
    impl_->acceptor.set_option(asio::socket_base::reuse_address(true));
    impl_->acceptor.bind(loopback);
    impl_->acceptor.listen();
    port_ = impl_->acceptor.local_endpoint().port();
    // Spawned before the thread starts, because run() returns at once when io has no work. The
    // socket is already listening, so a client may connect as soon as the constructor returns.
    asio::co_spawn(impl_->io, impl_->Listen(), asio::detached);
    impl_->thread = std::thread([impl = impl_.get()] { impl->io.run(); });
}

// The join must come before impl_ is freed, as the thread works on it through a raw pointer.
LobbyTestServer::~LobbyTestServer() {
    impl_->io.stop();
    impl_->thread.join();
}

std::string LobbyTestServer::Address(const std::string& scheme, const std::string& host) const {
    return scheme + "://" + host + ":" + std::to_string(port_);
}

// This and the other getters return copies, so the test can examine them while the I/O thread goes
// on recording.
std::vector<LobbyTestServer::Request> LobbyTestServer::Logins() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->logins;
}

std::vector<LobbyTestServer::Request> LobbyTestServer::Upgrades() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->upgrades;
}

std::vector<std::string> LobbyTestServer::Frames() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->frames;
}

int LobbyTestServer::EndedSockets() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->endedSockets;
}

std::vector<std::string> LobbyTestServer::TlsServerNames() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->serverNames;
}

bool LobbyTestServer::ClientClosed() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->clientClosed;
}

// Posted because the newest session and its outbox are used without a lock on the I/O thread.
// Without any WebSocket so far, the text is dropped.
void LobbyTestServer::Send(std::string text) {
    asio::post(impl_->io, [impl = impl_.get(), text = std::move(text)]() mutable {
        if (impl->newest) impl->newest->Write(std::move(text));
    });
}

// The waiting coroutine sees this at its next poll, about 2 ms later. The flag is not set back, so
// later logins are not held either.
void LobbyTestServer::ReleaseLogin() { impl_->loginReleased.store(true); }

void LobbyTestServer::Drop() {
    asio::post(impl_->io, [impl = impl_.get()] {
        if (impl->newest) impl->newest->Drop();
    });
}

// The condition runs without the lock because it usually calls the getters, which lock the same
// non-recursive mutex. It is asked before the deadline is checked, so even a zero timeout looks
// once.
bool LobbyTestServer::WaitFor(const std::function<bool()>& condition, std::chrono::seconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::unique_lock lock(impl_->mutex);
        // Woken by every change; the short bound only covers a change between the look and the wait.
        impl_->changed.wait_for(lock, std::chrono::milliseconds(20));
    }
    return true;
}

ClosedPort::ClosedPort() {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t size = sizeof address;
    // The port is read back only if the socket exists and the bind succeeded; after a failure
    // Port() stays 0.
    if (socket_ >= 0 && ::bind(socket_, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port_ = ntohs(address.sin_port);
}

ClosedPort::~ClosedPort() {
    if (socket_ >= 0) ::close(socket_);
}

}  // namespace net_test
