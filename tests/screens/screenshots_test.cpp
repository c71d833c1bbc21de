// The game in a window, photographed: rampion-run on Mesa's software GL without a display
// (SDL_VIDEODRIVER=offscreen) takes screenshots of a race in each level, of the menu and of a
// finished race. Each picture must show something (many colours, no one colour filling it), and the
// five levels must look unlike one another. The pictures stay in the build tree's screenshots/
// folder, to be looked at. A long run in such a window must not pile up memory. Skipped where no
// OpenGL 3.3 context can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "content/look/LevelLook.h"
#include "engine/core/Log.h"
#include "engine/platform/SdlWindowSystem.h"
#include "engine/render/Screenshot.h"
#include "support/RunCommand.h"

namespace {

using testing_support::CommandResult;
using testing_support::RunBuiltProgram;

const std::vector<std::string> kLevels = {"Wildwest", "Wallstreet", "Planet", "Schloss", "Zone"};
// The game's frame rate as a fixed step, as a watcher would see the race.
const std::string kStep = "0.0166667";
const std::string kSeed = "11";

std::string ShotsDir() { return std::string(RR_TEST_BINARY_DIR) + "/screenshots"; }

// Each run a data directory of its own, emptied first: a save file left by an earlier run would
// count its races, and the tutorial races look different from the later ones.
std::string FreshDataDir(const std::string& name) {
    const std::string dir = std::string(RR_TEST_BINARY_DIR) + "/test-data/screens/" + name;
    std::filesystem::remove_all(dir);
    return dir;
}

// The run's pictures go to a window that nobody sees, here and in every program the test starts.
void UseOffscreenVideo() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

bool OpenGlWindowPossible() {
    static const bool possible = [] {
        UseOffscreenVideo();
        engine::log::SetConsoleEnabled(false);
        engine::SdlWindowSystem window;
        return window.Open("probe", 64, 64);
    }();
    return possible;
}

// What a picture shows, in the large.
struct PictureSummary {
    std::size_t colours = 0;      // distinct colours
    double dominantShare = 0.0;   // of the pixels, those in the commonest colour
    glm::dvec3 mean{0.0};         // mean red, green, blue (0 to 255)
};

PictureSummary Summarize(const engine::Image& image) {
    std::unordered_map<uint32_t, std::size_t> counts;
    glm::dvec3 sum(0.0);
    const std::size_t pixels = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    for (std::size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = &image.rgba[i * 4];
        ++counts[(uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2]];
        sum += glm::dvec3(p[0], p[1], p[2]);
    }
    PictureSummary summary;
    summary.colours = counts.size();
    std::size_t most = 0;
    for (const auto& [colour, count] : counts) most = std::max(most, count);
    summary.dominantShare = pixels ? static_cast<double>(most) / static_cast<double>(pixels) : 1.0;
    summary.mean = pixels ? sum / static_cast<double>(pixels) : glm::dvec3(0.0);
    return summary;
}

// A picture with a scene in it: a cleared screen has one colour, a scene drawn over a sky dozens.
void ExpectShowsAScene(const PictureSummary& picture) {
    EXPECT_GE(picture.colours, 16u) << "hardly anything drawn";
    EXPECT_LE(picture.dominantShare, 0.9) << "one colour fills the picture";
}

struct Shot {
    CommandResult run;
    std::optional<engine::Image> picture;
};

Shot TakeShot(const std::string& name, std::vector<std::string> arguments) {
    const std::string png = ShotsDir() + "/" + name + ".png";
    std::filesystem::create_directories(ShotsDir());
    std::filesystem::remove(png);
    arguments.insert(arguments.end(), {"--screenshot", png, "--data-dir", FreshDataDir(name)});
    Shot shot;
    shot.run = RunBuiltProgram("src/rampion-run", arguments);
    if (std::filesystem::exists(png)) shot.picture = engine::ReadPng(png);
    return shot;
}

// A race on the level photographed `seconds` into the run, which goes on to `frames` frames.
std::vector<std::string> RaceArguments(const std::string& level, const std::string& seconds, const std::string& frames) {
    return {"--level", level, "--autoplay", "--fixed-dt", kStep, "--frames", frames, "--screenshot-at", seconds,
            "--seed", kSeed};
}

// The number in the first line of the log that matches `pattern` (one group); -1 if none does.
long LoggedNumber(const std::string& log, const std::string& pattern) {
    std::smatch match;
    return std::regex_search(log, match, std::regex(pattern)) ? std::stol(match[1]) : -1;
}

class ScreenshotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!OpenGlWindowPossible()) GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
    }
};

