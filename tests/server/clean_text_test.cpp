#include <gtest/gtest.h>

#include <string>

#include "CleanText.h"

namespace {

using rampion::server::CleanNickname;
using rampion::server::CleanText;

TEST(CleanTextTest, NicknamesKeepWhatCanBeShownAndNothingElse) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"Ada", "Ada"},
        {"  Ada  ", "Ada"},
        {"", "Player"},
        {" \t\r\n", "Player"},
        {"\x01\x02\x7f", "Player"},
        {"A\nda", "Ada"},
        {"Häberle", "Häberle"},                                   // two-byte characters stay whole
        {"0123456789abcdefXYZ", "0123456789abcdef"},              // 16 characters
        {"ääääääääääääääääää", "ääääääääääääääää"},               // characters, not bytes
        {"🏃🏃🏃🏃🏃🏃🏃🏃🏃🏃🏃🏃🏃🏃🏃🏃🏃", "🏃🏃🏃🏃🏃🏃🏃🏃🏃🏃🏃🏃🏃🏃🏃🏃"},  // four-byte ones too
        {"abc\xff\xfe", "abc"},                                   // not UTF-8
        {"\xc3", "Player"},                                       // a cut-off sequence
        {"\xc0\xaf", "Player"},                                   // an overlong '/'
        {"\xed\xa0\x80x", "x"},                                   // a surrogate
        {"evil\xe2\x80\xaetxt.exe", "eviltxt.exe"},               // right-to-left override
        {"a\xc2\x85z", "az"},                                     // C1 control
        {"fifteen chars.. x", "fifteen chars.."},                 // no space left dangling by the cut
    };
    for (const Case& c : cases) EXPECT_EQ(CleanNickname(c.in), c.out) << c.in;
}

TEST(CleanTextTest, OtherTextsUseTheirOwnLimitAndMayComeOutEmpty) {
    EXPECT_EQ(CleanText("Outfit 1", 32), "Outfit 1");
    EXPECT_EQ(CleanText("\x01", 32), "");
    EXPECT_EQ(CleanText(std::string(100, 'x'), 32), std::string(32, 'x'));
}

}  // namespace
