// The lobby over TLS, met by the game's own lobby client: a client that trusts the server's
// certificate logs in over https and talks to the lobby over wss; one that does not trust it gets
// no further than the handshake. Certificate files the server cannot serve with end it at once.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "EmbeddedServer.h"
#include "LobbyTls.h"
#include "ServerLog.h"
#include "ServerTestSupport.h"
#include "engine/core/Log.h"
#include "game/net/LobbyClient.h"
#include "shared/net/LoginMessages.h"
#include "support/RunCommand.h"
#include "support/TestCertificate.h"
#include "support/TestDataDir.h"

namespace {

using namespace rampion;
using namespace rampion::server;
using testing_support::TestCertificate;

// Writes the text unchanged, replacing what was there. The stream is a temporary, so the file is
// flushed and closed before the path is returned and another process can read it at once.
std::string WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The lobby client's main thread: what its I/O thread posts waits here until the test pumps it.
class MainThreadQueue {
public:
    // The returned callable holds a pointer to this queue, so the queue must outlive every client
    // given it. The fixture owns the queue and the clients are locals of the tests, which keeps
    // that order.
    LobbyClient::Poster Poster() {
        return [this](std::function<void()> work) {
            std::lock_guard<std::mutex> guard(lock_);
            work_.push_back(std::move(work));
            ready_.notify_one();
        };
    }

    // Runs posted work until `done` holds; false if it still does not after a generous while
    // (a guard against a hang, not a measure of speed).
    bool PumpUntil(const std::function<bool()>& done) {
        // One deadline covers the whole call, so a steady trickle of work does not extend the wait
        // for the next piece.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The condition is checked before each piece of work, so once it holds the rest stays
        // queued for the next call.
        while (!done()) {
            std::function<void()> next;
            {
                std::unique_lock<std::mutex> guard(lock_);
                // The predicate covers work posted before the wait began as well as spurious
                // wakeups. False comes back only if the queue is still empty at the deadline.
                if (!ready_.wait_until(guard, giveUp, [this] { return !work_.empty(); })) return false;
                next = std::move(work_.front());
                work_.pop_front();
            }
            // Runs after the lock is released: work that posts more work would otherwise lock the
            // same non-recursive mutex again and hang.
            next();
        }
        return true;
    }

private:
    std::mutex lock_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> work_;
};

// Each test gets a fresh folder with a matching certificate and key, but no server until it calls
// StartServer. That lets the tests of bad files share the folder without a server of their own in
// this process.
class LobbyTlsTest : public ::testing::Test {
protected:
    LobbyTlsTest() {
        log::SetStdoutEnabled(false);
        engine::log::SetConsoleEnabled(false);
        dir_ = testing_support::TestDataDir("server");
        // Files left by an earlier test, such as a garbage key, must not be found by this one.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        certificateFile_ = WriteFile(dir_ + "/lobby.crt", certificate_.certificatePem);
        keyFile_ = WriteFile(dir_ + "/lobby.key", certificate_.keyPem);
    }
    ~LobbyTlsTest() override {
        // A test that never called StartServer has no server and no running thread, so there is
        // nothing to stop or join. Otherwise Stop comes first, since the join waits for Run to
        // return.
        if (server_) {
            server_->Stop();
            serving_.join();
        }
    }

    void StartServer() {
        ServerOptions options;
        options.bind = "127.0.0.1";
        options.lobbyPort = 0;
        options.matchPort = 0;
        // With two to a match, the one client these tests connect can never be matched, which
        // leads to the no-match reply.
        options.matchSize = 2;
        // A lone searcher is told at the lobby's next round that nobody else is there: a frame
        // from the server over the secure WebSocket.
        options.noMatchAfterS = 0.0;
        options.tlsCert = certificateFile_;
        options.tlsKey = keyFile_;
        server_ = std::make_unique<EmbeddedServer>(options);
        serving_ = std::thread([this] { server_->Run(); });
    }

    LobbyUri Address(const std::string& scheme, const std::string& path = "") const {
        return *LobbyUri::Parse(scheme + "://localhost:" + std::to_string(server_->lobbyPort()) + path);
    }

    // Logs in as the game does; the reply as it came.
    HttpReply Login(LobbyClient& client) {
        // Empty means the callback has not run yet, which is different from a reply that reports a
        // failure.
        std::optional<HttpReply> reply;
        client.Post(Address("https"), "/id/anonymous", {{"Content-Type", "application/json"}},
                    AnonymousRequest(AnonymousRequest::kClientIdentifier, "Zorro").ToJson(),
                    [&](const HttpReply& r) { reply = r; });
        // The callback writes to a local of this method, so the reply is waited for here, on the
        // test's own thread.
        EXPECT_TRUE(main_.PumpUntil([&] { return reply.has_value(); }));
        // After a timeout the caller gets a default reply; the expectation above has already
        // failed the test.
        return reply.value_or(HttpReply{});
    }

