// Which game server a run asks for its online races. A run that is to repeat exactly (headless,
// or a window on a fixed step with a seed) asks none unless one is named: two seeded windows used
// to differ from the fourth race on when something answered on this machine.
#include <gtest/gtest.h>

#include "content/Scenes.h"

namespace {

TEST(BootLobby, OnlyAPlayersWindowAsksTheDefaultServer) {
    const rampion::LobbyEndpoints named{"ws://example.test:8970/runner", "http://example.test:8970/id/anonymous"};
    enum class Asks { Named, None, Default };
    struct Case {
        bool host, headless, fixedStepAndSeed;
        Asks asks;
    };
    const Case cases[] = {
        {false, false, false, Asks::Default}, {false, false, true, Asks::None},
        {false, true, false, Asks::None},     {false, true, true, Asks::None},
        {true, false, false, Asks::Named},    {true, false, true, Asks::Named},
        {true, true, false, Asks::Named},     {true, true, true, Asks::Named},
    };
    for (const Case& c : cases) {
        const auto lobby = content::ChooseLobby(c.host ? std::optional(named) : std::nullopt, c.headless,
                                                c.fixedStepAndSeed);
        const std::string label = std::string(c.host ? "--host " : "") + (c.headless ? "headless " : "window ") +
                                  (c.fixedStepAndSeed ? "seeded on a fixed step" : "");
        switch (c.asks) {
            case Asks::Default: EXPECT_FALSE(lobby) << label; break;
            case Asks::None:
                ASSERT_TRUE(lobby) << label;
                EXPECT_TRUE(lobby->hostUri.empty() && lobby->authUri.empty()) << label;
                break;
            case Asks::Named:
                ASSERT_TRUE(lobby) << label;
                EXPECT_EQ(lobby->hostUri, named.hostUri) << label;
                break;
        }
    }
}

}  // namespace
