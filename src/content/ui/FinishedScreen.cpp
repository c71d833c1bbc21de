// The finished screen after a race: the standings on the left, with the local runner's place
// large in its medal's colour, the race's coins and time on the right, counted into points on a
// bar that turns into a diamond when it fills, the row of diamonds won, and the three ways on with
// Continue as the main one.
//
// Each standings row holds three pairs of background and text, of which the screen controller
// shows one: the local runner's ("- Player"), another runner's, or a place nobody has reached yet
// ("- Open"). Slots 1 to 3 of the diamond row take the place's diamonds and the next one a diamond
// won by points; each slot has an empty and a lit look on top of each other.
#include <string>

#include "content/ui/RacePanels.h"
#include "content/ui/UiKit.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"

namespace content::ui {
namespace {

using engine::TextAnchor;

const glm::vec4 kSilver{0.753f, 0.780f, 0.816f, 1.0f};  // #C0C7D0
const glm::vec4 kBronze{0.784f, 0.506f, 0.290f, 1.0f};  // #C8814A
const glm::vec4 kDiamond = palette::kCyan;
const glm::vec4 kDiamondShine{0.78f, 0.96f, 1.0f, 1.0f};
// Nearly opaque: the race goes on behind it, and its name plates should not read through.
const glm::vec4 kCardFace{0.063f, 0.082f, 0.133f, 0.94f};
const glm::vec4 kRow{1.0f, 1.0f, 1.0f, 0.08f};
const glm::vec4 kOpenRow{1.0f, 1.0f, 1.0f, 0.03f};
const glm::vec4 kDimText{0.86f, 0.88f, 0.93f, 0.45f};

constexpr float kCardWidth = 920.0f;
constexpr float kCardHeight = 600.0f;
constexpr float kPadding = 32.0f;
constexpr float kRowWidth = 440.0f;
constexpr float kRowHeight = 72.0f;
constexpr float kRowGap = 10.0f;
constexpr float kColumnX = 512.0f;
constexpr float kColumnWidth = kCardWidth - kColumnX - kPadding;
constexpr float kSlotSize = 64.0f;
constexpr float kSlotGap = 24.0f;

glm::vec4 MedalOf(int place) {
    switch (place) {
        case 1: return palette::kGold;
        case 2: return kSilver;
        case 3: return kBronze;
        default: return palette::kWhite;
    }
}

// A cut gem: a rounded square with a lighter facet in its upper left.
engine::GameObject* Gem(const std::string& name, engine::GameObject* parent, glm::vec2 anchor, glm::vec2 pivot,
                        glm::vec2 position, float size) {
    engine::GameObject* gem = Element(name, parent, anchor, pivot, position, {size, size});
    AddImage(gem, kDiamond, size * 0.28f);
    AddImage(Element("Facet", gem, {0.0f, 0.0f}, {0.0f, 0.0f}, {size * 0.18f, size * 0.18f}, {size * 0.34f, size * 0.34f}),
             kDiamondShine, size * 0.12f);
    return gem;
}

void BuildHeader(engine::GameObject* card) {
    Localized(AddText(Element("Title", card, {0.0f, 0.0f}, {0.0f, 0.0f}, {kPadding, 24.0f}, {480.0f, 52.0f}), "Finished!",
                      {.size = 40.0f, .bold = true, .alignment = TextAnchor::MiddleLeft}),
              "Finished Title");
    engine::GameObject* count =
        Element("Diamond Count", card, {1.0f, 0.0f}, {1.0f, 0.0f}, {-kPadding, 28.0f}, {240.0f, 44.0f});
    AddImage(count, glm::vec4(0.0f, 0.0f, 0.0f, 0.35f), 22.0f);
    Gem("Diamond Icon", count, {0.0f, 0.5f}, {0.0f, 0.5f}, {10.0f, 0.0f}, 28.0f);
    AddText(Element("Current Diamonds Text", count, {0.0f, 0.0f}, {0.0f, 0.0f}, {48.0f, 0.0f}, {176.0f, 44.0f}), "0",
            {.size = 28.0f, .bold = true, .alignment = TextAnchor::MiddleRight});
}

void BuildRow(engine::GameObject* standings, int place) {
    const std::string position = "Position " + std::to_string(place);
    const float y = static_cast<float>(place - 1) * (kRowHeight + kRowGap);
    engine::GameObject* row =
        Element(position, standings, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, y}, {kRowWidth, kRowHeight});
    const std::string number = std::to_string(place) + ".";
    auto rowPart = [row](const std::string& name) {
        return Element(name, row, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {kRowWidth, kRowHeight});
    };
    auto nameText = [row](const std::string& name, const std::string& text, const TextLook& look) {
        return AddText(Element(name, row, {0.0f, 0.0f}, {0.0f, 0.0f}, {120.0f, 0.0f}, {210.0f, kRowHeight}), text, look);
    };

