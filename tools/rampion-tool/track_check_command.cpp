// rampion-tool track-check: puts the track generator through many seed pairs per level and checks
// every track it builds (tileCount + 1 positions from start to finish, nothing on either, heights
// between the ground and the highest level, templates and obstacle numbers that exist, no tile
// named "", the announced length built). Every eighth pair starts an aim: its second seed is
// made so that an index draw of the generator (which tile, which group, where an included tile
// goes) combines to -2^31, the one value the integer range maps below its lower bound; an aim
// that misses (the new seed moves the draws) tries again a few times, each try one more pair.
//
//   rampion-tool track-check --level NAME|all [--pairs N] [--seed S] [--tile-count T] [--assets DIR]
//
// Prints one summary line per level and a total with the time taken; exits with 1 when any track
// broke a rule, after listing the first of them with their seeds.
#include <array>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "ToolCommand.h"
#include "shared/core/Log.h"
#include "shared/track/TrackCheck.h"
#include "shared/track/TrackContent.h"
#include "shared/track/TrackGenerator.h"

namespace {

const std::array<const char*, 5> kLevels = {"Wildwest", "Wallstreet", "Planet", "Schloss", "Zone"};
constexpr uint64_t kAimedEvery = 8;
constexpr int kTriesPerAim = 6;
constexpr size_t kBrokenListed = 10;

struct CheckOptions {
    std::string level;
    uint64_t pairs = 1000000;
    uint64_t seed = 1;
    int tileCount = 80;
    std::string assets;
};

struct LevelResult {
    uint64_t pairs = 0;
    uint64_t aimed = 0;
    // Index draws that combined to -2^31, by kind: the aimed ones that hit.
    std::array<uint64_t, rampion::kIndexDrawKinds> hits{};
    // Index draws the generator had to move into their list, by kind (a list of 1, 2, 4 or 8
    // entries takes -2^31 to its first entry without help).
    std::array<uint64_t, rampion::kIndexDrawKinds> moved{};
    uint64_t broken = 0;
    uint64_t withErrors = 0;
    double seconds = 0.0;
};

using IndexDrawLog = std::vector<std::pair<uint64_t, rampion::IndexDraw>>;

// An aim at one index draw: the first seed and the number of the draw the second seed is made
// for, and the kind of draw that should be there.
struct Aim {
    int32_t seed1 = 0;
    uint64_t draw = 0;
    rampion::IndexDraw kind = rampion::IndexDraw::middle;
    int tries = 0;
};

// A draw to aim at, taken from the index draws of the track before: first a kind among those it
// drew, so that the rare kinds (shuffle, opening, closing, include) get their share beside the
// many middle tiles, then one draw of that kind.
Aim AimAt(const IndexDrawLog& before, std::mt19937_64& random) {
    std::array<std::vector<uint64_t>, rampion::kIndexDrawKinds> byKind;
    for (const auto& [draw, kind] : before) byKind[static_cast<size_t>(kind)].push_back(draw);
    std::vector<size_t> present;
    for (size_t kind = 0; kind < byKind.size(); ++kind)
        if (!byKind[kind].empty()) present.push_back(kind);
    const size_t kind = present[random() % present.size()];
    const auto& draws = byKind[kind];
    Aim aim;
    aim.seed1 = static_cast<int32_t>(static_cast<uint32_t>(random()));
    aim.draw = draws[random() % draws.size()];
    aim.kind = static_cast<rampion::IndexDraw>(kind);
    return aim;
}

// A new second seed changes every draw, and with them how many draws come before the one aimed
// at; an aim that missed its kind tries again at the nearest draw of its kind in the track it got.
bool AimAgain(Aim& aim, const IndexDrawLog& drawn) {
    if (++aim.tries >= kTriesPerAim) return false;
    bool found = false;
    uint64_t nearest = 0;
    const auto distance = [&aim](uint64_t draw) { return draw > aim.draw ? draw - aim.draw : aim.draw - draw; };
    for (const auto& [draw, kind] : drawn) {
        if (kind != aim.kind || draw == aim.draw) continue;
        if (!found || distance(draw) < distance(nearest)) nearest = draw;
        found = true;
    }
    aim.draw = nearest;
    return found;
}

LevelResult CheckLevel(const std::string& level, const CheckOptions& options, std::vector<std::string>& brokenLines) {
    const auto path = rampion::LevelContentPath(
        options.assets.empty() ? rampion::DefaultAssetDirectory().string() : options.assets, level);
    const rampion::TrackContent content = rampion::LoadTrackContentFile(path);
    rampion::TrackSettings settings;
    settings.tileCount = options.tileCount;

    LevelResult result;
    std::mt19937_64 random(options.seed);
    IndexDrawLog before;
    IndexDrawLog drawn;
    const auto started = std::chrono::steady_clock::now();
    Aim aim;
    bool aiming = false;
    for (uint64_t pair = 0; pair < options.pairs; ++pair) {
        auto seed1 = static_cast<int32_t>(static_cast<uint32_t>(random()));
        auto seed2 = static_cast<int32_t>(static_cast<uint32_t>(random()));
        if (!aiming && pair % kAimedEvery == kAimedEvery - 1 && !before.empty()) {
            aim = AimAt(before, random);
            aiming = true;
        }
        if (aiming) {
            seed1 = aim.seed1;
            seed2 = rampion::SeedMeetingLowestDraw(aim.seed1, aim.draw);
            ++result.aimed;
        }
        drawn.clear();
        rampion::TrackGenerator generator(content, settings, seed1, seed2);
        generator.LogIndexDraws(&drawn);
        const rampion::TrackPlan& plan = generator.Generate();
        ++result.pairs;

        const auto& low = generator.DrawStats().lowIndexDraws;
        for (size_t kind = 0; kind < low.size(); ++kind) result.moved[kind] += low[kind];
        if (aiming) {
            std::optional<rampion::IndexDraw> hit;
            for (const auto& [draw, kind] : drawn)
                if (draw == aim.draw) hit = kind;
            if (hit) ++result.hits[static_cast<size_t>(*hit)];
            // A hit of another kind counts, and the aim goes on for its own.
            aiming = hit != aim.kind && AimAgain(aim, drawn);
        }
        for (const auto& entry : plan.log) {
            if (entry.level == engine::LogLevel::Error) {
                ++result.withErrors;
                break;
            }
        }
        const std::vector<std::string> broken = rampion::CheckTrackPlan(content, plan);
        if (!broken.empty()) {
            ++result.broken;
            if (brokenLines.size() < kBrokenListed)
                brokenLines.push_back(fmt::format("{} --seed1 {} --seed2 {}: {}", level, seed1, seed2, broken.front()));
        }
        std::swap(before, drawn);
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}

std::string ByKind(const std::array<uint64_t, rampion::kIndexDrawKinds>& counts) {
    uint64_t sum = 0;
    std::string kinds;
    for (size_t kind = 0; kind < counts.size(); ++kind) {
        sum += counts[kind];
        kinds += fmt::format("{}{} {}", kind == 0 ? "" : ", ", rampion::ToString(static_cast<rampion::IndexDraw>(kind)),
                             counts[kind]);
    }
    return fmt::format("{} ({})", sum, kinds);
}

std::string Summary(const std::string& level, const LevelResult& result, int tileCount) {
    return fmt::format(
        "{}: {} pairs of {} tiles, {} broken, {} with generation errors logged; {} aimed pairs, index draws at -2^31 "
        "{}, moved into their list {}; {:.1f} s",
        level, result.pairs, tileCount, result.broken, result.withErrors, result.aimed, ByKind(result.hits),
        ByKind(result.moved), result.seconds);
}

int RunTrackCheck(const CheckOptions& options) {
    std::vector<std::string> levels;
    if (options.level == "all") {
        levels.assign(kLevels.begin(), kLevels.end());
    } else {
        levels.push_back(options.level);
    }
    // The generator logs its content's design errors; they are counted, not printed.
    engine::log::SetConsoleEnabled(false);
    std::vector<std::string> brokenLines;
    LevelResult total;
    std::vector<std::string> lines;
    try {
        for (const std::string& level : levels) {
            const LevelResult result = CheckLevel(level, options, brokenLines);
            std::cout << Summary(level, result, options.tileCount) << std::endl;
            total.pairs += result.pairs;
            total.aimed += result.aimed;
            for (size_t kind = 0; kind < total.hits.size(); ++kind) {
                total.hits[kind] += result.hits[kind];
                total.moved[kind] += result.moved[kind];
            }
            total.broken += result.broken;
            total.withErrors += result.withErrors;
            total.seconds += result.seconds;
        }
    } catch (...) {
        engine::log::SetConsoleEnabled(true);
        throw;
    }
    engine::log::SetConsoleEnabled(true);
    if (levels.size() > 1) std::cout << Summary("all", total, options.tileCount) << "\n";
    for (const std::string& line : brokenLines) std::cout << "broken: " << line << "\n";
    return total.broken == 0 ? 0 : 1;
}

RampionToolCommand trackCheckCommand{
    "track-check", "Checks the tracks of many seed pairs per level, among them pairs aimed at the rare draw",
    [](CLI::App& sub) {
        auto options = std::make_shared<CheckOptions>();
        sub.add_option("--level", options->level, "Level name (Wildwest, Wallstreet, Planet, Schloss, Zone) or all")
            ->required();
        sub.add_option("--pairs", options->pairs, "Seed pairs per level (default 1000000)")
            ->check(CLI::Range(uint64_t{1}, uint64_t{1000000000}));
        sub.add_option("--seed", options->seed, "Seed of the pairs drawn (default 1)");
        sub.add_option("--tile-count", options->tileCount, "Track length in tiles (default 80)")
            ->check(CLI::Range(1, 1000000));
        sub.add_option("--assets", options->assets, "Asset folder (default: RAMPION_ASSETS or the source tree's)");
        return [options]() -> int { return RunTrackCheck(*options); };
    }};

}  // namespace
