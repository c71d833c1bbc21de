// The lobby over TLS: "https" and "wss" addresses are verified against the trusted
// certificates, and the certificate must name the host the client asked for (which it also
// sends for SNI).
#include <gtest/gtest.h>

#include "net/LobbyFixture.h"
#include "support/TestCertificate.h"

namespace net_test {
namespace {

// One certificate setup and its expected outcome: certifiedName goes into the certificate, trusted
// says whether the client is told to accept it, and online whether the lobby should get through.
struct TlsCase {
    const char* name;
    const char* certifiedName;
    bool trusted;
    bool online;
};

// Lets GoogleTest print the case's name in failure messages instead of its raw bytes.
void PrintTo(const TlsCase& c, std::ostream* out) { *out << c.name; }

class LobbyTls : public LobbyTest, public ::testing::WithParamInterface<TlsCase> {};

TEST_P(LobbyTls, OnlyATrustedCertificateForTheHostLetsTheClientIn) {
    const TlsCase& c = GetParam();
    const testing_support::TestCertificate certificate = testing_support::TestCertificate::SelfSigned(c.certifiedName);
    LobbyTestServer::Options options;
    options.certificatePem = certificate.certificatePem;
    options.keyPem = certificate.keyPem;
    LobbyTestServer server(options);
    UseServer(server, "localhost", true);
    if (c.trusted) {
        // The certificate is self-signed, so it serves as its own trust anchor. It must be added
        // before RequestMatch sets the login going.
        ASSERT_TRUE(lobby->Client().TrustCertificate(certificate.certificatePem));
    }
    RequestMatch();

    if (c.online) {
        ASSERT_TRUE(PumpUntilServerHasFrames(server, 1));
        EXPECT_EQ(server.Logins().size(), 1u);
        ASSERT_EQ(server.Upgrades().size(), 1u);
        EXPECT_EQ(server.Upgrades()[0].headers.at("authorization"), std::string("Bearer ") + LobbyTestServer::kToken);
        // The login and the WebSocket each make their own TLS connection, so the host name arrives
        // twice.
        EXPECT_EQ(server.TlsServerNames(), (std::vector<std::string>{"localhost", "localhost"}));
        EXPECT_EQ(bus.Count<WebSocketErrorEvent>(), 0u);
    } else {
        ASSERT_TRUE(PumpUntil([&] { return bus.Count<WebSocketErrorEvent>() > 0; }));
        const std::string text = bus.All<WebSocketErrorEvent>()[0].ErrorMessage;
        EXPECT_NE(text.find("TLS handshake"), std::string::npos) << text;
        EXPECT_NE(text.find("certificate verify failed"), std::string::npos) << text;
        // The handshake fails before any HTTP is sent, so the server sees no login and the request
        // is played offline.
        EXPECT_TRUE(server.Logins().empty());
        EXPECT_FALSE(controller->MultiPlayer());
    }
    EXPECT_FALSE(LogMentions(LobbyTestServer::kToken));
}

// Each failing case changes one thing from the first: NotTrusted drops the trust, while
// TrustedForAnotherHost keeps it but certifies lobby.example for a client that asks for localhost.
INSTANTIATE_TEST_SUITE_P(Certificates, LobbyTls,
                         ::testing::Values(TlsCase{"TrustedForTheHost", "localhost", true, true},
                                           TlsCase{"NotTrusted", "localhost", false, false},
                                           TlsCase{"TrustedForAnotherHost", "lobby.example", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace net_test
