// The menu canvas as the screens find it: the screen controller and the text table on it, every
// fixed text in both languages with prices that read as their diamonds, ten character tiles in
// two rows, outfit tiles that show owned or price, dialogs over the outfits, the hero left in
// sight, real toggles, a nickname field of sixteen characters, the title card's intro, screens
// that come and go on their triggers, and a focus ring that follows its button.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/look/RunnerLook.h"
#include "content/ui/FocusRing.h"
#include "content/ui/PanelAnimation.h"
#include "content/ui/RaceCanvas.h"
#include "content/ui/UiKit.h"
#include "content/ui/menu/MenuCanvas.h"
#include "engine/anim/Animator.h"
#include "engine/render/RenderServer.h"
#include "engine/render/overlay/OverlaySystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/ui/UIController.h"
#include "game/ui/UILocalization.h"
#include "game/ui/UILocalize.h"
#include "game/ui/UIUtils.h"
#include "shared/match/PlayerType.h"
#include "support/EngineFixture.h"

namespace {

// Used twice, as the step handed to the engine fixture and as the divisor in Seconds(), so a wait
// in seconds and the engine's own clock agree.
constexpr float kMenuStep = 1.0f / 60.0f;

// Reads a language file straight from the source tree, independently of the game's own loader, so
// the two can be compared. Lines without an equals sign are skipped and a repeated key keeps its
// last value. A file that can't be opened fails the test but still returns an empty table. Binary
// mode leaves line ends as they are in the file.
std::map<std::string, std::string> ReadMenuTextTable(const std::string& language) {
    std::ifstream file(std::string(RR_SOURCE_DIR) + "/assets/localization/" + language + ".txt", std::ios::binary);
    EXPECT_TRUE(file.good()) << language;
    std::map<std::string, std::string> table;
    std::string line;
    while (std::getline(file, line)) {
        // The split is at the first equals sign, so words may hold further ones: "a=b=c" gives key
        // "a" and words "b=c".
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos) table[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return table;
}

// Gives each test its own menu canvas in a fresh scene, already one frame old. UIUtils is reached
// through static calls and not through the scene, so it is reset before the canvas is built and
// again on the way out; otherwise one test's panels could colour the next.
class MenuCanvasTest : public testing_support::EngineTest {
protected:
    MenuCanvasTest() : EngineTest(kMenuStep) {
        rampion::UIUtils::ResetForTests();
        engine().CreateScene("Menue");
        canvas = content::ui::menu::BuildMenuCanvas();
        Frames(1);
    }
    ~MenuCanvasTest() override { rampion::UIUtils::ResetForTests(); }

    // Searches the whole canvas unless a subtree is given. Names such as "Button OK", "Current
    // Diamonds Text" and "Outfit 1 Price Text" occur under several parents, so pass the parent
    // whenever it matters which one is meant. A miss is recorded without ending the test, and null
    // comes back.
    engine::GameObject* Named(const std::string& name, engine::GameObject* under = nullptr) const {
        engine::GameObject* found = (under ? under : canvas)->FindDescendant(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Lays the object out against the surface the render server has now, in the same points as the
    // surface's widthPoints and heightPoints, so results can be compared with fractions of the
    // screen. The object must have a layout, as the result is dereferenced directly.
    engine::ScreenRect RectOf(const engine::GameObject& object) {
        return *engine::OverlaySystem::LayoutRect(object, engine::RenderServer::Of(engine()).surface());
    }
    // The cast drops any part of a frame, and a quotient that lands just below a whole number
    // loses one more. The two added frames make up for both, so the wait is never shorter than
    // asked: one second is about 60 steps and runs 61 or 62 frames.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / kMenuStep) + 2); }

    engine::GameObject* canvas = nullptr;
};

// The comparisons are strict, so rectangles that merely share an edge don't overlap: with one
// spanning x from 0 to 10 and the other from 10 to 20, 10 < 10 fails.
bool Overlaps(const engine::ScreenRect& a, const engine::ScreenRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

TEST_F(MenuCanvasTest, TheTextTableFillsTheLabelsBeforeTheScreenControllerReadsThem) {
    engine::GameObject* object = engine::Find(content::ui::kUiControllerObject);
    ASSERT_NE(object, nullptr);
    auto* controller = object->GetComponent<rampion::UIController>();
    auto* table = object->GetComponent<rampion::UILocalization>();
    ASSERT_TRUE(controller && table);
    EXPECT_EQ(controller->menueCanvas, canvas);
    // The menu is built without a race canvas, so this reference has to stay empty.
    EXPECT_EQ(controller->gameCanvas, nullptr);
    EXPECT_EQ(table->canvas, canvas);
    // Components wake in the order they were added: the outfits' price labels must hold the
    // table's words when the screen controller reads the prices from them.
    const auto& components = object->components();
    // Finds a component's place by identity, comparing pointers, so the two places can be compared
    // as an order of adding.
    const auto at = [&](const engine::Component* component) {
        return std::find_if(components.begin(), components.end(), [&](const auto& c) { return c.get() == component; });
    };
    EXPECT_LT(at(table), at(controller));
    // The screens both scenes share are the controller's in the menu too.
    EXPECT_EQ(controller->messagePanel, Named("Screen - Message Box"));
    EXPECT_EQ(controller->searchPlayerPanel, Named("Screen - Search Players"));
    EXPECT_EQ(controller->levelLoadingPanel, Named("Screen - Loading Level"));
}

TEST_F(MenuCanvasTest, EveryFixedTextHasItsWordsInEnglishAndGermanAndEveryPriceReadsAsItsDiamonds) {
    const std::map<std::string, std::string> english = ReadMenuTextTable("English");
    const std::map<std::string, std::string> german = ReadMenuTextTable("German");
    // The labels are checked against the table the game loaded, not against one of the two files,
    // so the test holds whichever language is current.
    const auto* loaded = engine::Find(content::ui::kUiControllerObject)->GetComponent<rampion::UILocalization>();
    ASSERT_NE(loaded, nullptr);
    std::set<std::string> keys;
    // The true takes in markers under switched-off objects, such as the outfit panels. Without it
    // their labels would go unchecked.
    for (const auto* marker : canvas->GetComponentsInChildren<rampion::UILocalize>(true)) {
        SCOPED_TRACE(marker->key + " on " + marker->gameObject()->name());
        keys.insert(marker->key);
        ASSERT_NE(marker->text, nullptr);
        ASSERT_EQ(english.count(marker->key), 1u);
        ASSERT_EQ(german.count(marker->key), 1u);
        // Every label was filled when the table was read, inactive screens' too.
        EXPECT_EQ(marker->text->text, loaded->localization.at(marker->key));
    }
    // The loop above proves something only about markers that exist. A label that lost its marker
    // would slip through it, so these keys are also required to turn up on the canvas.
    for (const char* key : {"Button Play", "Button Characters", "Button Shop", "Button Settings", "Login Title",
                            "Character Title", "Settings Sound", "Settings Music", "Settings Voice", "Credits Title"})
        EXPECT_EQ(keys.count(key), 1u) << key;
    // A language is named in its own words, whichever language the table is in.
    for (const char* name : {"Button German", "Button English"})
        EXPECT_TRUE(Named(name)->GetComponentsInChildren<rampion::UILocalize>(true).empty()) << name;

    // Every outfit's price label, in either language, is its price once the grouping is left out,
    // and is grouped the language's way.
    for (const std::string& character : rampion::PlayerType::GetClientValues()) {
        // The outfit labels have the same names under each character, so the search below has to
        // start from this character's panel.
        engine::GameObject* outfits = Named(character + " - Outfit Panel");
        for (int i = 1; i <= 3; ++i) {
            SCOPED_TRACE(character + " outfit " + std::to_string(i));
            engine::GameObject* label = Named("Outfit " + std::to_string(i) + " Price Text", outfits);
            const auto* marker = label->GetComponent<rampion::UILocalize>();
            ASSERT_NE(marker, nullptr);
            // Collects the price from both languages. "1,500" and "1.500" both come down to 1500
            // and leave one entry; a differing price would leave two.
            std::set<int> prices;
            for (const auto* table : {&english, &german}) {
                const std::string words = table->at(marker->key);
                std::string digits;
                for (char c : words)
                    if (c != '.' && c != ',') digits += c;
                // The conversion below throws on an empty string, so a label without digits must
                // end the test here.
                ASSERT_FALSE(digits.empty());
                // std::stoi stops quietly at the first character that isn't a digit, so "1500 x"
                // would pass as 1500. This check catches such leftovers.
                EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << words;
                prices.insert(std::stoi(digits));
                // Below a thousand there is nothing to group. From 1000 on, the English words need
                // a comma and the German ones a point; the table's address tells which language
                // this round is about.
                if (std::stoi(digits) >= 1000) {
                    EXPECT_NE(words.find(table == &english ? ',' : '.'), std::string::npos) << words;
                }
            }
            EXPECT_EQ(prices.size(), 1u) << "the languages agree on the price";
            EXPECT_GT(*prices.begin(), 0);
        }
    }
}

TEST_F(MenuCanvasTest, TheCharacterScreenShowsTenTilesInTwoRowsOfFiveInTheRunnersColours) {
    engine::GameObject* panel = Named("Character Panel");
    panel->SetActive(true);
    Frames(1);
    const engine::DrawingSurface surface = engine::RenderServer::Of(engine()).surface();
    const engine::ScreenRect window{{0.0f, 0.0f},
                                    {static_cast<float>(surface.widthPoints), static_cast<float>(surface.heightPoints)}};
    std::vector<engine::ScreenRect> tiles;
    // Left and top edges are collected as exact floats. Tiles in one column must therefore agree
    // to the last bit, and a tile that is slightly off adds an entry and fails the counts below.
    std::set<float> columns;
    std::set<float> rows;
    for (const std::string& character : rampion::PlayerType::GetClientValues()) {
        SCOPED_TRACE(character);
        engine::GameObject* tile = Named(character + " - Panel", panel);
        ASSERT_NE(tile, nullptr);
        const engine::ScreenRect rect = RectOf(*tile);
        EXPECT_TRUE(rect.min.x >= window.min.x && rect.min.y >= window.min.y && rect.max.x <= window.max.x &&
                    rect.max.y <= window.max.y);
        // Each tile is compared with those placed before it, which covers each pair once: for ten
        // tiles, 0 + 1 + ... + 9 = 45 comparisons.
        for (const engine::ScreenRect& other : tiles) EXPECT_FALSE(Overlaps(rect, other));
        tiles.push_back(rect);
        columns.insert(rect.min.x);
        rows.insert(rect.min.y);
        // The runner's colours behind its portrait, the plain name showing and the gold one not
        // (until the tile has the focus).
        const auto* backdrop = tile->FindDescendant("Backdrop")->GetComponent<engine::UiImage>();
        // Narrowing to three components leaves alpha out, so the backdrop may be see-through as
        // long as its hue is the runner's.
        EXPECT_EQ(glm::vec3(backdrop->color), glm::vec3(content::look::ColorsOf(character).main));
        EXPECT_NE(tile->FindDescendant("Portrait"), nullptr);
        EXPECT_TRUE(Named(character + " Name Text", panel)->activeInHierarchy());
        EXPECT_FALSE(Named(character + " Name Text - Selected", panel)->activeInHierarchy());
    }
    EXPECT_EQ(columns.size(), 5u);
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_FALSE(Overlaps(RectOf(*Named("Character OK Button", panel)), tiles.back()));
}

TEST_F(MenuCanvasTest, AnOutfitShowsOwnedOrItsPriceAndTheDialogsLieOverTheOutfits) {
    engine::GameObject* panel = Named("Character Panel");
    // Where the dialogs stand among the panel's children decides what is drawn over what.
    const int confirm = Named("Confirm Purchase Panel", panel)->GetSiblingIndex();
    // A later sibling is drawn over an earlier one, so both dialogs need a higher index than each
    // of the outfit panels.
    const int noCredit = Named("Not Enough Credit Panel", panel)->GetSiblingIndex();
    for (const std::string& character : rampion::PlayerType::GetClientValues()) {
        SCOPED_TRACE(character);
        engine::GameObject* outfits = Named(character + " - Outfit Panel", panel);
        EXPECT_EQ(outfits->parent(), panel);
        EXPECT_LT(outfits->GetSiblingIndex(), confirm);
        EXPECT_LT(outfits->GetSiblingIndex(), noCredit);
        EXPECT_FALSE(outfits->activeSelf());
        for (int i = 1; i <= 3; ++i) {
            const std::string o = "Outfit " + std::to_string(i);
            engine::GameObject* tile = Named(o + " Panel", outfits);
            engine::GameObject* owned = Named(o + " Available", outfits);
            engine::GameObject* unowned = Named(o + " Unavailable", outfits);
            ASSERT_TRUE(tile && owned && unowned);
            // Hiding "Unavailable" hides the price with it.
            for (const char* part : {" Price Text", " Price Header", " Price Header - Selected"})
                EXPECT_TRUE(unowned->IsAncestorOf(Named(o + part, outfits))) << o << part;
            EXPECT_FALSE(owned->IsAncestorOf(Named(o + " Price Text", outfits)));
            for (engine::GameObject* part : {owned, unowned, Named(o + " Name Text", outfits)})
                EXPECT_TRUE(tile->IsAncestorOf(part)) << part->name();
            // Asks for the object's own switch, not its state in the hierarchy: the outfit panel
            // is off here, so activeInHierarchy() would be false even if the highlighted label had
            // been left on.
            EXPECT_FALSE(Named(o + " Name Text - Selected", outfits)->activeSelf());
            EXPECT_FALSE(Named(o + " Price Header - Selected", outfits)->activeSelf());
        }
    }
    // The panel's own count is its child; the no-credit dialog's is further down.
    EXPECT_EQ(panel->FindChildByPath("Current Diamonds Text")->parent(), panel);
    EXPECT_NE(Named("Current Diamonds Text", Named("Not Enough Credit Panel", panel)), panel->FindChildByPath("Current Diamonds Text"));
}

TEST_F(MenuCanvasTest, TheMainMenuLeavesTheHeroInSight) {
    engine::GameObject* menu = Named("Main Menu Panel");
    menu->SetActive(true);
    Frames(1);
    // Where the hero stands on its stage in the 1280 x 720 picture.
    const engine::DrawingSurface surface = engine::RenderServer::Of(engine()).surface();
    const float w = static_cast<float>(surface.widthPoints);
    const float h = static_cast<float>(surface.heightPoints);
    // The box is given in fractions so that it scales with the surface. At 1280 x 720 it runs from
    // 537.6 to 742.4 across and from 237.6 to 518.4 down the other axis.
    const engine::ScreenRect hero{{0.42f * w, 0.33f * h}, {0.58f * w, 0.72f * h}};
    std::vector<const engine::GameObject*> drawn;
    for (const auto* image : menu->GetComponentsInChildren<engine::UiImage>()) drawn.push_back(image->gameObject());
    for (const auto* text : menu->GetComponentsInChildren<engine::UiText>()) drawn.push_back(text->gameObject());
    ASSERT_FALSE(drawn.empty());
    for (const engine::GameObject* object : drawn)
        EXPECT_FALSE(Overlaps(RectOf(*object), hero)) << object->name();
    // The column on the left, the player's corner on the right.
    EXPECT_LT(RectOf(*Named("Start Button", menu)).max.x, 0.4f * w);
    EXPECT_GT(RectOf(*Named("Player Name Text", menu)).min.x, 0.6f * w);
    EXPECT_GT(RectOf(*Named("Current Diamonds Text", menu)).min.x, 0.6f * w);
    // Play is the big one.
    EXPECT_GT(RectOf(*Named("Start Button", menu)).size().y, RectOf(*Named("Shop Button", menu)).size().y);
}

TEST_F(MenuCanvasTest, TheSwitchesShowTheirKnobWhileOnAndTheNicknameFieldTakesSixteenCharacters) {
    Named("Settings Panel")->SetActive(true);
    for (const char* name : {"Sound Toggle", "Music Toggle", "Voice Toggle"}) {
        SCOPED_TRACE(name);
        auto* toggle = Named(name)->GetComponent<engine::Toggle>();
        ASSERT_NE(toggle, nullptr);
        ASSERT_NE(toggle->checkmark, nullptr);
        // Starting and ending with off covers both changes whatever state the switch was built in:
        // if it begins on, the first step already turns it off; if it begins off, the next two do
        // the work.
        for (bool on : {false, true, false}) {
            toggle->SetIsOn(on);
            EXPECT_EQ(toggle->checkmark->activeSelf(), on);
        }
    }
    Named("Login Panel")->SetActive(true);
    auto* field = Named(content::ui::menu::kNicknameField)->GetComponent<engine::InputField>();
    ASSERT_NE(field, nullptr);
    ASSERT_NE(field->placeholder, nullptr);
    // Emptied first, so the placeholder check doesn't depend on a name the field might already
    // hold.
    field->SetText("");
    Frames(1);
    EXPECT_TRUE(field->placeholder->activeSelf());
    field->SetText("Annabella-Marie-Louise");
    // The 22 characters are cut to the first 16, which end with the second hyphen. The cut is
    // expected at once, whereas the placeholder is looked at after a frame.
    EXPECT_EQ(field->text(), "Annabella-Marie-");
    Frames(1);
    EXPECT_FALSE(field->placeholder->activeSelf());
    EXPECT_EQ(field->textComponent->gameObject()->parent(), field->gameObject());
}

TEST_F(MenuCanvasTest, TheTitleCardHoldsItsIntroAndFadesAwayOnHide) {
    engine::GameObject* card = Named("Background");
    auto* animator = card->GetComponent<engine::Animator>();
    auto* group = card->GetComponent<engine::CanvasGroup>();
    ASSERT_TRUE(animator && group);
    Seconds(1.0f);
    EXPECT_EQ(group->alpha, 0.0f) << "unseen until told";
    animator->SetTrigger("Intro");
    Seconds(1.0f);
    EXPECT_EQ(group->alpha, 1.0f);
    EXPECT_FLOAT_EQ(Named("Intro Title", card)->transform().localScale.x, 1.0f) << "the title's pop is over";
    // Waits far longer than the intro needs, to show that no timed transition leads out of it.
    Seconds(5.0f);
    EXPECT_EQ(animator->CurrentStateName(), "Intro");
    EXPECT_EQ(group->alpha, 1.0f) << "held until the menu hides it";
    // Intro is cleared before Hide is set, so that just one trigger is pending when the animator
    // next picks a state.
    animator->ResetTrigger("Intro");
    animator->SetTrigger("Hide");
    // Three frames are 0.05 seconds, which must fall inside the fade for both strict bounds to
    // hold.
    Frames(3);
    EXPECT_GT(group->alpha, 0.0f);
    EXPECT_LT(group->alpha, 1.0f);
    Seconds(0.4f);
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_TRUE(card->activeSelf()) << "faded, not switched off: its animator keeps its state";
    animator->SetTrigger("Show");
    Seconds(content::ui::kShowSeconds);
    EXPECT_EQ(group->alpha, 1.0f);
}

TEST_F(MenuCanvasTest, EveryMenuScreenFadesInOnShowAndGoesOffAtTheEndOfItsHide) {
    for (const char* name : {"Main Menu Panel", "Login Panel", "Character Panel", "Shop Panel", "Settings Panel",
                             "Credits Panel", "Screen - Search Players", "Screen - Loading Level",
                             "Screen - Message Box"}) {
        SCOPED_TRACE(name);
        engine::GameObject* screen = Named(name);
        // Each screen sits directly on the canvas, so no other screen's group can fade it or
        // switch it off along with itself.
        ASSERT_EQ(screen->parent(), canvas);
        auto* animator = screen->GetComponent<engine::Animator>();
        auto* group = screen->GetComponent<engine::CanvasGroup>();
        ASSERT_TRUE(animator && group);
        rampion::UIUtils::ShowPanel(screen);
        // Two frames are about 0.033 seconds. The fade-in has to last longer than that, or the
        // alpha would already be 1 in the check that follows.
        Frames(2);
        EXPECT_GT(group->alpha, 0.0f);
        EXPECT_LT(group->alpha, 1.0f) << "fading in";
        Seconds(content::ui::kShowSeconds);
        EXPECT_EQ(group->alpha, 1.0f);
        rampion::UIUtils::HidePanel(screen);
        // The margin gives the screen a few frames after its fade to be switched off. The title
        // card differs here: it fades but stays active.
        Seconds(content::ui::kHideSeconds + 0.05f);
        EXPECT_FALSE(screen->activeSelf());
    }
}

TEST_F(MenuCanvasTest, TheFocusedButtonWearsAGoldRingThatFollowsIt) {
    engine::GameObject* shop = Named("Shop Panel");
    shop->SetActive(true);
    Frames(1);
    engine::GameObject* offer = Named("Button - Offer 1", shop);
    engine::GameObject* ok = Named("Button OK", shop);
    // The ring is an object of its own next to the button, not a child of it, which is why it has
    // to be moved and switched along with the button.
    auto ringOf = [](engine::GameObject* button) { return button->GetComponent<content::ui::FocusRing>()->ring; };
    ASSERT_NE(offer->GetComponent<content::ui::FocusRing>(), nullptr);
    ASSERT_NE(ok->GetComponent<content::ui::FocusRing>(), nullptr);
    // Drawn behind the button: it comes just before it.
    EXPECT_EQ(ringOf(ok)->GetSiblingIndex() + 1, ok->GetSiblingIndex());
    auto& events = engine::EventSystem::Of(engine());
    events.SetSelected(offer);
    Frames(1);
    EXPECT_TRUE(ringOf(offer)->activeInHierarchy());
    EXPECT_FALSE(ringOf(ok)->activeInHierarchy());

    // A screen moves the button; the ring goes with it, a rim of the same width all round.
    ok->GetComponent<engine::UiRect>()->position = {0.0f, -152.0f};
    events.SetSelected(ok);
    // One frame has to be enough for both changes, the new position and the new focus.
    Frames(1);
    EXPECT_FALSE(ringOf(offer)->activeInHierarchy());
    ASSERT_TRUE(ringOf(ok)->activeInHierarchy());
    const engine::ScreenRect button = RectOf(*ok);
    const engine::ScreenRect ring = RectOf(*ringOf(ok));
    // The ring reaches past the button by this much on each side, so it is twice this wider and
    // higher than the button itself.
    const float rim = content::ui::kFocusRingWidth;
    EXPECT_NEAR(ring.min.x, button.min.x - rim, 0.01f);
    EXPECT_NEAR(ring.min.y, button.min.y - rim, 0.01f);
    EXPECT_NEAR(ring.max.x, button.max.x + rim, 0.01f);
    EXPECT_NEAR(ring.max.y, button.max.y + rim, 0.01f);
    EXPECT_EQ(ringOf(ok)->GetComponent<engine::UiImage>()->color, content::ui::palette::kGold);
    // A see-through face turns solid while the ring is behind it, and clears again after.
    engine::GameObject* ad = Named("Button Show Ad", shop);
    auto* face = ad->GetComponent<engine::UiImage>();
    // Kept as a whole colour, so the last check proves that hue and alpha both come back.
    const glm::vec4 rest = face->color;
    // If the face were solid at rest, the check for a solid face under focus would prove nothing.
    ASSERT_LT(rest.a, 1.0f);
    events.SetSelected(ad);
    Frames(1);
    EXPECT_TRUE(ringOf(ad)->activeInHierarchy());
    EXPECT_EQ(face->color.a, 1.0f);
    // Nothing focused, no ring.
    events.SetSelected(nullptr);
    Frames(1);
    EXPECT_FALSE(ringOf(ok)->activeInHierarchy());
    EXPECT_FALSE(ringOf(ad)->activeInHierarchy());
    EXPECT_EQ(face->color, rest);
}

TEST_F(MenuCanvasTest, AnOpenDialogLeavesNothingUnderItToClickAndGivesItBackOnceClosed) {
    engine::GameObject* panel = Named("Character Panel");
    panel->SetActive(true);
    Frames(1);
    // Whether the groups above a control let it be used, on screen or not.
    auto usable = [&](const std::string& name, engine::GameObject* under) {
        engine::GameObject* control = Named(name, under);
        EXPECT_NE(control->GetComponent<engine::Selectable>(), nullptr) << name;
        // Asks about the groups and not about visibility, so buttons in dialogs that are still
        // closed can be checked at each step too.
        return engine::CanvasGroup::InteractableAt(*control);
    };
    engine::GameObject* outfits = Named("Pinn - Outfit Panel", panel);
    engine::GameObject* confirm = Named("Confirm Purchase Panel", panel);
    engine::GameObject* noCredit = Named("Not Enough Credit Panel", panel);
    struct Step {
        const char* what;
        engine::GameObject* object;
        bool on;
        bool tiles, outfitTiles, yes;  // usable after the step
    };
    // The steps build on one another and can't be reordered. After the fourth, for example, the
    // confirmation is still open, so Yes works again while the outfits and the character tiles
    // beneath it stay blocked.
    const std::vector<Step> steps = {
        {"the outfits open", outfits, true, false, true, true},
        {"the confirmation opens over them", confirm, true, false, false, true},
        {"the no-credit dialog opens over both", noCredit, true, false, false, false},
        {"the no-credit dialog closes", noCredit, false, false, false, true},
        {"the confirmation closes", confirm, false, false, true, true},
        {"the outfits close", outfits, false, true, true, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.object->SetActive(step.on);
        for (const std::string& character : rampion::PlayerType::GetClientValues())
            EXPECT_EQ(usable(character + " - Panel", panel), step.tiles) << character;
        // The panel's own OK button lies under the outfits as the character tiles do, so it is
        // blocked and released with them.
        EXPECT_EQ(usable("Character OK Button", panel), step.tiles);
        for (const char* tile : {"Outfit 1 Panel", "Outfit 2 Panel", "Outfit 3 Panel", "Close Button"})
            EXPECT_EQ(usable(tile, outfits), step.outfitTiles) << tile;
        EXPECT_EQ(usable("Button Yes", confirm), step.yes);
        // None of these steps opens anything over the no-credit dialog, so its button stays usable
        // throughout.
        EXPECT_TRUE(usable("Button OK", noCredit));
    }
    // A message covers every screen until it is confirmed, and the character screen itself
    // switched off gives back what its dialogs covered.
    outfits->SetActive(true);
    engine::GameObject* box = Named("Screen - Message Box");
    box->SetActive(true);
    EXPECT_FALSE(usable("Close Button", outfits));
    EXPECT_TRUE(usable("Button OK", box));
    box->SetActive(false);
    EXPECT_TRUE(usable("Close Button", outfits));
    // The outfits are still open when the panel goes off and on again. A hold on the tiles that
    // was taken afresh on return without having been released would outlast the closing of the
    // outfits, and the last check would fail.
    panel->SetActive(false);
    panel->SetActive(true);
    outfits->SetActive(false);
    EXPECT_TRUE(usable("Pinn - Panel", panel));
}

}  // namespace

// The screen controller's parts each find the screens they serve, and some find the same ones: a
// click must still run its handler once.
TEST_F(MenuCanvasTest, NoButtonRunsTwoHandlersForOneClick) {
    // The true includes switched-off screens, since their buttons have handlers that matter as
    // soon as the screen is shown.
    canvas->VisitDepthFirst(true, [](const engine::GameObject& object) {
        if (const auto* button = object.GetComponent<engine::Button>()) {
            // At most one, not exactly one: a button without a listener passes.
            EXPECT_LE(button->onClick.listenerCount(), 1u) << object.parent()->name() << " / " << object.name();
        }
        return true;
    });
}