TEST_F(ScreenshotsTest, ARaceInEachLevelShowsASceneOfItsOwn) {
    // The five runs at once: they are independent, and each spends most of its time drawing.
    std::map<std::string, std::future<Shot>> runs;
    for (const std::string& level : kLevels)
        runs[level] = std::async(std::launch::async, TakeShot, "race-" + level, RaceArguments(level, "8", "700"));
    std::map<std::string, PictureSummary> pictures;
    for (const std::string& level : kLevels) {
        SCOPED_TRACE(level);
        const Shot shot = runs[level].get();
        ASSERT_EQ(shot.run.exitCode, 0) << shot.run.err;
        // The frame whose time first reaches 8 s, and the run went on to its end.
        EXPECT_EQ(LoggedNumber(shot.run.err, "Screenshot of frame ([0-9]+)"), 480) << shot.run.err;
        EXPECT_NE(shot.run.err.find("Quit after 700 frames"), std::string::npos) << shot.run.err;
        ASSERT_TRUE(shot.picture.has_value());
        EXPECT_EQ(shot.picture->width, 1280);
        EXPECT_EQ(shot.picture->height, 720);
        pictures[level] = Summarize(*shot.picture);
        ExpectShowsAScene(pictures[level]);
    }
    // Each level in its own palette: the mean colours lie apart.
    for (std::size_t a = 0; a < kLevels.size(); ++a)
        for (std::size_t b = a + 1; b < kLevels.size(); ++b) {
            const double apart = glm::distance(pictures[kLevels[a]].mean, pictures[kLevels[b]].mean);
            EXPECT_GE(apart, 20.0) << kLevels[a] << " and " << kLevels[b] << " look alike";
        }
}

// The pixels of the bottom `rows` rows within 2 of `colour` on every channel.
std::size_t PixelsOfColourAtTheBottom(const engine::Image& image, int rows, const glm::vec4& colour) {
    const glm::ivec3 wanted = glm::ivec3(glm::round(glm::vec3(colour) * 255.0f));
    std::size_t found = 0;
    for (int y = image.height - rows; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const glm::ivec3 pixel = glm::ivec3(glm::u8vec3(image.At(x, y)));
            const glm::ivec3 off = glm::abs(pixel - wanted);
            if (off.x <= 2 && off.y <= 2 && off.z <= 2) ++found;
        }
    return found;
}

TEST_F(ScreenshotsTest, RightAfterTheFrontTileIsRecycledTheGroundStillFillsTheBottomOfThePicture) {
    // With seed 11 at this step the race starts at frame 415 and the start tile falls behind 30 m
    // (72 frames at 25 m/s) later: frame 488 is the second frame with the next tile in front,
    // while that tile's near end is still inside the race camera's view, in every level.
    std::map<std::string, std::future<Shot>> runs;
    for (const std::string& level : kLevels)
        runs[level] = std::async(std::launch::async, TakeShot, "recycled-" + level,
                                 std::vector<std::string>{"--level", level, "--autoplay", "--fixed-dt", kStep,
                                                          "--frames", "488", "--seed", kSeed});
    for (const std::string& level : kLevels) {
        SCOPED_TRACE(level);
        const Shot shot = runs[level].get();
        ASSERT_EQ(shot.run.exitCode, 0) << shot.run.err;
        ASSERT_TRUE(shot.picture.has_value());
        ExpectShowsAScene(Summarize(*shot.picture));
        // The sky is the camera's clear colour: seen at the bottom, it is the void below the
        // cut end of the track.
        EXPECT_EQ(PixelsOfColourAtTheBottom(*shot.picture, 16, content::look::PaletteOf(level).skyHorizon), 0u)
            << "the sky shows below the track in " << ShotsDir() << "/recycled-" << level << ".png";
    }
}

TEST_F(ScreenshotsTest, ASeededRunOnAFixedStepTakesTheSamePictureEveryTime) {
    auto first = std::async(std::launch::async, TakeShot, "repeat-1", RaceArguments("Planet", "4", "241"));
    auto second = std::async(std::launch::async, TakeShot, "repeat-2", RaceArguments("Planet", "4", "241"));
    const Shot a = first.get();
    const Shot b = second.get();
    ASSERT_EQ(a.run.exitCode, 0) << a.run.err;
    ASSERT_EQ(b.run.exitCode, 0) << b.run.err;
    ASSERT_TRUE(a.picture && b.picture);
    ExpectShowsAScene(Summarize(*a.picture));
    EXPECT_TRUE(a.picture->rgba == b.picture->rgba) << "the two runs drew different pictures";
}

