/*
 * Checks how the server's settings are layered: built-in defaults give way to environment
 * variables, and those to command line arguments. Values out of range must end the program from
 * either source. The parser sees the environment as it is at each call, so the defaults are parsed
 * before a ScopedEnv exists.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ServerOptions.h"

namespace {

using rampion::server::ParseServerOptions;

// Sets an environment variable for the length of a test.
class ScopedEnv {
public:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    ScopedEnv(const char* name, const char* value) : name_(name) { setenv(name, value, 1); }
    ~ScopedEnv() { unsetenv(name_); }

private:
    const char* name_;
};

TEST(ServerOptionsTest, DefaultsThenEnvironmentThenCommandLine) {
    const auto defaults = ParseServerOptions({});
    ASSERT_FALSE(defaults.exit);
    EXPECT_EQ(defaults.options.lobbyPort, 8970);
    EXPECT_EQ(defaults.options.matchPort, 8972);
    EXPECT_EQ(defaults.options.updateIntervalMs, 50);
    EXPECT_EQ(defaults.options.matchSize, 4);
    EXPECT_EQ(defaults.options.matchWaitS, 4.0);
    EXPECT_EQ(defaults.options.noMatchAfterS, 8.0);
    EXPECT_EQ(defaults.options.tileCount, 80);
    EXPECT_EQ(defaults.options.PublicHost(), "127.0.0.1");

    const ScopedEnv size("RAMPION_SERVER_MATCH_SIZE", "3");
    const ScopedEnv host("RAMPION_SERVER_PUBLIC_HOST", "race.example");
    const auto fromEnv = ParseServerOptions({"--lobby-port", "9000"});
    ASSERT_FALSE(fromEnv.exit);
    EXPECT_EQ(fromEnv.options.matchSize, 3);
    EXPECT_EQ(fromEnv.options.PublicHost(), "race.example");
    EXPECT_EQ(fromEnv.options.lobbyPort, 9000);
    // The environment still says 3 here, so getting 2 shows that the argument wins.
    EXPECT_EQ(ParseServerOptions({"--match-size", "2"}).options.matchSize, 2);
}

TEST(ServerOptionsTest, ValuesOutOfRangeEndTheProgramWithAnError) {
    // Match sizes 1 and 5 lie just outside 2 to 4, the sizes accepted above.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--match-size", "5"}, {"--match-size", "1"}, {"--update-interval-ms", "0"},
          {"--lobby-port", "70000"}, {"--unknown"}}) {
        const auto parsed = ParseServerOptions(arguments);
        EXPECT_TRUE(parsed.exit) << arguments[0];
        EXPECT_NE(parsed.exitCode, 0) << arguments[0];
    }
    const ScopedEnv bad("RAMPION_SERVER_MATCH_SIZE", "9");
    EXPECT_TRUE(ParseServerOptions({}).exit);
}

}  // namespace
