// The character screen on a menu canvas built here: the outfit panels with owned and unowned
// outfits, choosing an owned outfit, buying one with diamonds through the confirm and no-credit
// dialogs, prices as labels write them, the diamond labels, and the highlighted tile.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "game/ui/CharacterSelection.h"
#include "game/ui/MenuText.h"
#include "game/ui/UILocalization.h"
#include "ui/ui_menu_fixture.h"

namespace ui_test {
namespace {

using rampion::OutfitSelection;

class OutfitsTest : public MenuTest {
protected:
    // The character button shows from the third finished race on, and OpenOutfits has to press it.
    OutfitsTest() { data.LevelFinishedCount = 3; }

    // The character panel open, and the outfit panel of `name`.
    Character& OpenOutfits(const std::string& name) {
        // Needs a controller that is awake. The switch to the character panel waits for the main
        // menu's hide animation, hence Settle; the outfit panel is a plain object, so one frame
        // will do.
        characterButton->Press();
        Settle();
        characters[name].tile->Press();
        Frames(1);
        return characters[name];
    }
    // Element 0 is outfit 1, so {true, false, true} means that 1 and 3 are owned. The check inside
    // also holds that exactly one of each available and unavailable pair is on.
    std::vector<bool> Owned(const Character& c) const {
        std::vector<bool> owned;
        for (const auto& [i, outfit] : c.outfits) {
            EXPECT_NE(outfit.available->activeSelf(), outfit.unavailable->activeSelf()) << "outfit " << i;
            owned.push_back(outfit.available->activeSelf());
        }
        return owned;
    }
};

TEST_F(OutfitsTest, ACharacterTileOpensItsOutfitsOwnedOrNot) {
    // New records already own the first outfit of Tamarek but nothing of Ansgar's; with this entry
    // Tamarek has outfits 1 and 3. An owned outfit is stored as the character's name, " - " and
    // the outfit's name.
    data.AvailableOutfits.push_back("Tamarek - Outfit 3");
    CreateController();

    Character& tamarek = OpenOutfits("Tamarek");
    EXPECT_TRUE(tamarek.outfitPanel->activeSelf());
    EXPECT_EQ(Owned(tamarek), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(Focused(), tamarek.outfits[3].tile->gameObject()) << "the last owned outfit";

    tamarek.close->Press();
    Frames(1);
    EXPECT_FALSE(tamarek.outfitPanel->activeSelf());
    EXPECT_TRUE(characterPanel->activeSelf());
    EXPECT_EQ(Focused(), tamarek.tile->gameObject());

    // A character with nothing owned: all three unavailable, the focus on the first.
    Character& ansgar = OpenOutfits("Ansgar");
    EXPECT_EQ(Owned(ansgar), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(Focused(), ansgar.outfits[1].tile->gameObject());

    controller->ShowOutfitPanel("Nobody");  // not in the roster: nothing
    EXPECT_TRUE(bus.empty());
}

TEST_F(OutfitsTest, AnOwnedOutfitIsChosenSavedAndLeadsToTheMainMenu) {
    CreateController();
    Character& pinn = OpenOutfits("Pinn");
    // Pinn's first outfit is owned from the start, so the tap is a choice and needs no purchase.
    // Character and outfit go into two separate fields of the records.
    pinn.outfits[1].tile->Press();
    Settle();

    EXPECT_EQ(data.PlayerName, "Pinn");
    EXPECT_EQ(data.OutfitName, "Outfit 1");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].PlayerName, "Pinn");
    EXPECT_FALSE(pinn.outfitPanel->activeSelf());
    EXPECT_FALSE(characterPanel->activeSelf()) << "switched away with its hide animation";
    EXPECT_TRUE(mainMenu->activeSelf());
    EXPECT_EQ(Focused(), start->gameObject());
}

// Exactly enough counts as enough: 1500 diamonds for a price of 1500 open the confirm dialog, 1499
// the no-credit one.
TEST_F(OutfitsTest, ThePriceIsComparedStrictly) {
    struct Case {
        int diamonds;
        bool confirmOpens;
    };
    CreateController();
    Character& pinn = OpenOutfits("Pinn");
    for (const Case& c : {Case{1500, true}, Case{1499, false}, Case{0, false}, Case{90000, true}}) {
        // Written straight into the records while the menu is open, so the tap has to read the
        // count afresh. Each round must close its dialog, because the tiles take no clicks behind
        // an open one.
        data.DiamondCount = c.diamonds;
        pinn.outfits[2].tile->Press();  // "1.500"
        Frames(1);
        EXPECT_EQ(confirm->activeSelf(), c.confirmOpens) << c.diamonds;
        EXPECT_EQ(noCredit->activeSelf(), !c.confirmOpens) << c.diamonds;
        if (c.confirmOpens) {
            EXPECT_EQ(confirmPrice->text, "1.500") << "the label's text as it stands";
            EXPECT_EQ(Focused(), yes->gameObject());
            no->Press();
        } else {
            EXPECT_EQ(Focused(), noCreditOk->gameObject());
            EXPECT_EQ(noCreditDiamonds->text, rampion::GroupedCount(c.diamonds));
            noCreditOk->Press();
        }
        Frames(1);
        EXPECT_FALSE(confirm->activeSelf());
        EXPECT_FALSE(noCredit->activeSelf());
        EXPECT_TRUE(pinn.outfitPanel->activeSelf()) << "back on the outfits";
    }
    EXPECT_TRUE(saved.empty()) << "looking costs nothing";
}

TEST_F(OutfitsTest, BuyingLowersTheDiamondsAndSavesBothInOneSave) {
    // 1600 diamonds less the price of 1500 leave 100. The bought outfit is appended to the owned
    // ones and at once becomes the chosen one.
    data.DiamondCount = 1600;
    CreateController();
    Character& pinn = OpenOutfits("Pinn");
    pinn.outfits[2].tile->Press();
    Frames(1);
    yes->Press();
    Frames(1);

    EXPECT_EQ(data.DiamondCount, 100);
    EXPECT_EQ(data.AvailableOutfits.back(), "Pinn - Outfit 2");
    EXPECT_EQ(data.PlayerName, "Pinn");
    EXPECT_EQ(data.OutfitName, "Outfit 2");
    ASSERT_EQ(saved.size(), 1u) << "one save, so the file never holds the outfit with the old balance";
    EXPECT_EQ(saved[0].DiamondCount, 100);
    EXPECT_EQ(saved[0].AvailableOutfits.back(), "Pinn - Outfit 2");
    for (const engine::UiText* label : {characterDiamonds, noCreditDiamonds, shopDiamonds}) EXPECT_EQ(label->text, "100");
    EXPECT_FALSE(confirm->activeSelf());
    EXPECT_TRUE(pinn.outfitPanel->activeSelf()) << "the panel stays, the new outfit owned";
    EXPECT_EQ(Owned(pinn), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(Focused(), pinn.outfits[2].tile->gameObject());

    // A further tap on it is a choice of an owned outfit.
    pinn.outfits[2].tile->Press();
    Settle();
    // 100 diamonds would not pay for the outfit again, so had the tap counted as a purchase, the
    // no-credit dialog would be open in place of the main menu.
    EXPECT_TRUE(mainMenu->activeSelf());
    EXPECT_EQ(data.DiamondCount, 100);
}

// What could happen between the dialog opening and Yes: the diamonds went down, the outfit came
// some other way, a tile behind the dialog was clicked.
TEST_F(OutfitsTest, YesChecksThePurchaseAgain) {
    data.DiamondCount = 2000;
    CreateController();
    Character& pinn = OpenOutfits("Pinn");

    pinn.outfits[2].tile->Press();
    Frames(1);
    ASSERT_TRUE(confirm->activeSelf());
    // Behind the dialog the tiles take no clicks: the dialog stays for outfit 2.
    pinn.outfits[3].tile->Press();
    pinn.close->Press();
    characters["Ansgar"].tile->Press();
    Frames(1);
    EXPECT_TRUE(confirm->activeSelf());
    EXPECT_TRUE(pinn.outfitPanel->activeSelf());
    EXPECT_FALSE(characters["Ansgar"].outfitPanel->activeSelf());
    EXPECT_EQ(confirmPrice->text, "1.500");

    // 1000 no longer covers the 1500 that was affordable when the dialog opened, so Yes has to
    // compare again rather than rely on the earlier check.
    data.DiamondCount = 1000;
    yes->Press();
    Frames(1);
    EXPECT_EQ(data.DiamondCount, 1000) << "too few now: nothing bought";
    EXPECT_EQ(data.AvailableOutfits.size(), 3u);
    EXPECT_TRUE(saved.empty());
    EXPECT_FALSE(confirm->activeSelf());
    EXPECT_TRUE(noCredit->activeSelf()) << "told so instead";
    noCreditOk->Press();
    Frames(1);

    data.DiamondCount = 2000;
    pinn.outfits[2].tile->Press();
    Frames(1);
    data.AvailableOutfits.push_back("Pinn - Outfit 2");
    yes->Press();
    Frames(1);
    EXPECT_EQ(data.DiamondCount, 2000) << "owned meanwhile: not paid for twice";
    EXPECT_EQ(std::count(data.AvailableOutfits.begin(), data.AvailableOutfits.end(), "Pinn - Outfit 2"), 1);
    EXPECT_EQ(data.OutfitName, "Outfit 2") << "but chosen";
}

TEST_F(OutfitsTest, TheDiamondCountNeverGoesBelowZero) {
    // 30 - 100 would be -70 and stops at 0, and the missing 70 are not remembered: adding 80 then
    // gives 80, not 10.
    data.DiamondCount = 30;
    CreateController();
    controller->IncDiamondCount(-100);
    EXPECT_EQ(data.DiamondCount, 0);
    EXPECT_EQ(characterDiamonds->text, "0");
    controller->IncDiamondCount(80);
    EXPECT_EQ(data.DiamondCount, 80);
    data.DiamondCount = 2147483600;
    // 2147483600 + 800 is 753 above the largest int, so the limit has to be applied before the sum
    // is stored in one; overflow of a signed int is undefined.
    controller->IncDiamondCount(800);
    EXPECT_EQ(data.DiamondCount, 2147483647) << "nor wraps round at the top";
    EXPECT_EQ(bus, (std::vector<std::string>{"Save", "Save", "Save"}));
}

TEST_F(OutfitsTest, TheNoCreditDialogOffersAnAdAndStaysOpen) {
    data.DiamondCount = 10;
    CreateController();
    Character& pinn = OpenOutfits("Pinn");
    pinn.outfits[3].tile->Press();
    Frames(1);
    // The message goes out within Press, so no frame is needed before looking at bus. Asking for
    // an ad saves nothing; the diamonds come later through IncDiamondCount.
    showAd->Press();
    EXPECT_EQ(bus, std::vector<std::string>{"ShowAd"});
    EXPECT_TRUE(noCredit->activeSelf());
    // A watched ad's diamonds show in the open dialog.
    controller->IncDiamondCount(50);
    EXPECT_EQ(noCreditDiamonds->text, "60");
}

TEST_F(OutfitsTest, APriceIsReadIgnoringEitherGrouping) {
    struct Case {
        const char* label;
        std::optional<int> price;
    };
    // Dots and commas between digits are dropped, and spaces around the label are trimmed. There
    // is no value for a separator at either end, a space inside, a sign, letters or a number above
    // the int range. "0" is a real price, so a caller must test for the missing value and not for
    // zero.
    for (const Case& c : {Case{"1.500", 1500}, Case{"1,500", 1500}, Case{"0", 0}, Case{"750", 750},
                          Case{" 3.000 ", 3000}, Case{"1.000.000", 1000000}, Case{"", std::nullopt},
                          Case{"abc", std::nullopt}, Case{"-5", std::nullopt}, Case{"1.5x", std::nullopt},
                          Case{".500", std::nullopt}, Case{"500.", std::nullopt}, Case{"1 500", std::nullopt},
                          Case{"99999999999", std::nullopt}, Case{"2147483647", 2147483647}})
        EXPECT_EQ(OutfitSelection::ParsePrice(c.label), c.price) << '"' << c.label << '"';
}

TEST_F(OutfitsTest, AnUnreadablePriceIsLoggedAndThatOutfitIsNotForSale) {
    // The constructor has already built a canvas with readable prices, so the new label needs a
    // canvas of its own, made before the controller reads the prices.
    priceTexts[3] = "Preis";
    BuildCanvas();
    data.DiamondCount = 100000;
    CreateController();

    EXPECT_TRUE(log.Contains("Preis")) << "the label is named";
    ASSERT_EQ(controller->characterSelection.size(), 10u) << "the menu still builds";
    Character& pinn = OpenOutfits("Pinn");
    // 100000 diamonds rule out a lack of credit: with no price, neither dialog may open.
    pinn.outfits[3].tile->Press();
    Frames(1);
    EXPECT_FALSE(confirm->activeSelf());
    EXPECT_FALSE(noCredit->activeSelf());
    EXPECT_EQ(data.DiamondCount, 100000);

    pinn.outfits[2].tile->Press();  // its neighbours are
    Frames(1);
    EXPECT_TRUE(confirm->activeSelf());
}

TEST_F(OutfitsTest, DiamondLabelsGroupAsTheTextTableSays) {
    data.DiamondCount = 1500;
    auto* table = Object("Localization")->AddComponent<rampion::UILocalization>();
    CreateController();
    for (auto [separator, text] : {std::pair{".", "1.500"}, std::pair{",", "1,500"}}) {
        table->localization[rampion::kThousandsSeparatorKey] = separator;
        controller->UpdateDiamondText();
        for (const engine::UiText* label : {characterDiamonds, noCreditDiamonds, shopDiamonds})
            EXPECT_EQ(label->text, text);
    }
    // Without an entry the comma is used, and the digits are grouped in threes from the right.
    table->localization.erase(rampion::kThousandsSeparatorKey);
    data.DiamondCount = 12345678;
    controller->UpdateDiamondText();
    EXPECT_EQ(shopDiamonds->text, "12,345,678") << "without the key";
}

TEST_F(OutfitsTest, TheFocusedTileIsHighlighted) {
    CreateController();
    Character& pinn = characters["Pinn"];
    // Stands in for a focus change; the highlight follows this message and also works on tiles
    // whose panel is closed.
    NotificationCenter::Publish(rampion::UISelectedEvent(pinn.tile->gameObject()));
    for (auto& [name, c] : characters) {
        EXPECT_EQ(c.selected->activeSelf(), name == "Pinn") << name;
        EXPECT_EQ(c.unselected->activeSelf(), name != "Pinn") << name;
    }

    NotificationCenter::Publish(rampion::UISelectedEvent(pinn.outfits[2].tile->gameObject()));
    EXPECT_FALSE(pinn.selected->activeSelf()) << "the tile lost the focus";
    for (auto& [name, c] : characters)
        for (auto& [i, o] : c.outfits) {
            // One outfit among those of all characters: the same number under another name must
            // stay plain, which a match on "Outfit 2 Panel" alone would get wrong.
            const bool on = name == "Pinn" && i == 2;
            EXPECT_EQ(o.selected->activeSelf(), on) << name << " " << i;
            EXPECT_EQ(o.selectedPriceHeader->activeSelf(), on) << name << " " << i;
            EXPECT_EQ(o.unselected->activeSelf(), !on) << name << " " << i;
            EXPECT_EQ(o.priceHeader->activeSelf(), !on) << name << " " << i;
        }

    // Nothing has the focus now, so the last highlight has to go although no other tile takes
    // over.
    NotificationCenter::Publish(rampion::UISelectedEvent(nullptr));
    EXPECT_FALSE(pinn.outfits[2].selected->activeSelf());
}

}  // namespace
}  // namespace ui_test
