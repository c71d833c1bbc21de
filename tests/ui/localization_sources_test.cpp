// Which localization file becomes the table: the player's own file for the language, the shipped
// one, then the same two for English; the first that exists, whatever it holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "shared/localization/CompositeFormat.h"
#include "shared/localization/LocalizationTable.h"
#include "support/TestDataDir.h"

namespace localization_sources_test {

namespace fs = std::filesystem;
using rampion::LocalizationMap;

// Writes small sets of localization files to disk and checks which of them LoadLocalizationTable
// picks and what table it makes of it. Prepare empties the fixture's directory and writes the
// files of one case, then Load hands the override folder and the shipped folder to the loader.
// Both work on the same root_, so Prepare has to run before Load, and a case sees nothing of the
// one before it. The last test stands apart from the fixture and reads the real shipped files in
// the source tree.
enum class Folder { Override, Shipped };

struct File {
    Folder folder;
    std::string name;
    std::string bytes;
    // When this is set, Prepare creates a directory called `name` and ignores `bytes`.
    bool isDirectory = false;
};

// Filled by position, so `expectNone` stays last and a case that expects a file can leave it out.
// With `expectNone` the expected folder and name are not looked at, but the table is still
// compared.
struct SourceCase {
    const char* name;
    std::string language;
    std::vector<File> files;
    // The file expected to be read; none when `expectNone`.
    Folder sourceFolder;
    std::string sourceName;
    LocalizationMap table;
    bool expectNone = false;
};

class LocalizationSources : public ::testing::Test {
protected:
    // root_ is initialized before this body runs, so it can be cleared here. Clearing at the start
    // as well as in the destructor covers an earlier run that ended before its destructor did.
    LocalizationSources() {
        engine::log::SetConsoleEnabled(false);
        fs::remove_all(root_);
    }
    ~LocalizationSources() override { fs::remove_all(root_); }

    fs::path FolderOf(Folder folder) const {
        return root_ / (folder == Folder::Override ? "data/Localization" : "assets/localization");
    }
    // Both folders are created even for an empty list: an ofstream makes no directories, and the
    // case without files is then about missing files, not missing folders.
    void Prepare(const std::vector<File>& files) {
        fs::remove_all(root_);
        fs::create_directories(FolderOf(Folder::Override));
        fs::create_directories(FolderOf(Folder::Shipped));
        for (const File& file : files) {
            const fs::path path = FolderOf(file.folder) / file.name;
            if (file.isDirectory) {
                fs::create_directories(path);
            } else {
                // Binary mode keeps the bytes as the case gives them; text mode on Windows would
                // write each \n as CR LF. The temporary stream closes at the end of this
                // statement, so the file is complete before Load opens it.
                std::ofstream(path, std::ios::binary) << file.bytes;
            }
        }
    }
    rampion::LocalizationLoad Load(const std::string& language) {
        return rampion::LoadLocalizationTable(language, FolderOf(Folder::Override), FolderOf(Folder::Shipped));
    }

