// The lobby's TLS takes TLS 1.3, and TLS 1.2 only with an ECDHE key exchange and an AEAD cipher:
// a client that offers nothing but CBC suites gets no connection.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <openssl/ssl.h>

#include "EmbeddedServer.h"
#include "ServerLog.h"
#include "shared/core/Log.h"
#include "support/TestCertificate.h"
#include "support/TestDataDir.h"

namespace {

using namespace rampion::server;
namespace asio = boost::asio;
namespace ssl = asio::ssl;
using asio::ip::tcp;

struct SuiteCase {
    const char* name;
    bool tls12Only;
    const char* ciphers;
    bool connects;
};

TEST(LobbyTlsSuites, OnlyForwardSecretAeadSuitesAreTaken) {
    log::SetStdoutEnabled(false);
    engine::log::SetConsoleEnabled(false);
    const std::string dir = testing_support::TestDataDir("server") + "/tls_suites";
    std::filesystem::create_directories(dir);
    // The TLS 1.2 rows name ECDHE-ECDSA suites, which can be negotiated only when the certificate
    // carries an elliptic-curve key; with an RSA certificate the rows that must connect would fail
    // too.
    const auto certificate = testing_support::TestCertificate::SelfSigned("localhost");
    std::ofstream(dir + "/lobby.crt") << certificate.certificatePem;
    std::ofstream(dir + "/lobby.key") << certificate.keyPem;
    ServerOptions options;
    options.bind = "127.0.0.1";
    // Port 0 has the system pick a free port, which the client reads back through lobbyPort().
    options.lobbyPort = 0;
    options.matchPort = 0;
    options.tlsCert = dir + "/lobby.crt";
    options.tlsKey = dir + "/lobby.key";
    EmbeddedServer server(options);
    std::thread serving([&] { server.Run(); });

    const SuiteCase cases[] = {
        {"TLS 1.3", false, "DEFAULT", true},
        {"TLS 1.2, ECDHE with AES-GCM", true, "ECDHE-ECDSA-AES128-GCM-SHA256", true},
        {"TLS 1.2, ECDHE with ChaCha20", true, "ECDHE-ECDSA-CHACHA20-POLY1305", true},
        {"TLS 1.2, CBC suites only", true, "ECDHE-ECDSA-AES128-SHA:ECDHE-ECDSA-AES256-SHA:ECDHE-ECDSA-AES128-SHA256", false},
    };
    for (const SuiteCase& c : cases) {
        SCOPED_TRACE(c.name);
        ssl::context context(ssl::context::tls_client);
        // Without this cap the CBC row would still connect, because SSL_CTX_set_cipher_list leaves
        // the TLS 1.3 suites alone and both sides would settle on 1.3.
        if (c.tls12Only) SSL_CTX_set_max_proto_version(context.native_handle(), TLS1_2_VERSION);
        // The call returns 1 if at least one name in the list was usable, so a list this OpenSSL
        // knows nothing of stops the test here and is not taken for a refusal by the server.
        ASSERT_EQ(SSL_CTX_set_cipher_list(context.native_handle(), c.ciphers), 1);
        asio::io_context io;
        ssl::stream<tcp::socket> stream(io, context);
        stream.next_layer().connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), server.lobbyPort()));
        boost::system::error_code error;
        // The error_code overload turns a refused handshake into a value to compare. The context
        // asks for no certificate verification, so trust plays no part in the result.
        stream.handshake(ssl::stream_base::client, error);
        EXPECT_EQ(!error, c.connects) << error.message();
    }
    server.Stop();
    serving.join();
}

}  // namespace
