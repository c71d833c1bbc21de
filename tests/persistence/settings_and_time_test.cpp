/*
 * Checks how settings are found through a chain of profiles and how times are converted to and
 * from whole seconds. A lookup starts at a profile index and follows parent indices until a key
 * with a value turns up; the tests read the captured log as well as the answer, because a failed
 * lookup returns an empty string. Changing the table is followed by UpdateSettings, which also
 * notifies subscribers on the bus. The time tests fix the rounding rule and the round trip through
 * a time point.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/foundation/NotificationCenter.h"
#include "game/foundation/events/PersistenceEvents.h"
#include "game/persistence/DateTimeUtils.h"
#include "game/persistence/SettingsManager.h"

using namespace rampion;

namespace {

// Three generations and a profile on its own:
//   0 Base      host, port, mode
//   1 Staging   host            (parent 0)
//   2 Local     mode            (parent 1)
//   3 Alone     host            (no parent)
SettingsManager Profiles() {
    SettingsManager manager;
    // Keys and values are parallel lists: "port" at index 1 belongs to "8970" at index 1. A parent
    // is an index into this same list, so reordering the profiles changes who inherits from whom.
    manager.settings = {
        {.settingName = "Base", .keys = {"host", "port", "mode"}, .values = {"base.host", "8970", "release"}},
        {.settingName = "Staging", .parent = 0, .keys = {"host"}, .values = {"staging.host"}},
        {.settingName = "Local", .parent = 1, .keys = {"mode"}, .values = {"debug"}},
        {.settingName = "Alone", .keys = {"host"}, .values = {"alone.host"}},
    };
    return manager;
}

TEST(SettingsManager, LooksUpTheProfileThenItsAncestors) {
    struct Case {
        int profile;
        const char* name;
        const char* expected;
        // A search that starts inside the list and finds nothing warns; an index outside the list
        // gives the empty string silently.
        bool warns;
    };
    const std::vector<Case> cases = {
        {0, "host", "base.host", false},
        {1, "host", "staging.host", false},   // own value before the parent's
        {1, "port", "8970", false},           // from the parent
        {2, "port", "8970", false},           // from the grandparent
        {2, "host", "staging.host", false},
        {2, "mode", "debug", false},
        {3, "port", "", true},                // no parent to ask
        {2, "volume", "", true},              // nobody on the way holds it
        {4, "host", "", false},               // beyond the list
        {-1, "host", "", false},
    };
    SettingsManager manager = Profiles();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.profile) + " " + c.name);
        // A new capture for each case keeps the warnings of earlier cases out of the count.
        engine::LogCapture log;
        EXPECT_EQ(manager.GetSetting(c.profile, c.name), c.expected);
        EXPECT_EQ(log.Contains(engine::LogLevel::Warning, std::string("Setting not found: ") + c.name), c.warns);
        // One warning for the whole search, not one per profile: "volume" from profile 2 passes
        // through 2, 1 and 0 and still warns once.
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), c.warns ? 1u : 0u);
    }
}

TEST(SettingsManager, BrokenTablesAreReportedAndStillAnswer) {
    SettingsManager manager;
    manager.settings = {
        {.settingName = "Twice", .parent = 1, .keys = {"k", "k", "lonely"}, .values = {"first", "second"}},
        {.settingName = "Loop", .parent = 0, .keys = {"other"}, .values = {"x"}},
        {.settingName = "Orphan", .parent = 9, .keys = {}, .values = {}},
    };
    // Opened before the first lookup, because the faults of the table are reported while looking
    // up, not when the table is assigned.
    engine::LogCapture log;
    // For a repeated key the first entry wins.
    EXPECT_EQ(manager.GetSetting(0, "k"), "first");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "repeats the key k"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "3 keys but 2 values"));
    // A key without a value is not there; the search through the parents that point back at each
    // other ends.
    EXPECT_EQ(manager.GetSetting(0, "lonely"), "");
    // Goes from profile 1 to 0 and would return to 1; the search has to notice the circle and
    // stop.
    EXPECT_EQ(manager.GetSetting(1, "missing"), "");
    EXPECT_EQ(manager.GetSetting(2, "missing"), "");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "missing parent 9"));
    // Counts the three failed lookups above; the successful one for "k" adds nothing.
    EXPECT_EQ(log.CountContaining("Setting not found: "), 3u);
}

struct SettingsListener {
    void OnSettingsChanged(const SettingsChangedNotification&) { ++calls; }
    int calls = 0;
};

TEST(SettingsManager, UpdateSettingsTellsTheBusAndSeesTheNewTable) {
    SettingsManager manager = Profiles();
    // Looks the value up before the edit, so that anything the manager remembers from the old
    // table would show as "8970" in the last check.
    EXPECT_EQ(manager.GetSetting(0, "port"), "8970");
    manager.settings[0].values[1] = "9000";
    SettingsListener listener;
    NotificationCenter::Subscribe<&SettingsListener::OnSettingsChanged>(&listener);
    manager.UpdateSettings();
    // The listener is registered by its address and lives on the stack, so it has to leave the bus
    // before the test returns.
    NotificationCenter::Unsubscribe<&SettingsListener::OnSettingsChanged>(&listener);
    EXPECT_EQ(listener.calls, 1);
    // Staging has no port of its own, so this also shows that a change in the parent reaches the
    // child.
    EXPECT_EQ(manager.GetSetting(1, "port"), "9000");
}

// An exact half goes to the even neighbour: 1500 ms and 2500 ms both give 2, and -2500 ms gives
// -2. One millisecond past the half decides normally, so 2501 gives 3. Adding a half and cutting
// off would turn 2500 into 3.
TEST(DateTimeUtils, ToEpochSecondsRoundsHalvesToEven) {
    using std::chrono::milliseconds;
    struct Case {
        int64_t ms;
        int64_t seconds;
    };
    const std::vector<Case> cases = {
        {0, 0},      {499, 0},    {500, 0},     {501, 1},     {1500, 2},   {2500, 2},   {3500, 4},
        {2499, 2},   {2501, 3},   {-500, 0},    {-501, -1},   {-1500, -2}, {-2500, -2}, {-3500, -4},
        {1'700'000'000'500, 1'700'000'000}, {1'700'000'001'500, 1'700'000'002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(DateTimeUtils::ToEpochSeconds(std::chrono::sys_time<milliseconds>(milliseconds(c.ms))), c.seconds);
    }
    // The system clock's own precision, half a second past a full one.
    const auto halfPastOne = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(milliseconds(1500)));
    EXPECT_EQ(DateTimeUtils::ToEpochSeconds(halfPastOne), 2);
}

TEST(DateTimeUtils, FromEpochSecondsCountsFromTheStartOf1970) {
    using namespace std::chrono;
    EXPECT_EQ(year_month_day(floor<days>(DateTimeUtils::FromEpochSeconds(0))), year(1970) / January / 1);
    // 951,782,400 is exactly 11,016 days of 86,400 seconds, and 3,661 adds 1 hour, 1 minute and 1
    // second.
    const auto leapDay = DateTimeUtils::FromEpochSeconds(951'782'400 + 3'661);
    EXPECT_EQ(year_month_day(floor<days>(leapDay)), year(2000) / February / 29);
    // Taking away the start of the day leaves 01:01:01, of which minutes() is the middle part.
    EXPECT_EQ(hh_mm_ss(leapDay - floor<days>(leapDay)).minutes(), minutes(1));
    EXPECT_EQ(year_month_day(floor<days>(DateTimeUtils::FromEpochSeconds(-86'400))), year(1969) / December / 31);
    // 2^40 seconds is about 1.1e21 nanoseconds, more than 64 bits can count, so the time point has
    // to use a coarser unit for this round trip to hold.
    for (int64_t seconds : {int64_t{0}, int64_t{-1}, int64_t{1} << 40, -(int64_t{1} << 40), int64_t{4'102'444'800}}) {
        EXPECT_EQ(DateTimeUtils::ToEpochSeconds(DateTimeUtils::FromEpochSeconds(seconds)), seconds);
    }
}

}  // namespace