    // The client's log lines.
    LobbyClient MakeClient() {
        // Both callbacks point into the fixture, so the client must not outlive it.
        return LobbyClient([this](const std::string& line) { clientLog_.push_back(line); }, main_.Poster());
    }

    // Members are initialised before the constructor's body runs, so the certificate exists by the
    // time its files are written there.
    TestCertificate certificate_ = TestCertificate::SelfSigned("localhost");
    std::string dir_;
    std::string certificateFile_;
    std::string keyFile_;
    std::unique_ptr<EmbeddedServer> server_;
    std::thread serving_;
    MainThreadQueue main_;
    std::vector<std::string> clientLog_;
};

TEST_F(LobbyTlsTest, AClientThatTrustsTheCertificateLogsInOverHttpsAndTalksOverWss) {
    StartServer();
    LobbyClient client = MakeClient();
    // Comes before the first request. The certificate is self-signed, so without this the
    // handshake fails, as the next test shows.
    ASSERT_TRUE(client.TrustCertificate(certificate_.certificatePem));

    const HttpReply login = Login(client);
    ASSERT_TRUE(login.responded) << login.error;
    ASSERT_EQ(login.status, 200) << login.body;
    const std::string token = AuthToken::FromJson(login.body).token;
    ASSERT_FALSE(token.empty());

    bool opened = false;
    bool failed = false;
    std::vector<std::string> frames;
    LobbyWebSocket::Callbacks callbacks;
    callbacks.onOpen = [&] { opened = true; };
    callbacks.onMessage = [&](const std::string& text) { frames.push_back(text); };
    callbacks.onError = [&](const std::optional<std::string>&) { failed = true; };
    auto socket = client.CreateWebSocket(Address("wss", "/runner"), {{"Authorization", "Bearer " + token}}, callbacks);
    socket->Open();
    // Waits for either outcome, so a refused connection fails the test at once and not after the
    // full thirty seconds.
    ASSERT_TRUE(main_.PumpUntil([&] { return opened || failed; }));
    ASSERT_TRUE(opened);
    socket->Send(server_test::FindMatchFrame());
    ASSERT_TRUE(main_.PumpUntil([&] { return !frames.empty() || failed; }));
    ASSERT_FALSE(failed);
    EXPECT_EQ(ServerMessage::FromJson(frames[0]).type, NoMatchFoundMessage::kTypeName);
    // Opening the WebSocket with the token does not count as a second login.
    EXPECT_EQ(server_->metrics().logins.load(), 1u);
    socket->Close();
    // Gives the close a chance to finish while the locals its callbacks refer to still exist. The
    // result is not checked, so a slow close does not fail the test.
    main_.PumpUntil([&] { return !socket->IsOpen(); });
}

TEST_F(LobbyTlsTest, AClientThatDoesNotTrustTheCertificateStopsAtTheHandshake) {
    StartServer();
    LobbyClient client = MakeClient();
    // No TrustCertificate call was made, so the self-signed certificate has nothing to vouch for
    // it. The text looked for below is OpenSSL's own wording, which tells this failure from a
    // refused connection, say.
    const HttpReply login = Login(client);
    EXPECT_FALSE(login.responded);
    EXPECT_NE(login.error.find("certificate verify failed"), std::string::npos) << login.error;
    EXPECT_EQ(server_->metrics().logins.load(), 0u);
}

TEST_F(LobbyTlsTest, PlainHttpOnTheTlsPortGetsNoAnswerAndIsCounted) {
    StartServer();
    LobbyClient client = MakeClient();
    std::optional<HttpReply> reply;
    client.Post(Address("http"), "/id/anonymous", {}, "{}", [&](const HttpReply& r) { reply = r; });
    ASSERT_TRUE(main_.PumpUntil([&] { return reply.has_value(); }));
    // Passes if no response came or if its status is anything but 200.
    EXPECT_FALSE(reply->responded && reply->status == 200) << reply->body;
    EXPECT_EQ(server_->metrics().logins.load(), 0u);
    // The server has counted the handshake that never was by the time the client saw its end.
    for (int i = 0; i < 200 && server_->metrics().Rejects(RejectReason::MalformedRequest) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(server_->metrics().Rejects(RejectReason::MalformedRequest), 1u);
}

// --- certificate files the server cannot serve with ---

struct BadTlsCase {
    const char* name;
    // Set up in the test's folder; the arguments to rampion-server beyond the ports.
    std::function<std::vector<std::string>(const std::string& dir, const TestCertificate& good)> arguments;
    // What the error names.
    const char* mentions;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadTlsCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const BadTlsCase& c, std::ostream* out) { *out << c.name; }

// Takes the folder and the good files from the fixture but never calls StartServer: the server
// under test is a separate process.
class BadTlsFiles : public LobbyTlsTest, public ::testing::WithParamInterface<BadTlsCase> {};

TEST_P(BadTlsFiles, EndTheServerWithAClearErrorAndExitCode2) {
    const BadTlsCase& c = GetParam();
    std::vector<std::string> arguments{"--bind", "127.0.0.1", "--lobby-port", "0", "--match-port", "0"};
    // The case's function runs only now, after the fixture has written lobby.crt and lobby.key, so
    // it adds just the file that is wrong. The strings can be moved because the vector is a
    // temporary of this loop.
    for (std::string& argument : c.arguments(dir_, certificate_)) arguments.push_back(std::move(argument));
    const auto run = testing_support::RunBuiltProgram("server/rampion-server", arguments);
    EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
    // Both streams are searched, so the test does not depend on which one the error goes to.
    EXPECT_NE((run.out + run.err).find(c.mentions), std::string::npos) << run.out << run.err;
}

// The function at the end turns each case's name into part of the test's name, so names must be
// unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Files, BadTlsFiles,
    ::testing::Values(
        BadTlsCase{"MissingCertificate",
                   [](const std::string& dir, const TestCertificate&) {
                       return std::vector<std::string>{"--tls-cert", dir + "/none.crt", "--tls-key", dir + "/lobby.key"};
                   },
                   "none.crt"},
        BadTlsCase{"CertificateThatIsNoPem",
                   [](const std::string& dir, const TestCertificate&) {
                       WriteFile(dir + "/garbage.crt", "not a certificate\n");
                       return std::vector<std::string>{"--tls-cert", dir + "/garbage.crt", "--tls-key",
                                                       dir + "/lobby.key"};
                   },
                   "garbage.crt"},
        BadTlsCase{"KeyThatIsNoPem",
                   [](const std::string& dir, const TestCertificate& good) {
                       // This is well-formed PEM, but it holds a certificate where a private key
                       // is expected.
                       WriteFile(dir + "/garbage.key", good.certificatePem);
                       return std::vector<std::string>{"--tls-cert", dir + "/lobby.crt", "--tls-key",
                                                       dir + "/garbage.key"};
                   },
                   "garbage.key"},
        BadTlsCase{"KeyOfAnotherCertificate",
                   [](const std::string& dir, const TestCertificate&) {
                       // A readable key for the same host name but from another pair, so only
                       // comparing it with the certificate can show the mismatch.
                       WriteFile(dir + "/other.key", TestCertificate::SelfSigned("localhost").keyPem);
                       return std::vector<std::string>{"--tls-cert", dir + "/lobby.crt", "--tls-key",
                                                       dir + "/other.key"};
                   },
                   "does not belong"},
        BadTlsCase{"CertificateWithoutKey",
                   [](const std::string& dir, const TestCertificate&) {
                       // With one option given alone, the error has to name the one that is
                       // absent; the next case is the mirror image.
                       return std::vector<std::string>{"--tls-cert", dir + "/lobby.crt"};
                   },
                   "--tls-key"},
        BadTlsCase{"KeyWithoutCertificate",
                   [](const std::string& dir, const TestCertificate&) {
                       return std::vector<std::string>{"--tls-key", dir + "/lobby.key"};
                   },
                   "--tls-cert"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LobbyTlsSettings, ComeFromTheEnvironmentToo) {
    // The environment belongs to the whole process. At this point only the certificate is set, so
    // parsing has to end in an error.
    setenv("RAMPION_SERVER_TLS_CERT", "lobby.crt", 1);
    const auto alone = ParseServerOptions({});
    EXPECT_TRUE(alone.exit);
    EXPECT_EQ(alone.exitCode, kExitBadCommandLine);
    setenv("RAMPION_SERVER_TLS_KEY", "lobby.key", 1);
    const auto both = ParseServerOptions({});
    // Both variables are removed before the assertion that may leave the test early, so later
    // tests in the same process do not see them.
    unsetenv("RAMPION_SERVER_TLS_CERT");
    unsetenv("RAMPION_SERVER_TLS_KEY");
    ASSERT_FALSE(both.exit) << both.output;
    EXPECT_EQ(both.options.tlsCert, "lobby.crt");
    EXPECT_EQ(both.options.tlsKey, "lobby.key");
}

}  // namespace
