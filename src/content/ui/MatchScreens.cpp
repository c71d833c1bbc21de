// The screens between two races in a level scene: the search for players (after "Continue" on
// the finished screen) and the loading of the next level, with its progress bar.
#include "content/ui/RacePanels.h"
#include "content/ui/UiKit.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiImage.h"

namespace content::ui {
namespace {

// The card is 520 by 220 and centred. The title hangs from its top edge and the button stands on
// its bottom edge, so a change to the card's height moves them apart or together.
void BuildSearch(engine::GameObject& canvas) {
    engine::GameObject* screen = Screen("Screen - Search Players", canvas);
    AddImage(FullElement("Background", screen), palette::kDim);
    engine::GameObject* card = Element("Card", screen, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {520.0f, 220.0f});
    AddImage(card, palette::kCard, kCornerRadius);
    Localized(AddText(Element("Title", card, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 28.0f}, {480.0f, 48.0f}),
                      "Looking for players…", {.size = 30.0f, .bold = true}),
              "Search Players");
    // "Button Close" is both the object's name and the text key; "Cancel" is only the label's
    // built-in wording.
    PillButton("Button Close", card, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -28.0f}, 220.0f, "Button Close", "Cancel",
               ButtonStyle::Secondary);
    screen->SetActive(false);
}

void BuildLoading(engine::GameObject& canvas) {
    engine::GameObject* screen = Screen("Screen - Loading Level", canvas);
    AddImage(FullElement("Background", screen), glm::vec4(0.063f, 0.082f, 0.133f, 0.96f));
    // Title and bar are both anchored to the screen's centre but grow away from it: the title's
    // bottom edge lies 24 points above, the bar's top edge 8 below, which leaves 32 between them.
    Localized(AddText(Element("Title", screen, {0.5f, 0.5f}, {0.5f, 1.0f}, {0.0f, -24.0f}, {600.0f, 56.0f}),
                      "Loading the level…", {.size = 34.0f, .bold = true}),
              "Loading Level");
    engine::GameObject* bar = Element("Progress Bar", screen, {0.5f, 0.5f}, {0.5f, 0.0f}, {0.0f, 8.0f}, {560.0f, 20.0f});
    AddImage(bar, glm::vec4(1.0f, 1.0f, 1.0f, 0.14f), 10.0f);
    engine::UiImage* progress = AddImage(FullElement("Progress Bar Progress", bar), palette::kOrange, 10.0f);
    // The fill is cut from the left, so a fillAmount of 0.5 shows 280 of the bar's 560 points.
    progress->fillMethod = engine::FillMethod::Horizontal;
    progress->fillOrigin = engine::FillOrigin::Left;
    progress->fillAmount = 0.0f;
    screen->SetActive(false);
}

}  // namespace

void BuildMatchScreens(engine::GameObject& canvas) {
    BuildSearch(canvas);
    BuildLoading(canvas);
}

}  // namespace content::ui
