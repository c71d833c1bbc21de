// The game server's addresses: what `--host` makes of a host and port, what the client accepts
// as a lobby or login address, and the command line's answer to a bad one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/net/LobbyUri.h"
#include "net/LobbyTestServer.h"
#include "support/RunCommand.h"

namespace net_test {
namespace {

using rampion::LobbyEndpoints;
using rampion::LobbyUri;

// Checks address parsing at two levels: in process, where text goes straight into the two parsers
// and the parts or the error text are compared, and through built programs run as child processes,
// judged by exit code, output and log. The parser tests are tables of cases that share nothing.
// The command line tests each work in a data directory of their own, emptied first, and the last
// one must write a save there before it starts the game.
TEST(LobbyAddress, AHostAndPortNameBothEndpointsOnTheLobbyPort) {
    struct Case {
        const char* option;
        const char* hostUri;
        const char* authUri;
    };
    for (const Case& c : {Case{"lobby.example", "ws://lobby.example:8970/runner", "http://lobby.example:8970"},
                          Case{"10.0.0.5:9000", "ws://10.0.0.5:9000/runner", "http://10.0.0.5:9000"},
                          Case{"[::1]:8001", "ws://[::1]:8001/runner", "http://[::1]:8001"},
                          Case{"my-host_1:65535", "ws://my-host_1:65535/runner", "http://my-host_1:65535"},
                          Case{"https://lobby.example", "wss://lobby.example:8970/runner", "https://lobby.example:8970"},
                          Case{"HTTPS://[::1]:443", "wss://[::1]:443/runner", "https://[::1]:443"},
                          Case{"http://10.0.0.5", "ws://10.0.0.5:8970/runner", "http://10.0.0.5:8970"}}) {
        SCOPED_TRACE(c.option);
        const auto endpoints = LobbyEndpoints::FromHost(c.option);
        // Fatal, because the next lines dereference the optional; a failure here also skips the
        // remaining cases.
        ASSERT_TRUE(endpoints.has_value());
        EXPECT_EQ(endpoints->hostUri, c.hostUri);
        EXPECT_EQ(endpoints->authUri, c.authUri);
    }
}

TEST(LobbyAddress, ABadHostOrPortIsRefusedWithTheReason) {
    struct Case {
        const char* option;
        const char* reason;
    };
    for (const Case& c : {Case{"", "no host"}, Case{":8970", "no host"}, Case{"lobby:0", "from 1 to 65535"},
                          Case{"lobby:65536", "from 1 to 65535"}, Case{"lobby:80x", "from 1 to 65535"},
                          Case{"lobby:", "from 1 to 65535"}, Case{"lobby:-1", "from 1 to 65535"},
                          Case{"lob by", "not a host name"}, Case{"lobby/runner", "not a host name"},
                          Case{"[::1", "closing ']'"}, Case{"[::1]8000", "after the host"},
                          Case{"https://", "no host"}, Case{"wss://lobby", "from 1 to 65535"},
                          Case{"https://lobby/runner", "not a host name"}}) {
        SCOPED_TRACE(c.option);
        std::string error;
        EXPECT_FALSE(LobbyEndpoints::FromHost(c.option, &error).has_value());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // Whatever the reason, the message must also name the option it is about.
        EXPECT_NE(error.find("--host"), std::string::npos) << error;
    }
}

TEST(LobbyAddress, AddressesReadAsSchemeHostPortAndTarget) {
    // The scheme is lowered, and the missing port comes from it: wss gives 443. The query stays
    // part of the target, and the Host header leaves that default port out.
    const auto lobby = LobbyUri::Parse("WSS://lobby.example/runner?v=2");
    ASSERT_TRUE(lobby.has_value());
    EXPECT_EQ(lobby->scheme, "wss");
    EXPECT_TRUE(lobby->Secure());
    EXPECT_TRUE(lobby->IsWebSocket());
    EXPECT_EQ(lobby->host, "lobby.example");
    EXPECT_EQ(lobby->port, "443");
    EXPECT_EQ(lobby->target, "/runner?v=2");
    EXPECT_EQ(lobby->HostHeader(), "lobby.example");

    const auto login = LobbyUri::Parse("http://[::1]:8970");
    ASSERT_TRUE(login.has_value());
    EXPECT_FALSE(login->Secure());
    // Brackets are dropped from the stored host but return in the Host header, where they keep the
    // address's colons apart from the port's. A missing path stays an empty target instead of
    // becoming "/".
    EXPECT_EQ(login->host, "::1");
    EXPECT_EQ(login->target, "");
    EXPECT_EQ(login->HostHeader(), "[::1]:8970");

    // In order: no scheme, an unsupported scheme, an empty host, user information before the host,
    // a port above 65535, and a space in the target.
    for (const char* bad : {"lobby.example:8970", "ftp://lobby.example", "ws://:8970/runner", "ws://user@lobby/",
                            "http://lobby:99999", "ws://lobby/run ner"}) {
        SCOPED_TRACE(bad);
        std::string error;
        EXPECT_FALSE(LobbyUri::Parse(bad, &error).has_value());
        EXPECT_FALSE(error.empty());
    }
}

// Only removes what an earlier run left; the directory does not exist on return, so a test that
// writes into it first has to create it.
std::string FreshDataDir(const std::string& name) {
    const std::string dir = std::string(RR_TEST_BINARY_DIR) + "/test-data/net/" + name;
    std::filesystem::remove_all(dir);
    return dir;
}

// A file that can't be opened reads as empty text, with no error of its own.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(LobbyCommandLine, ABadHostEndsTheRunWithExitCodeTwo) {
    const auto result = testing_support::RunBuiltProgram(
        "src/rampion-run", {"--headless", "--frames", "1", "--data-dir", FreshDataDir("bad-host"), "--host", "lob by:1"});
    EXPECT_EQ(result.exitCode, 2);
    // The value is quoted back exactly as given, space and port included.
    EXPECT_NE(result.err.find("--host 'lob by:1'"), std::string::npos) << result.err;
}

// Past the tutorial the race is asked for online; with no game server there, it is played
// offline all the same.
TEST(LobbyCommandLine, WithAHostARaceAfterTheTutorialAsksTheLobbyAndStillFinishesWithoutIt) {
    const std::string dataDir = FreshDataDir("host-without-server");
    std::filesystem::create_directories(dataDir);
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the tool reads it.
    std::ofstream(dataDir + "/records.json") << R"({"GameData":{"LevelFinishedCount":3}})";
    ASSERT_EQ(testing_support::RunBuiltProgram(
                  "tools/rampion-tool", {"save", "encode", dataDir + "/records.json", dataDir + "/game.dat"})
                  .exitCode,
              0);
    const ClosedPort closed;
    const std::string host = "127.0.0.1:" + std::to_string(closed.Port());
    const auto result = testing_support::RunBuiltProgram(
        "src/rampion-run",
        {"--headless", "--autoplay", "--races", "1", "--seed", "7", "--data-dir", dataDir, "--host", host});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find(R"("runners":4)"), std::string::npos) << result.out;
    // The save began at 3 finished levels and one race was run, so 4 shows that the offline race
    // counted.
    EXPECT_NE(result.out.find(R"("levelFinishedCount":4)"), std::string::npos) << result.out;
    const std::string log = ReadFile(dataDir + "/rampion-run.log");
    // Shows that a login was tried at the given host. An empty log would satisfy the next check
    // but not this one.
    EXPECT_NE(log.find("logging in at http://" + host), std::string::npos);
    EXPECT_EQ(log.find("no game server is set"), std::string::npos);
}

}  // namespace
}  // namespace net_test
