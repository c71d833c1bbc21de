// rampion-tool track: generates a level's track from two seeds and prints it as JSON, the same
// track every client of a match with these seeds builds.
//
//   rampion-tool track --level Wildwest --seed1 12 --seed2 34 [--tile-count 80]
//       [--obstacle-probability 70] [--collectible-probability 70] [--max-height-level 50]
//       [--npc-lists 3] [--assets DIR] [--pretty]
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "ToolCommand.h"
#include "shared/core/Log.h"
#include "shared/track/TrackContent.h"
#include "shared/track/TrackGenerator.h"
#include "shared/track/TrackPlanJson.h"

namespace {

// Holds the command line values as text until RunTrack converts them, so malformed numbers are
// reported by the parsers below, naming the option. The defaults are strings too and go through
// the same conversion and range checks as typed values. An empty level or seed means the option
// was not given.
struct TrackOptions {
    std::string level;
    std::string seed1;
    std::string seed2;
    std::string tileCount = "80";
    std::string obstacleProbability = "70";
    std::string collectibleProbability = "70";
    std::string maxHeightLevel = "50";
    std::string npcLists = "3";
    std::string assets;
    bool pretty = false;
};

// Whole-string conversions, so that "12x" or "1e99" is an error instead of a silent 12.
template <typename T>
T ParseInteger(const std::string& text, const char* option, T min, T max) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it can't use, so ptr != end catches trailing text:
    // for "12x" it yields 12 with ptr at the x. Leading spaces and a plus sign are refused as
    // well. A number too large for T sets ec and leaves value at 0, which could pass the range
    // check alone.
    if (text.empty() || ec != std::errc() || ptr != end || value < min || value > max) {
        throw std::runtime_error(fmt::format("{} must be a whole number from {} to {}, not \"{}\"", option, min, max, text));
    }
    return value;
}

float ParseNumber(const std::string& text, const char* option, float min, float max) {
    float value = 0.0f;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The range test is written as a negated "inside" check because from_chars accepts "nan", and
    // every comparison with NaN is false. The form value < min || value > max would let NaN
    // through to the track settings. "inf" parses too, but exceeds max.
    if (text.empty() || ec != std::errc() || ptr != end || !(value >= min && value <= max)) {
        throw std::runtime_error(fmt::format("{} must be a number from {} to {}, not \"{}\"", option, min, max, text));
    }
    return value;
}

std::string AssetDir(const std::string& fromOption) {
    if (!fromOption.empty()) return fromOption;
    return rampion::DefaultAssetDirectory().string();
}

// Validates the options, loads the level, generates the track, then prints it. Every failure
// detected here throws std::runtime_error, and the JSON is written last, so those failures leave
// no partial output.
int RunTrack(const TrackOptions& options) {
    // The options are not marked as required when they are registered, so a missing level or seed
    // is caught here.
    if (options.level.empty()) throw std::runtime_error("--level is required");
    if (options.seed1.empty() || options.seed2.empty()) throw std::runtime_error("--seed1 and --seed2 are required");
    constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
    const int32_t seed1 = ParseInteger<int32_t>(options.seed1, "--seed1", kIntMin, kIntMax);
    const int32_t seed2 = ParseInteger<int32_t>(options.seed2, "--seed2", kIntMin, kIntMax);
    rampion::TrackSettings settings;
    // At least one tile is needed, so "0" is rejected; --npc-lists below does accept 0 and then
    // yields an empty list.
    settings.tileCount = ParseInteger<int>(options.tileCount, "--tile-count", 1, 1000000);
    settings.obstacleProbability = ParseNumber(options.obstacleProbability, "--obstacle-probability", 0.0f, 100.0f);
    settings.collectibleProbability =
        ParseNumber(options.collectibleProbability, "--collectible-probability", 0.0f, 100.0f);
    settings.maxHeightLevel = ParseNumber(options.maxHeightLevel, "--max-height-level", 0.0f, 1.0e6f);
    const int npcLists = ParseInteger<int>(options.npcLists, "--npc-lists", 0, 100);

    const auto path = rampion::LevelContentPath(AssetDir(options.assets), options.level);
    const rampion::TrackContent content = rampion::LoadTrackContentFile(path);
    // The comparison is exact and case-sensitive: asking for "wildwest" fails if the loaded file
    // names its level "Wildwest".
    if (content.level != options.level) {
        throw std::runtime_error(
            fmt::format("{}: the file describes level \"{}\", not \"{}\"", path.string(), content.level, options.level));
    }

    // The generation's own lines are part of the output; keep them off the console.
    engine::log::SetConsoleEnabled(false);
    rampion::TrackGenerator generator(content, settings, seed1, seed2);
    const rampion::TrackPlan& plan = generator.Generate();
    // Switched back on before the result is checked, so the console is active again when the error
    // below is thrown.
    engine::log::SetConsoleEnabled(true);
    if (!plan.built) {
        std::string reasons;
        // Joins the log entries with a separator only between them: entries "a" and "b" become "a;
        // b".
        for (const auto& entry : plan.log) reasons += (reasons.empty() ? "" : "; ") + entry.text;
        throw std::runtime_error(fmt::format("{}: no track could be built: {}", path.string(), reasons));
    }

    // Look-ahead distances are not printed, so any source will do; a fixed one keeps the run
    // reproducible.
    const rampion::UniformRange lookAhead = [](float from, float to) { return (from + to) / 2.0f; };
    std::vector<std::vector<rampion::NpcCommand>> lists;
    // The lists come from the same generator, after Generate has run and the plan is known to be
    // built.
    for (int i = 0; i < npcLists; ++i) lists.push_back(generator.GenerateNpcCommandList(lookAhead));

    std::cout << rampion::TrackPlanToJson(content, plan, lists).dump(options.pretty ? 2 : -1) << "\n";
    return 0;
}

RampionToolCommand trackCommand{
    "track", "Generates a level's track from two seeds and prints it as JSON", [](CLI::App& sub) {
        // The options outlive this setup lambda: add_option binds to the fields by reference and
        // parsing fills them later. The returned action holds a shared_ptr copy, so it must be
        // kept until parsing is done, and it reads the values only when called.
        auto options = std::make_shared<TrackOptions>();
        sub.add_option("--level", options->level, "Level name (Wildwest, Wallstreet, Planet, Schloss, Zone)");
        sub.add_option("--seed1", options->seed1, "First seed of the track generator");
        sub.add_option("--seed2", options->seed2, "Second seed of the track generator");
        sub.add_option("--tile-count", options->tileCount, "Track length in tiles (default 80)");
        sub.add_option("--obstacle-probability", options->obstacleProbability,
                       "Percent chance of an obstacle on a flat tile (default 70)");
        sub.add_option("--collectible-probability", options->collectibleProbability,
                       "Percent chance of a collectible on a tile (default 70)");
        sub.add_option("--max-height-level", options->maxHeightLevel, "Highest track height (default 50)");
        sub.add_option("--npc-lists", options->npcLists, "Command lists for this many computer opponents (default 3)");
        sub.add_option("--assets", options->assets, "Asset folder (default: RAMPION_ASSETS or the source tree's)");
        sub.add_flag("--pretty", options->pretty, "Indent the JSON");
        return [options]() -> int { return RunTrack(*options); };
    }};

}  // namespace