    // Another runner's row: the place small, the name plain.
    engine::GameObject* plain = rowPart(position + " Label");
    AddImage(plain, kRow, kCornerRadius);
    AddText(Element("Place", plain, {0.0f, 0.5f}, {0.0f, 0.5f}, {20.0f, 0.0f}, {64.0f, 48.0f}), number,
            {.size = 28.0f, .bold = true, .color = palette::kSoftWhite});
    nameText(position + " Text", "", {.size = 26.0f, .alignment = TextAnchor::MiddleLeft, .color = palette::kSoftWhite});

    // The local runner's row: the place large, in its medal's colour, and a frame of that colour.
    const glm::vec4 medal = MedalOf(place);
    engine::GameObject* own = rowPart(position + " Label - Player");
    AddImage(own, glm::vec4(medal.r, medal.g, medal.b, 0.22f), kCornerRadius);
    AddImage(Element("Medal Edge", own, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {6.0f, kRowHeight}), medal, 3.0f);
    Localized(AddText(Element("Place", own, {0.0f, 0.5f}, {0.0f, 0.5f}, {14.0f, 0.0f}, {100.0f, kRowHeight}),
                      std::to_string(place) + (place == 1 ? "st" : place == 2 ? "nd" : place == 3 ? "rd" : "th"),
                      {.size = 40.0f, .bold = true, .color = medal, .outline = 2.0f}),
              "Finished Place " + std::to_string(place));
    nameText(position + " Text - Player", "", {.size = 28.0f, .bold = true, .alignment = TextAnchor::MiddleLeft});

    // A place nobody has reached yet.
    engine::GameObject* open = rowPart(position + " Label - Open");
    AddImage(open, kOpenRow, kCornerRadius);
    AddText(Element("Place", open, {0.0f, 0.5f}, {0.0f, 0.5f}, {20.0f, 0.0f}, {64.0f, 48.0f}), number,
            {.size = 28.0f, .bold = true, .color = kDimText});
    engine::UiText* waiting =
        nameText(position + " Text - Open", "Still running…", {.size = 24.0f, .alignment = TextAnchor::MiddleLeft,
                                                                 .color = kDimText});
    Localized(waiting, "Finished Open");

