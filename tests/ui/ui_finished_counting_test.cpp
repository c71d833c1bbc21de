// The finished screen's counting: the place's diamonds one by one, the coins and then the time
// turned into points on the bar, a diamond for every full bar, a tap that jumps to the end (but
// never cuts the first 1.2 s short), the counting sound, and the time bonus counted as the match
// controller credited it.
#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/EventSystem.h"
#include "shared/localization/LocalizationTable.h"
#include "ui/ui_finished_fixture.h"

namespace finished_test {
namespace {

// One frame of the screen, as the player sees it.
struct Sample {
    double t = 0.0;  // since the screen was asked for
    bool shown = false;
    std::string slots, diamonds, bar, coins, time;
    bool sound = false;
};

class FinishedCountingTest : public FinishedScreenTest {
protected:
    // Frames until `seconds` after `start`, one sample each.
    std::vector<Sample> Watch(double start, double seconds) {
        std::vector<Sample> samples;
        while (Now() < start + seconds) {
            const int soundsBefore = journal_.sounds;
            Frames(1);
            Sample sample;
            sample.t = Now() - start;
            sample.shown = controller->finishedPanel->activeSelf();
            sample.slots = Slots();
            sample.diamonds = Text("Current Diamonds Text");
            sample.bar = Text("Progress Bar Text");
            sample.coins = Text("Coins Text");
            sample.time = Text("Time Text");
            sample.sound = journal_.sounds > soundsBefore;
            samples.push_back(sample);
        }
        return samples;
    }
    // The first sample for which `test` holds; fails the test when there is none.
    template <typename Test>
    static const Sample& First(const std::vector<Sample>& samples, Test test, const char* what) {
        for (const Sample& sample : samples)
            if (test(sample)) return sample;
        ADD_FAILURE() << "never: " << what;
        static const Sample none;
        return none;
    }
};

TEST_F(FinishedCountingTest, AtNinetyNineThousandPointsTheTenthCoinFillsTheBarAndLightsTheBonusDiamond) {
    const Result result;  // first place, 50 coins, 75 s, 99000 points before, the full time bonus after
    const double start = Show(result);
    const std::vector<Sample> samples = Watch(start, 5.0);

    const Sample& shown = First(samples, [](const Sample& s) { return s.shown; }, "shown");
    EXPECT_GE(shown.t, 1.2);
    EXPECT_LT(shown.t, 1.2 + kStep + 1e-6);
    EXPECT_EQ(shown.diamonds, "10");
    EXPECT_EQ(shown.coins, "50");
    EXPECT_EQ(shown.time, "01:15");
    EXPECT_EQ(shown.bar, "99,000");
    EXPECT_EQ(shown.slots, "----");
    EXPECT_EQ(Text("Position 1 Text - Player"), "Anna");
    EXPECT_EQ(engine::EventSystem::Of(engine()).currentSelected(), controller->finishedContinueButton)
        << "Continue is the main way on";

    // The place's diamonds 0.3 s apart after 0.6 s, the count going up with each. Each wait
    // starts in the frame the one before ended.
    const std::vector<std::pair<std::string, std::string>> lit = {{"x---", "11"}, {"xx--", "12"}, {"xxx-", "13"}};
    double before = shown.t;
    double wait = 0.6;
    for (const auto& [slots, diamonds] : lit) {
        SCOPED_TRACE(slots);
        const Sample& at = First(samples, [&](const Sample& s) { return s.slots == slots; }, "lit");
        EXPECT_GE(at.t - before, wait - 1e-6);
        EXPECT_LT(at.t - before, wait + kStep + 1e-6);
        EXPECT_EQ(at.diamonds, diamonds);
        before = at.t;
        wait = 0.3;
    }

    // The coins count down from 0.3 s after the third; the tenth fills the bar, which goes on
    // from 0.
    const double coinPhase = before + 0.3;
    const Sample& counting = First(samples, [](const Sample& s) { return s.shown && s.coins != "50"; }, "coins counted");
    const Sample& bonus = First(samples, [](const Sample& s) { return s.slots == "xxxx"; }, "bonus diamond");
    EXPECT_NEAR(bonus.t - coinPhase, 0.2, 2.0 * kStep);
    EXPECT_EQ(bonus.coins, "40");
    EXPECT_EQ(bonus.bar, "0");
    EXPECT_EQ(bonus.diamonds, "14");
    EXPECT_LT(counting.t, bonus.t);
    const Sample& coinsDone = First(samples, [](const Sample& s) { return s.shown && s.coins == "0"; }, "coins done");
    EXPECT_EQ(coinsDone.bar, "4,000") << "grouped";
    EXPECT_EQ(coinsDone.time, "01:15") << "the time is counted after the coins";

    // Then the time, down to 00:00, its bonus on top.
    const Sample& end = samples.back();
    EXPECT_EQ(end.time, "00:00");
    EXPECT_EQ(end.bar, "13,600");
    EXPECT_FLOAT_EQ(Fill(), 0.136f);
    EXPECT_EQ(end.diamonds, "14");
    EXPECT_EQ(end.slots, "xxxx");
}

TEST_F(FinishedCountingTest, ATapSkipsEverythingAfterTheFirstWaitButNotTheWaitItself) {
    struct Case {
        const char* name;
        double tapAt;
    };
    for (const Case& tap : {Case{"in the first 1.2 s", 0.5}, Case{"between the place's diamonds", 2.0},
                            Case{"while the coins count", 3.2}}) {
        SCOPED_TRACE(tap.name);
        controller->finishedPanel->SetActive(false);
        controller->displayAndControlsPanel->SetActive(true);
        const double start = Show(Result{});
        std::vector<Sample> before = Watch(start, tap.tapAt);
        Publish(rampion::InputTouchEvent());
        std::vector<Sample> after = Watch(start, std::max(tap.tapAt, 1.2) + 0.5);
        ASSERT_FALSE(after.empty());
        // Everything ends within the frame the routine first sees the tap (or, in the first 1.2 s,
        // the frame that ends the wait).
        const Sample& done = First(after, [](const Sample& s) { return s.shown; }, "shown");
        if (tap.tapAt < 1.2) {
            for (const Sample& s : before) EXPECT_FALSE(s.shown) << s.t;
            EXPECT_GE(done.t, 1.2);
            EXPECT_LT(done.t, 1.2 + kStep + 1e-6);
        } else {
            EXPECT_EQ(&done, &after.front());
        }
        EXPECT_EQ(done.slots, "xxxx");
        EXPECT_EQ(done.diamonds, "14");
        EXPECT_EQ(done.coins, "0");
        EXPECT_EQ(done.time, "00:00");
        EXPECT_EQ(done.bar, "13,600");
        EXPECT_EQ(after.back().bar, "13,600") << "and stays";
        EXPECT_EQ(after.back().diamonds, "14") << "and stays";
    }
}

TEST_F(FinishedCountingTest, TheCountingSoundTicksEveryFifthFrameAndNothingTicksWithoutOne) {
    // Never played here, only handed on: any address will do.
    static char clipTag;
    auto* clip = reinterpret_cast<engine::AudioClip*>(&clipTag);
    for (engine::AudioClip* sound : {clip, static_cast<engine::AudioClip*>(nullptr)}) {
        SCOPED_TRACE(sound ? "with a sound" : "without");
        controller->finishedCoinSound = sound;
        journal_.sounds = 0;
        const std::vector<Sample> samples = Watch(Show(Result{}), 6.0);
        std::vector<size_t> ticks;
        for (size_t i = 0; i < samples.size(); ++i)
            if (samples[i].sound) ticks.push_back(i);
        EXPECT_EQ(samples.back().bar, "13,600");
        if (!sound) {
            EXPECT_TRUE(ticks.empty());
            continue;
        }
        ASSERT_GE(ticks.size(), 20u) << "two seconds of counting";
        for (size_t i = 1; i < ticks.size(); ++i) EXPECT_EQ(ticks[i] - ticks[i - 1], 5u) << i;
        // Only while the points are counted.
        EXPECT_NE(samples[ticks.front()].coins, "50");
        EXPECT_NE(samples[ticks.back()].time, "00:00");
    }
}

// The time phase counts the time bonus that was credited (it falls off for a race slower than the
// track's reference time), not seconds times the rate: the bar stops where the saved points
// stand, and a diamond is lit for a full bar exactly when one was credited.
TEST_F(FinishedCountingTest, TheTimeCountsTheCreditedBonusSoBarAndDiamondsMatchTheSave) {
    struct Race {
        const char* name;
        int seconds;
        int coins;
        int diamonds;   // for the place
        int oldPoints;
        int newPoints;  // as credited, with the time bonus of a track of 96 s
        const char* slots;
        const char* shownDiamonds;
        const char* bar;
    };
    const std::vector<Race> races = {
        // 42 s of bonus instead of 150: the 15000 points of the full race time would have filled the bar.
        {"a slow race", 150, 0, 1, 95000, 95000 + 4200, "x---", "11", "99,200"},
        // 96 s of bonus instead of 40: only the credited 9600 fill it.
        {"a fast race", 40, 10, 0, 90000, 90000 + 1000 + 9600, "x---", "11", "600"},
    };
    for (const Race& race : races) {
        SCOPED_TRACE(race.name);
        controller->finishedPanel->SetActive(false);
        controller->displayAndControlsPanel->SetActive(true);
        Result result;
        result.seconds = race.seconds;
        result.coins = race.coins;
        result.diamonds = race.diamonds;
        result.oldPoints = race.oldPoints;
        result.newPoints = race.newPoints;
        const std::vector<Sample> samples = Watch(Show(result), 6.0);
        const Sample& timeDone = First(samples, [](const Sample& s) { return s.shown && s.time == "00:00"; }, "time done");
        EXPECT_EQ(timeDone.bar, race.bar) << "where the counting ends";
        EXPECT_EQ(samples.back().bar, race.bar);
        EXPECT_EQ(samples.back().slots, race.slots);
        EXPECT_EQ(samples.back().diamonds, race.shownDiamonds);
        // The label counts the race time down, never up.
        std::vector<std::string> times;
        for (const Sample& s : samples)
            if (s.shown && (times.empty() || times.back() != s.time)) times.push_back(s.time);
        EXPECT_TRUE(std::is_sorted(times.rbegin(), times.rend())) << times.front() << " … " << times.back();
    }
}

TEST_F(FinishedCountingTest, TheFiguresAreGroupedAsTheLanguageGroupsThem) {
    struct Language {
        const char* file;
        const char* oldPoints;
        const char* endPoints;
    };
    for (const Language& language : {Language{"English", "99,000", "13,600"}, Language{"German", "99.000", "13.600"}}) {
        SCOPED_TRACE(language.file);
        const std::filesystem::path shipped = std::filesystem::path(RR_SOURCE_DIR) / "assets" / "localization";
        rampion::UILocalization::Instance()->localization =
            rampion::LoadLocalizationTable(language.file, {}, shipped).table;
        controller->finishedPanel->SetActive(false);
        controller->displayAndControlsPanel->SetActive(true);
        const std::vector<Sample> samples = Watch(Show(Result{}), 6.0);
        EXPECT_EQ(First(samples, [](const Sample& s) { return s.shown; }, "shown").bar, language.oldPoints);
        EXPECT_EQ(samples.back().bar, language.endPoints);
    }
}

}  // namespace
}  // namespace finished_test
