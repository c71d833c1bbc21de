/*
 * Builds a panel of keys from ordinary game objects and turns their clicks into edits of one
 * InputField. A click finds the keyboard again through a weak reference to its root and then runs
 * the key's action: Type, Erase, or closing through the event system. The field is held weakly as
 * well, and typing and erasing reach it only while it is editing.
 */
#include "engine/ui/OnScreenKeyboard.h"

#include <cstring>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"

namespace engine {
namespace {

constexpr glm::vec4 kPanelColor{16.0f / 255.0f, 21.0f / 255.0f, 34.0f / 255.0f, 0.8f};
constexpr glm::vec4 kKeyColor{0.93f, 0.94f, 0.96f, 1.0f};
constexpr glm::vec4 kKeyTextColor{16.0f / 255.0f, 21.0f / 255.0f, 34.0f / 255.0f, 1.0f};

// `press` is a plain function pointer, so the lambdas given here can capture nothing; what they
// need comes in as the board and the label. The listener keeps its own copy of the label and a
// weak root, so a click after the keyboard is gone does nothing.
Button* AddKey(GameObject* grid, const std::string& label, GameObject* root, void (*press)(OnScreenKeyboard&, const std::string&)) {
    GameObject* key = GameObject::Create("Key " + label, grid);
    key->AddComponent<UiRect>()->size = glm::vec2(64.0f, 52.0f);
    UiImage* image = key->AddComponent<UiImage>();
    image->color = kKeyColor;
    image->cornerRadius = 10.0f;
    Button* button = key->AddComponent<Button>();
    button->targetGraphic = image;
    GameObject* text = GameObject::Create("Label", key);
    auto* caption = text->AddComponent<UiText>(label);
    caption->bold = true;
    caption->fontSize = 22.0f;
    caption->color = kKeyTextColor;
    const WeakRef keyboard(root);
    button->onClick.AddListener([keyboard, label, press] {
        if (GameObject* object = keyboard.Get())
            if (auto* board = object->GetComponent<OnScreenKeyboard>()) press(*board, label);
    });
    return button;
}

}  // namespace

GameObject* OnScreenKeyboard::Build(InputField& field) {
    GameObject* root = GameObject::Create("OnScreenKeyboard");
    auto* canvas = root->AddComponent<UiCanvas>();
    canvas->sortOrder = kSortOrder;
    canvas->referenceHeight = 720.0f;
    auto* board = root->AddComponent<OnScreenKeyboard>();
    board->SetField(&field);

    GameObject* panel = GameObject::Create("Panel", root);
    auto* panelRect = panel->AddComponent<UiRect>();
    // Anchor and pivot both sit at bottom centre; y grows downwards, so the position of -16 lifts
    // the panel off the edge.
    panelRect->anchorMin = glm::vec2(0.5f, 1.0f);
    panelRect->anchorMax = glm::vec2(0.5f, 1.0f);
    panelRect->pivot = glm::vec2(0.5f, 1.0f);
    panelRect->position = glm::vec2(0.0f, -16.0f);
    // Ten keys of 64 with nine gaps of 8 and a margin of 16 on both sides make 744; four rows of
    // 52 make 264 the same way. The 36 characters and three special keys fill 39 of the 40 places,
    // so two more keys would need a fifth row and a taller panel.
    panelRect->size = glm::vec2(10 * 64 + 9 * 8 + 32, 4 * 52 + 3 * 8 + 32);
    auto* back = panel->AddComponent<UiImage>();
    back->color = kPanelColor;
    back->cornerRadius = 12.0f;

    GameObject* grid = GameObject::Create("Keys", panel);
    grid->AddComponent<UiRect>()->StretchToParent(16.0f);
    auto* layout = grid->AddComponent<LayoutGroup>();
    layout->axis = LayoutAxis::Grid;
    // Rows break by count alone: the order of kKeys decides what sits where, and Z ends the third
    // row.
    layout->columns = 10;
    layout->cellSize = glm::vec2(64.0f, 52.0f);
    layout->spacing = glm::vec2(8.0f);
    layout->childAlignment = glm::vec2(0.5f, 0.0f);

    const auto type = [](OnScreenKeyboard& k, const std::string& label) { k.Type(label); };
    for (std::size_t i = 0; i < std::strlen(kKeys); ++i) {
        Button* key = AddKey(grid, std::string(1, kKeys[i]), root, type);
        // The "1" key, kept for firstKey().
        if (i == 0) board->firstKey_ = key;
    }
    // Has its own action because Type with the label would insert the word "Space".
    AddKey(grid, "Space", root, [](OnScreenKeyboard& k, const std::string&) { k.Type(" "); });
    AddKey(grid, "Del", root, [](OnScreenKeyboard& k, const std::string&) { k.Erase(); });
    AddKey(grid, "OK", root, [](OnScreenKeyboard&, const std::string&) {
        if (EventSystem* events = EventSystem::Find()) events->CloseKeyboard();
    });
    // Gives the keys their places before Build returns instead of waiting for the group's
    // LateUpdate.
    layout->Arrange();
    return root;
}

InputField* OnScreenKeyboard::field() const {
    GameObject* object = field_.Get();
    return object ? object->GetComponent<InputField>() : nullptr;
}

void OnScreenKeyboard::SetField(InputField* field) { field_ = WeakRef(field ? field->gameObject() : nullptr); }

void OnScreenKeyboard::Type(const std::string& text) {
    // field() is null once the field's object is gone, and a field no longer editing is left
    // untouched.
    if (InputField* target = field(); target && target->isFocused()) target->InsertText(text);
}

void OnScreenKeyboard::Erase() {
    if (InputField* target = field(); target && target->isFocused()) target->Backspace();
}

}  // namespace engine