TEST_F(ScreenshotsTest, AFinishedRaceIsPhotographedAsTheRunEnds) {
    // One race played through; the run quits once it is saved, and the picture is of that last
    // frame, whatever the race's length.
    const Shot shot = TakeShot("finished", {"--level", "Schloss", "--autoplay", "--races", "1", "--fixed-dt", kStep,
                                            "--frames", "20000", "--seed", kSeed});
    ASSERT_EQ(shot.run.exitCode, 0) << shot.run.err;
    EXPECT_NE(shot.run.out.find("\"race\":1"), std::string::npos) << shot.run.out;
    const std::size_t finished = shot.run.err.find("race 1 finished");
    const std::size_t taken = shot.run.err.find("Screenshot of frame");
    ASSERT_NE(finished, std::string::npos) << shot.run.err;
    ASSERT_NE(taken, std::string::npos) << shot.run.err;
    EXPECT_LT(finished, taken) << "photographed before the finish";
    EXPECT_EQ(LoggedNumber(shot.run.err, "Screenshot of frame ([0-9]+)"),
              LoggedNumber(shot.run.err, "Quit after ([0-9]+) frames"));
    ASSERT_TRUE(shot.picture.has_value());
    ExpectShowsAScene(Summarize(*shot.picture));
}

// The menu scene shows its own view behind the interface: the hero on a small stage.
TEST_F(ScreenshotsTest, TheMenuShowsItsScene) {
    const Shot shot = TakeShot("menu", {"--fixed-dt", kStep, "--frames", "120", "--seed", kSeed});
    ASSERT_EQ(shot.run.exitCode, 0) << shot.run.err;
    EXPECT_NE(shot.run.err.find("Scene 'Menue' loaded"), std::string::npos) << shot.run.err;
    ASSERT_TRUE(shot.picture.has_value());
    ExpectShowsAScene(Summarize(*shot.picture));
}

TEST_F(ScreenshotsTest, ALongRunInAnUnseenWindowHoldsLittleMemory) {
    // The swaps of an unseen window show nothing and wait for nothing; unless the game itself
    // waits for the frames it hands over, Mesa's software renderer queues them faster than it
    // draws them, and such a run once held over a gigabyte within 1,200 frames. Drawn as in a
    // shown window, the game holds about 130 MB however long it runs.
#if defined(__SANITIZE_ADDRESS__)
    // The game of this build keeps freed memory in the sanitizer's quarantine, a few hundred MB of
    // it: its peak says nothing about the renderer.
    GTEST_SKIP() << "the address sanitizer's quarantine outweighs the limit";
#endif
    const Shot shot = TakeShot("long-run", {"--level", "Wallstreet", "--autoplay", "--fixed-dt", kStep, "--frames",
                                            "3000", "--seed", kSeed});
    ASSERT_EQ(shot.run.exitCode, 0) << shot.run.err;
    EXPECT_NE(shot.run.err.find("Quit after 3000 frames"), std::string::npos) << shot.run.err;
    ASSERT_GT(shot.run.peakResidentKib, 0) << "no peak memory reported for the run";
    EXPECT_LT(shot.run.peakResidentKib, 300L * 1024) << "peak resident set of 3,000 frames, in KiB";
}

TEST_F(ScreenshotsTest, AMomentTheRunNeverReachesIsAnError) {
    const Shot shot = TakeShot("never", {"--fixed-dt", kStep, "--frames", "30", "--screenshot-at", "5"});
    EXPECT_EQ(shot.run.exitCode, 1);
    EXPECT_NE(shot.run.err.find("before the screenshot"), std::string::npos) << shot.run.err;
    EXPECT_FALSE(shot.picture.has_value());
}

TEST(ScreenshotOptions, BadMomentsAndMissingPartnersEndTheRunAtOnceWithExitCode2) {
    struct Case {
        std::vector<std::string> arguments;
        const char* says;
    };
    const Case cases[] = {
        {{"--screenshot", "x.png", "--screenshot-at", "-1"}, "--screenshot-at"},
        {{"--screenshot", "x.png", "--screenshot-at", "soon"}, "--screenshot-at"},
        {{"--screenshot", "x.png", "--screenshot-at", "nan"}, "--screenshot-at"},
        {{"--screenshot", "x.png", "--screenshot-at", "inf"}, "--screenshot-at"},
        {{"--screenshot-at", "3"}, "--screenshot"},
        {{"--screenshot", "x.png", "--screenshot-at", "3", "--headless"}, "--headless"},
        {{"--frames", "-3"}, "--frames"},
    };
    UseOffscreenVideo();  // should a case start the game after all, no window opens on a desktop
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.arguments) line += a + " ";
        SCOPED_TRACE(line);
        const CommandResult result = RunBuiltProgram("src/rampion-run", c.arguments);
        EXPECT_EQ(result.exitCode, 2) << result.err;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("Rampion Run "), std::string::npos) << "the game started: " << result.err;
    }
}

}  // namespace
