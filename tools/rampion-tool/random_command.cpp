// rampion-tool random --seed1 A --seed2 B --count N: the first N values of Random1.Next(), one per
// line, so that other parties (the match server, a second client) can check they draw the same.
#include <iostream>
#include <memory>

#include "ToolCommand.h"
#include "shared/persistence/SeededRandom.h"

namespace {

struct RandomOptions {
    int32_t seed1 = 0;
    int32_t seed2 = 0;
    long count = 10;
};

RampionToolCommand randomCommand{"random", "Print values of the seeded generator Random1", [](CLI::App& sub) {
    auto options = std::make_shared<RandomOptions>();
    sub.add_option("--seed1", options->seed1, "First seed (signed 32-bit)")->required();
    sub.add_option("--seed2", options->seed2, "Second seed (signed 32-bit)")->required();
    sub.add_option("--count", options->count, "How many values")->check(CLI::Range(0L, 100000000L));
    return [options]() -> int {
        rampion::Random1 random(options->seed1, options->seed2);
        for (long i = 0; i < options->count; ++i) std::cout << random.Next() << '\n';
        return 0;
    };
}};

}  // namespace
