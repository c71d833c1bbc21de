// The finished screen of the three practice races: no figures to count (a practice race earns
// nothing), a word of praise, what the next races bring, and the same three ways on.
#include "content/ui/RacePanels.h"
#include "content/ui/UiKit.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiText.h"

namespace content::ui {

engine::GameObject* BuildFinishedScreenTutorial(engine::GameObject& canvas) {
    engine::GameObject* screen = Screen("Screen - Finished Screen Tutorial", canvas);
    AddImage(FullElement("Background", screen), palette::kDim);
    engine::GameObject* card = Element("Card", screen, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {720.0f, 360.0f});
    AddImage(card, glm::vec4(0.063f, 0.082f, 0.133f, 0.94f), kCornerRadius);
    Localized(AddText(Element("Title", card, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 32.0f}, {640.0f, 56.0f}),
                      "Practice race finished!", {.size = 40.0f, .bold = true, .color = palette::kGold}),
              "Finished Tutorial Title");
    Localized(AddText(Element("Text", card, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 104.0f}, {600.0f, 110.0f}),
                      "After three practice races you race for points and diamonds.",
                      {.size = 24.0f, .color = palette::kSoftWhite, .wrap = true}),
              "Finished Tutorial Text");
    PillButton("Home Button", card, {0.0f, 1.0f}, {0.0f, 1.0f}, {32.0f, -32.0f}, 180.0f, "Finished Home", "Home",
               ButtonStyle::Secondary);
    PillButton("Shop Button", card, {0.0f, 1.0f}, {0.0f, 1.0f}, {232.0f, -32.0f}, 180.0f, "Finished Shop", "Shop",
               ButtonStyle::Secondary);
    PillButton("Button Continue", card, {1.0f, 1.0f}, {1.0f, 1.0f}, {-32.0f, -32.0f}, 240.0f, "Finished Continue",
               "Race again", ButtonStyle::Main);
    screen->SetActive(false);
    return screen;
}

}  // namespace content::ui
