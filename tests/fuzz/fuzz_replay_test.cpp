// Every input kept for a fuzz target goes through that target again here, without libFuzzer: the
// seed corpora (real files, which must be read and round-trip) and the inputs of every fault the
// fuzzers found and that was mended, so a mended fault stays mended.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzTarget.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFuzzDir = fs::path(RR_SOURCE_DIR) / "fuzz";

std::vector<std::string> TargetNames() {
    std::vector<std::string> names;
    for (const rr_fuzz::Target& target : rr_fuzz::Targets()) names.push_back(target.name);
    std::sort(names.begin(), names.end());
    return names;
}

rr_fuzz::Entry EntryOf(const std::string& name) {
    for (const rr_fuzz::Target& target : rr_fuzz::Targets())
        if (name == target.name) return target.entry;
    return nullptr;
}

std::vector<fs::path> FilesBelow(const fs::path& dir) {
    std::vector<fs::path> files;
    if (!fs::is_directory(dir)) return files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs one input; the text of what went wrong, empty when nothing did.
std::string Replay(rr_fuzz::Entry entry, const fs::path& file) {
    const std::vector<uint8_t> bytes = ReadFile(file);
    try {
        entry(bytes.data(), bytes.size());
    } catch (const rr_fuzz::CheckFailure& failure) {
        return failure.what;
    } catch (const std::exception& error) {
        return std::string("uncaught exception: ") + error.what();
    } catch (...) {
        return "uncaught exception of an unknown type";
    }
    return {};
}

class FuzzReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzReplay, KeptInputsPass) {
    const rr_fuzz::Entry entry = EntryOf(GetParam());
    ASSERT_NE(entry, nullptr);
    const std::vector<fs::path> corpus = FilesBelow(kFuzzDir / "corpus" / GetParam());
    // A target without seeds would start from nothing in CI and find little in 30 seconds.
    EXPECT_FALSE(corpus.empty()) << "no seed corpus for " << GetParam();
    std::vector<fs::path> files = corpus;
    for (const fs::path& file : FilesBelow(kFuzzDir / "regressions" / GetParam())) files.push_back(file);
    for (const fs::path& file : files) {
        const std::string failure = Replay(entry, file);
        EXPECT_TRUE(failure.empty()) << fs::relative(file, kFuzzDir).string() << ": " << failure;
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(TargetNames()),
                         [](const auto& info) { return info.param; });

// Inputs kept under a name no target has would never be replayed.
TEST(FuzzReplayLayout, EveryKeptFolderNamesATarget) {
    const std::vector<std::string> names = TargetNames();
    for (const char* kind : {"corpus", "regressions"}) {
        const fs::path dir = kFuzzDir / kind;
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (!entry.is_directory()) continue;
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(std::find(names.begin(), names.end(), name) != names.end())
                << kind << "/" << name << " is not a fuzz target";
        }
    }
}

}  // namespace
