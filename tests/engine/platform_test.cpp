/*
 * Checks the platform layer's locale lookup, address filter and event log without opening a real
 * browser. The hooks installed here, a URL opener and an analytics observer, write into locals of
 * the test by reference, so each is taken out again before those locals go out of scope. The event
 * test also redirects the shared data directory to a scratch folder and resets it at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/platform/Analytics.h"
#include "engine/platform/Platform.h"
#include "support/EngineFixture.h"

using testing_support::EngineTest;

namespace {

TEST(Platform, LanguageFromLocale) {
    // The encoding suffix and the country play no part in these answers. C and POSIX name no
    // language and count as English, while a well-formed but unlisted code such as xx gives
    // Unknown.
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.UTF-8", "German"}, {"en_US", "English"}, {"fr", "French"},  {"C", "English"},
        {"POSIX", "English"},      {"xx_YY", "Unknown"}, {"pt_BR.utf8", "Portuguese"}};
    for (auto [locale, language] : cases) EXPECT_EQ(engine::Platform::LanguageFromLocale(locale), language) << locale;
}

TEST(Platform, OnlyHttpAndHttpsAddressesAreOpened) {
    std::vector<std::string> opened;
    engine::Platform::SetURLOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    engine::LogCapture capture;
    engine::log::SetConsoleEnabled(false);
    EXPECT_TRUE(engine::Platform::OpenURL("https://example.org/privacy"));
    EXPECT_TRUE(engine::Platform::OpenURL("HTTP://example.org/a b"));
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://", "http://x\n--flag", "-h",
                            "ftp://example.org", ""})
        EXPECT_FALSE(engine::Platform::OpenURL(bad)) << bad;
    engine::Platform::SetURLOpener(nullptr);
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "only http and https"));
}

class AnalyticsTest : public EngineTest {};

TEST_F(AnalyticsTest, EventsBecomeJsonLinesInTheDataDirectory) {
    const std::string dir = std::string(RR_TEST_BINARY_DIR) + "/test-data/analytics";
    // The first line read back below must be this run's, so an earlier run's file goes first.
    std::filesystem::remove_all(dir);
    engine::Platform::SetDataDirectory(dir);
    std::vector<engine::AnalyticsEvent> seen;
    engine::Analytics::SetObserver([&](const engine::AnalyticsEvent& e) { seen.push_back(e); });
    EXPECT_TRUE(engine::Analytics::CustomEvent("Rampion.LevelFinished", {{"Points", 9900}, {"Place", 1}}));
    EXPECT_TRUE(engine::Analytics::CustomEvent("Other", {}));
    engine::Analytics::SetObserver(nullptr);

    std::ifstream in(dir + "/analytics.jsonl");
    std::string first;
    std::getline(in, first);
    const auto json = nlohmann::json::parse(first);
    EXPECT_EQ(json["event"], "Rampion.LevelFinished");
    EXPECT_EQ(json["parameters"]["Points"], 9900);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].parameters.at("Place"), 1);
    engine::Platform::SetDataDirectory("");
}

}  // namespace
