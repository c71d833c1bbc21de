#include "shared/core/Random.h"

#include <array>
#include <chrono>
#include <exception>
#include <random>
#include <string>

#include "shared/core/Log.h"

namespace engine {
namespace {

// Enough words to seed the whole state of the generator, not just one 32-bit word of it.
std::array<uint32_t, 8> EntropyWords() {
    std::array<uint32_t, 8> words{};
    try {
        std::random_device device;
        for (auto& word : words) word = device();
    } catch (const std::exception& e) {
        // No entropy source (a locked-down sandbox): the clock still differs from launch to launch.
        log::Warning(std::string("No entropy source for the random numbers (") + e.what() +
                     "); seeding from the clock");
        const auto ticks = static_cast<uint64_t>(
            std::chrono::high_resolution_clock::now().time_since_epoch().count());
        const auto address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&words));
        words = {static_cast<uint32_t>(ticks), static_cast<uint32_t>(ticks >> 32),
                 static_cast<uint32_t>(address), static_cast<uint32_t>(address >> 32)};
    }
    return words;
}

std::mt19937 FromEntropy() {
    const std::array<uint32_t, 8> words = EntropyWords();
    std::seed_seq seeds(words.begin(), words.end());
    return std::mt19937(seeds);
}

std::mt19937& Generator() {
    static std::mt19937 generator = FromEntropy();
    return generator;
}

std::mt19937& VisualGenerator() {
    static std::mt19937 generator = FromEntropy();
    return generator;
}

// Any fixed, different start for the visual stream of a seeded run.
constexpr uint32_t kVisualSeedOffset = 0x9E3779B9u;

float UnitValue(std::mt19937& generator) {
    // Dividing by the largest draw makes both 0 and 1 reachable.
    const uint32_t draw = generator();
    return static_cast<float>(static_cast<double>(draw) / 4294967295.0);
}

}  // namespace

void Random::InitState(uint32_t seed) {
    Generator().seed(seed);
    VisualGenerator().seed(seed ^ kVisualSeedOffset);
}

void Random::InitFromEntropy() {
    Generator() = FromEntropy();
    VisualGenerator() = FromEntropy();
}

float Random::value() { return UnitValue(Generator()); }

float VisualRandom::value() { return UnitValue(VisualGenerator()); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
    return dist(Generator());
}

float Random::Range(float min, float max) { return min + (max - min) * value(); }

}  // namespace engine
