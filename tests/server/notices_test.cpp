/*
 * Checks how a JSON list of notices is parsed, filtered by sequence number and refused when
 * malformed. The first two tests give Notices::Parse text held in memory, together with the file
 * name that its errors are expected to carry. The last one starts the real server program with a
 * faulty file and then an absent one, and looks at its exit code and output.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "Notices.h"
#include "support/RunCommand.h"
#include "support/TestDataDir.h"

namespace {

using rampion::server::Notices;

TEST(NoticesTest, ANoticesFileIsAListOfMessagesWithSequences) {
    const Notices notices = Notices::Parse(
        R"([{"message":"Welcome","sequence":2,"timestamp":"2026-12-01T10:00:00Z"},
            {"message":"Update","sequence":5,"timestamp":"2026-12-20T10:00:00Z","extra":true}])",
        "notices.json");
    ASSERT_EQ(notices.After(0).size(), 2u);
    // The limit is exclusive: of sequences 2 and 5, After(2) leaves out 2 and returns just the 5.
    EXPECT_EQ(notices.After(2).size(), 1u);
    EXPECT_EQ(notices.After(2)[0].message, "Update");
    EXPECT_EQ(notices.After(2)[0].timestamp, "2026-12-20T10:00:00Z");
}

TEST(NoticesTest, AFaultyFileIsRefusedWithTheFileAndTheFaultNamed) {
    struct Case {
        const char* text;
        const char* mentions;
    };
    // Positions count from zero. In the last case the object at 0 passes without a sequence, and
    // the bare 7 is reported as notice 1.
    const Case cases[] = {
        {"", "not JSON"},
        {"{\"message\":\"x\"}", "list"},
        {"[{\"message\":\"x\",\"sequence\":\"one\"}]", "notice 0"},
        {"[{\"message\":\"x\"}, 7]", "notice 1"},
    };
    for (const Case& c : cases) {
        try {
            Notices::Parse(c.text, "notices.json");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& error) {
            const std::string text = error.what();
            EXPECT_NE(text.find("notices.json"), std::string::npos) << text;
            EXPECT_NE(text.find(c.mentions), std::string::npos) << text;
        }
    }
}

TEST(NoticesTest, TheServerDoesNotStartWithANoticesFileItCannotRead) {
    const std::string dir = testing_support::TestDataDir("server");
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/notices.json";
    std::ofstream(file) << "[{\"message\": 12}]";
    for (const std::string& notices : {file, dir + "/missing.json"}) {
        const auto result = testing_support::RunBuiltProgram(
            "server/rampion-server", {"--bind", "127.0.0.1", "--lobby-port", "0", "--match-port", "0", "--notices", notices});
        EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
        EXPECT_NE(result.out.find(notices), std::string::npos) << result.out;
    }
}

}  // namespace
