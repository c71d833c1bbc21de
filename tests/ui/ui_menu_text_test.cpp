// The nickname as the menu stores and shows it, and numbers grouped by thousands.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/ui/MenuText.h"
#include "shared/localization/LocalizationTable.h"

namespace ui_menu_text_test {
namespace {

using rampion::CleanNickname;
using rampion::GroupThousands;

// Controls and malformed bytes count as gone before the spaces are trimmed, so "\x01\x02   x"
// leaves only "x". A name with nothing left becomes "Player".
TEST(MenuText, ANicknameIsCleanedCutAndTrimmed) {
    struct Case {
        // A std::string because one name holds a zero byte: its length is given as 3 + 1 + 4 = 8,
        // where a plain literal would end at "nul".
        std::string typed;
        std::string shown;
    };
    // The limit counts characters: 17 letters of two bytes each, 34 bytes, come out as 16 letters
    // in 32 bytes. In "fifteen chars a bc" the sixteenth character is a space, so after the cut it
    // is trimmed to 15.
    for (const Case& c : {
             Case{"Anna", "Anna"},
             Case{"  Anna  ", "Anna"},
             Case{"Anna Lena", "Anna Lena"},
             Case{"", "Player"},
             Case{"     ", "Player"},
             Case{"\t\n\x01", "Player"},
             Case{"An\nna\x7f", "Anna"},
             Case{"Anna\xc2\x85", "Anna"},                           // a C1 control
             Case{"Anna\xe2\x80\xa8X", "AnnaX"},                     // the line separator
             Case{"J\xc3\xbcrgen", "J\xc3\xbcrgen"},                 // ü stays
             Case{"Bad\xff\xfe byte", "Bad byte"},                   // stray bytes go
             Case{"Over\xc0\xaflong", "Overlong"},                   // an overlong "/" goes
             Case{"Sur\xed\xa0\x80rogate", "Surrogate"},             // so does a surrogate
             Case{"Cut\xe2\x82", "Cut"},                             // a sequence cut short
             Case{"abcdefghijklmnopqrst", "abcdefghijklmnop"},       // 16 characters
             Case{"\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4"
                  "\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4",
                  "\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4"
                  "\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4"},                  // characters, not bytes
             Case{"fifteen chars ab c", "fifteen chars ab"},
             Case{"fifteen chars a bc", "fifteen chars a"},          // the cut leaves no trailing space
             Case{"\x01\x02   x", "x"},
             Case{std::string("nul\0byte", 8), "nulbyte"},
         })
        EXPECT_EQ(CleanNickname(c.typed), c.shown) << '"' << c.typed << '"';
}

// The sign is no digit and takes no part in the grouping. INT64_MIN is a case of its own because
// its magnitude is one more than int64_t holds, so a plain negation would overflow.
TEST(MenuText, NumbersAreGroupedByThousands) {
    struct Case {
        int64_t value;
        const char* separator;
        const char* text;
    };
    // The literal with no-break spaces is split after each \xa0, since a hex escape swallows all
    // hex digits that follow: "\xa0147" would be read as one escape.
    for (const Case& c : {Case{0, ".", "0"}, Case{999, ".", "999"}, Case{1000, ".", "1.000"}, Case{1500, ".", "1.500"},
                          Case{1500, ",", "1,500"}, Case{123456, ",", "123,456"}, Case{1234567, ".", "1.234.567"},
                          Case{-1500, ".", "-1.500"}, Case{2147483647, "\xc2\xa0", "2\xc2\xa0" "147\xc2\xa0" "483\xc2\xa0" "647"},
                          Case{INT64_MIN, ",", "-9,223,372,036,854,775,808"}})
        EXPECT_EQ(GroupThousands(c.value, c.separator), c.text) << c.value;
}

// The shipped tables say how each language groups: "1.500" diamonds in German, "1,500" in English.
TEST(MenuText, TheShippedTablesGroupAsTheirLanguageDoes) {
    const std::filesystem::path shipped = std::filesystem::path(RR_SOURCE_DIR) / "assets" / "localization";
    for (auto [language, text] : {std::pair{"German", "1.500"}, std::pair{"English", "1,500"}}) {
        const rampion::LocalizationLoad load = rampion::LoadLocalizationTable(language, shipped / "no override folder", shipped);
        // Checked before at(), which throws on a missing key; this way the failure names the
        // language.
        ASSERT_EQ(load.table.count(rampion::kThousandsSeparatorKey), 1u) << language;
        EXPECT_EQ(GroupThousands(1500, load.table.at(rampion::kThousandsSeparatorKey)), text) << language;
    }
}

}  // namespace
}  // namespace ui_menu_text_test