    const fs::path root_ = testing_support::TestDataDir("ui");
};

TEST_F(LocalizationSources, TheFirstFileThatExistsIsTheTable) {
    // Each text names its own folder and language, so the value of `k` alone tells which file was
    // read. The cases drop files from the front of the order: without the player's German file the
    // shipped German one wins over the player's English one, so language counts before folder.
    const File germanOverride{Folder::Override, "German.txt", "k=player de"};
    const File germanShipped{Folder::Shipped, "German.txt", "k=shipped de"};
    const File englishOverride{Folder::Override, "English.txt", "k=player en"};
    const File englishShipped{Folder::Shipped, "English.txt", "k=shipped en"};
    const std::vector<SourceCase> cases = {
        {"the player's file first", "German", {germanOverride, germanShipped, englishOverride, englishShipped},
         Folder::Override, "German.txt", {{"k", "player de"}}},
        {"then the shipped one", "German", {germanShipped, englishOverride, englishShipped}, Folder::Shipped,
         "German.txt", {{"k", "shipped de"}}},
        {"French device: the player's English file", "French", {germanOverride, germanShipped, englishOverride,
         englishShipped}, Folder::Override, "English.txt", {{"k", "player en"}}},
        {"French device: the shipped English file", "French", {germanShipped, englishShipped}, Folder::Shipped,
         "English.txt", {{"k", "shipped en"}}},
        {"an empty file of the player's wins over the shipped one", "German",
         {{Folder::Override, "German.txt", ""}, germanShipped, englishShipped}, Folder::Override, "German.txt", {}},
        {"an empty shipped file wins over English", "German", {{Folder::Shipped, "German.txt", ""}, englishShipped},
         Folder::Shipped, "German.txt", {}},
        {"a file of only lines without '=' is an empty table too", "German",
         {{Folder::Override, "German.txt", "\n\n"}, germanShipped}, Folder::Override, "German.txt", {}},
        {"a folder of the file's name counts as missing", "German",
         {{Folder::Override, "German.txt", "", true}, {Folder::Shipped, "German.txt", "", true}, englishShipped},
         Folder::Shipped, "English.txt", {{"k", "shipped en"}}},
        {"names are exact", "German", {{Folder::Override, "german.txt", "k=lower"}, englishShipped}, Folder::Shipped,
         "English.txt", {{"k", "shipped en"}}},
        {"a UTF-16 file of the player's", "German",
         {{Folder::Override, "German.txt", std::string("\xFF\xFE" "k\0=\0\xFC\0", 8)}, germanShipped},
         Folder::Override, "German.txt", {{"k", "\xC3\xBC"}}},
        {"no file at all", "German", {}, Folder::Override, "", {}, true},
    };
    for (const SourceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Prepare(c.files);
        // An empty file and no file both give an empty table; only `source` tells them apart, so
        // it is checked along with the table.
        const rampion::LocalizationLoad load = Load(c.language);
        EXPECT_EQ(load.table, c.table);
        if (c.expectNone)
            EXPECT_TRUE(load.source.empty()) << load.source;
        else
            EXPECT_EQ(load.source, FolderOf(c.sourceFolder) / c.sourceName);
    }
}

// One bad byte costs neither its line nor the lines before it: the FF turns into U+FFFD (EF BF BD)
// at the end of the value, and the load gives exactly one warning, which carries the path.
TEST_F(LocalizationSources, AFileThatIsNotValidTextIsUsedAsFarAsItReadsAndNamedInTheLog) {
    Prepare({{Folder::Override, "German.txt", "Good=gut\nBad=schlecht \xFF\n"}});
    engine::LogCapture log;
    const rampion::LocalizationLoad load = Load("German");
    EXPECT_EQ(load.table, (LocalizationMap{{"Good", "gut"}, {"Bad", "schlecht \xEF\xBF\xBD"}}));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, (FolderOf(Folder::Override) / "German.txt").string()));

    // Missing files are what the fallback is for: no warning.
    log.Clear();
    Prepare({});
    Load("German");
    EXPECT_TRUE(log.Entries().empty());
}

// The shipped texts are read by every player: both languages must hold the same keys, in files
// a text editor on any system leaves alone, and every text must format.
TEST(ShippedLocalization, EnglishAndGermanHoldTheSameUsableTexts) {
    // Reads the source tree itself, not files written by a test, so a wrong edit to a shipped text
    // fails here.
    const fs::path folder = fs::path(RR_SOURCE_DIR) / "assets" / "localization";
    std::vector<std::vector<std::string>> keys;
    for (const char* language : {"English", "German"}) {
        SCOPED_TRACE(language);
        // Opened as binary so that a CR in the file reaches the check below on every platform.
        std::ifstream in(folder / (std::string(language) + ".txt"), std::ios::binary);
        // ASSERT leaves the test at once, so the comparison at the end finds two lists of keys.
        ASSERT_TRUE(in) << "no shipped file";
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const rampion::DecodedText decoded = rampion::DecodeText(bytes);
        // Utf8 and not Utf8WithMark: a byte order mark at the start of a shipped file fails this.
        EXPECT_EQ(decoded.encoding, rampion::TextEncoding::Utf8);
        EXPECT_TRUE(decoded.valid);
        EXPECT_EQ(bytes.find('\r'), std::string::npos) << "CR LF line ends put a CR into every text";

        size_t start = 0;
        while (start < bytes.size()) {
            size_t end = bytes.find('\n', start);
            // A last line without a line end runs to the end of the bytes: for "a=b" `end` becomes
            // 3 and `start` 4, which ends the loop. "a=b\n" ends with `start` at 4 too, so no
            // empty line is made up after it.
            if (end == std::string::npos) end = bytes.size();
            const std::string line = bytes.substr(start, end - start);
            // Empty lines separate blocks; anything else without '=' would be lost silently.
            EXPECT_TRUE(line.empty() || line.find('=') != std::string::npos) << line;
            start = end + 1;
        }

        const LocalizationMap table = rampion::ParseLocalizationText(decoded.utf8);
        EXPECT_FALSE(table.empty());
        std::vector<std::string> names;
        // Eight values cover {0} to {7}; a text that uses {8} throws and fails. They are all
        // strings, which ignore number formats, so this checks the placeholders and not how
        // numbers come out.
        const rampion::FormatParameters plenty{"a", "b", "c", "d", "e", "f", "g", "h"};
        for (const auto& [key, value] : table) {
            names.push_back(key);
            EXPECT_FALSE(value.empty()) << key;
            EXPECT_NO_THROW(rampion::FormatComposite(value, plenty)) << key << "=" << value;
        }
        keys.push_back(names);
    }
    // The lists hold the keys in the order each table yields them, so a key present in one
    // language only shows up as a difference.
    EXPECT_EQ(keys[0], keys[1]);
}

}  // namespace localization_sources_test