    // What the place is worth, beside it: three diamonds for the winner down to one for third.
    if (place <= 3) {
        const int gems = 4 - place;
        engine::GameObject* worth = Element(position + " - Diamonds", row, {1.0f, 0.5f}, {1.0f, 0.5f}, {-16.0f, 0.0f},
                                            {static_cast<float>(gems) * 26.0f, 22.0f});
        for (int gem = 0; gem < gems; ++gem)
            Gem("Diamond", worth, {0.0f, 0.5f}, {0.0f, 0.5f}, {static_cast<float>(gem) * 26.0f, 0.0f}, 20.0f);
    }
    for (engine::GameObject* part : {plain, own, open}) part->SetActive(part == open);
}

void BuildStandings(engine::GameObject* card) {
    engine::GameObject* standings = Element("Standings", card, {0.0f, 0.0f}, {0.0f, 0.0f}, {kPadding, 100.0f},
                                            {kRowWidth, 4.0f * kRowHeight + 3.0f * kRowGap});
    for (int place = 1; place <= 4; ++place) BuildRow(standings, place);
    // Shown as the places fill.
    standings->FindDescendant("Position 2 - Diamonds")->SetActive(false);
    standings->FindDescendant("Position 3 - Diamonds")->SetActive(false);
}

// A figure of the race with its icon and caption: the coins, the time.
void BuildFigure(engine::GameObject* card, const std::string& name, float y, const std::string& key,
                 const std::string& caption, const std::string& textName, const std::string& initial, glm::vec4 icon) {
    engine::GameObject* figure =
        Element(name, card, {0.0f, 0.0f}, {0.0f, 0.0f}, {kColumnX, y}, {kColumnWidth, 56.0f});
    AddImage(figure, kRow, kCornerRadius);
    engine::GameObject* badge = Element("Icon", figure, {0.0f, 0.5f}, {0.0f, 0.5f}, {14.0f, 0.0f}, {30.0f, 30.0f});
    AddImage(badge, icon, 15.0f);
    Localized(AddText(Element("Caption", figure, {0.0f, 0.0f}, {0.0f, 0.0f}, {56.0f, 0.0f}, {160.0f, 56.0f}), caption,
                      {.size = 22.0f, .alignment = TextAnchor::MiddleLeft, .color = palette::kSoftWhite}),
              key);
    AddText(Element(textName, figure, {1.0f, 0.0f}, {1.0f, 0.0f}, {-16.0f, 0.0f}, {180.0f, 56.0f}), initial,
            {.size = 34.0f, .bold = true, .alignment = TextAnchor::MiddleRight});
}

void BuildPoints(engine::GameObject* card) {
    Localized(AddText(Element("Points Caption", card, {0.0f, 0.0f}, {0.0f, 0.0f}, {kColumnX, 238.0f}, {kColumnWidth, 30.0f}),
                      "Points to the next diamond",
                      {.size = 20.0f, .alignment = TextAnchor::MiddleLeft, .color = palette::kSoftWhite}),
              "Finished Points");
    engine::GameObject* bar =
        Element("Progress Bar", card, {0.0f, 0.0f}, {0.0f, 0.0f}, {kColumnX, 272.0f}, {kColumnWidth, 36.0f});
    AddImage(bar, palette::kTrack, 18.0f);
    engine::UiImage* progress = AddImage(FullElement("Progress Bar Progress", bar), palette::kGold, 18.0f);
    progress->fillMethod = engine::FillMethod::Horizontal;
    progress->fillOrigin = engine::FillOrigin::Left;
    progress->fillAmount = 0.0f;
    AddText(FullElement("Progress Bar Text", bar), "0", {.size = 22.0f, .bold = true, .outline = 1.5f});

    engine::GameObject* row = Element("Diamond Row", card, {0.0f, 0.0f}, {0.0f, 0.0f}, {kColumnX, 336.0f},
                                      {4.0f * kSlotSize + 3.0f * kSlotGap, kSlotSize});
    for (int slot = 1; slot <= 4; ++slot) {
        const glm::vec2 at{static_cast<float>(slot - 1) * (kSlotSize + kSlotGap), 0.0f};
        const std::string diamond = "Diamond " + std::to_string(slot);
        engine::GameObject* empty = Element(diamond + " - Empty", row, {0.0f, 0.0f}, {0.0f, 0.0f}, at, {kSlotSize, kSlotSize});
        AddImage(empty, glm::vec4(1.0f, 1.0f, 1.0f, 0.1f), kSlotSize * 0.28f);
        AddImage(Element("Hollow", empty, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {kSlotSize - 8.0f, kSlotSize - 8.0f}),
                 glm::vec4(0.0f, 0.0f, 0.0f, 0.35f), (kSlotSize - 8.0f) * 0.28f);
        Gem(diamond + " - Full", row, {0.0f, 0.0f}, {0.0f, 0.0f}, at, kSlotSize)->SetActive(false);
    }
}

void BuildButtons(engine::GameObject* card) {
    PillButton("Home Button", card, {0.0f, 1.0f}, {0.0f, 1.0f}, {kPadding, -28.0f}, 200.0f, "Finished Home", "Home",
               ButtonStyle::Secondary);
    PillButton("Shop Button", card, {0.0f, 1.0f}, {0.0f, 1.0f}, {kPadding + 220.0f, -28.0f}, 200.0f, "Finished Shop",
               "Shop", ButtonStyle::Secondary);
    PillButton("Button Continue", card, {1.0f, 1.0f}, {1.0f, 1.0f}, {-kPadding, -28.0f}, 300.0f, "Finished Continue",
               "Race again", ButtonStyle::Main);
}

}  // namespace

engine::GameObject* BuildFinishedScreen(engine::GameObject& canvas) {
    engine::GameObject* screen = Screen("Screen - Finished Screen", canvas);
    AddImage(FullElement("Background", screen), palette::kDim);
    engine::GameObject* card =
        Element("Card", screen, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {kCardWidth, kCardHeight});
    AddImage(card, kCardFace, kCornerRadius);
    BuildHeader(card);
    BuildStandings(card);
    BuildFigure(card, "Coins", 100.0f, "Finished Coins", "Coins", "Coins Text", "0", palette::kGold);
    BuildFigure(card, "Time", 166.0f, "Finished Time", "Time", "Time Text", "00:00", palette::kSoftWhite);
    BuildPoints(card);
    BuildButtons(card);
    screen->SetActive(false);
    return screen;
}

}  // namespace content::ui
