// The login screen: the nickname the other runners see above the player's head.
#include "content/ui/FocusRing.h"
#include "content/ui/RacePanels.h"
#include "content/ui/menu/MenuCanvas.h"
#include "content/ui/menu/MenuPanels.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"

namespace content::ui::menu {

// Stacks the card from the top: the title, the hint at 70, the field from 124 to 180. The button
// hangs from the lower edge instead, so on the 330-point card it covers 246 to 302, and a change
// of card height moves it but not the rows above.
void BuildLoginPanel(engine::GameObject& canvas) {
    engine::GameObject* panel = Screen("Login Panel", canvas);
    engine::GameObject* card = DialogCard(*panel, {600.0f, 330.0f});
    CardTitle(*card, "Login Title", "Your nickname");
    Localized(AddText(Element("Hint", card, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 70.0f}, {540.0f, 32.0f}),
                      "Shown above your runner in every race.", {.size = 20.0f, .color = palette::kSoftWhite}),
              "Login Hint");

    engine::GameObject* box =
        Element(kNicknameField, card, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 124.0f}, {460.0f, kButtonHeight});
    engine::UiImage* back = AddImage(box, glm::vec4(1.0f, 1.0f, 1.0f, 0.92f), 10.0f);
    auto* field = box->AddComponent<engine::InputField>();
    field->targetGraphic = back;
    field->characterLimit = kNicknameLimit;
    // The words keep clear of the field's rounded ends.
    engine::GameObject* words = FullElement("Text", box);
    // FullElement has already added the UiRect, so it is fetched and stretched again, this time
    // with an inset.
    words->GetComponent<engine::UiRect>()->StretchToParent(18.0f);
    // What the player types goes here, so unlike the other labels it starts empty and gets no
    // localisation marker: the text table must not fill it.
    field->textComponent = AddText(words, "",
                                   {.size = 26.0f, .bold = true, .alignment = engine::TextAnchor::MiddleLeft,
                                    .color = palette::kInk});
    engine::GameObject* placeholder = FullElement("Placeholder", box);
    // The same inset and left alignment as the typed words, so the prompt starts where the
    // nickname will.
    placeholder->GetComponent<engine::UiRect>()->StretchToParent(18.0f);
    Localized(AddText(placeholder, "Type a nickname",
                      {.size = 24.0f, .alignment = engine::TextAnchor::MiddleLeft,
                       .color = glm::vec4(0.063f, 0.082f, 0.133f, 0.45f)}),
              "Login Placeholder");
    // The field takes the placeholder as a whole object, but the typed text as its UiText
    // component.
    field->placeholder = placeholder;

    engine::Button* ok = PillButton("Login Ok Button", card, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -28.0f}, 220.0f,
                                    "Button OK", "OK", ButtonStyle::Main);
    AddFocusRing(*ok, kButtonHeight * 0.5f);
    // Built switched off, since the main menu is the one screen that starts on.
    panel->SetActive(false);
}

}  // namespace content::ui::menu
