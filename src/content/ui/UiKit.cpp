/*
 * Puts interface pieces together in small steps: one call makes an object with its UiRect, further
 * calls hang an image, a text or a localisation marker on it. The image and text helpers return
 * the new component, so the caller can adjust it or pass it on. PillButton and KeyCap are made
 * from the same steps and add the marker only where a key is given.
 */
#include "content/ui/UiKit.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/ui/UILocalize.h"

namespace content::ui {

// Positive y runs downward: the screens hang titles from the top with a positive y and lift
// buttons off the bottom edge with a negative one.
engine::GameObject* Element(const std::string& name, engine::GameObject* parent, glm::vec2 anchor, glm::vec2 pivot,
                            glm::vec2 position, glm::vec2 size) {
    auto* object = engine::GameObject::Create(name, parent);
    object->AddComponent<engine::UiRect>()->Place(anchor, pivot, position, size);
    return object;
}

engine::GameObject* FullElement(const std::string& name, engine::GameObject* parent) {
    auto* object = engine::GameObject::Create(name, parent);
    object->AddComponent<engine::UiRect>()->StretchToParent();
    return object;
}

engine::UiImage* AddImage(engine::GameObject* object, glm::vec4 color, float cornerRadius) {
    auto* image = object->AddComponent<engine::UiImage>();
    image->color = color;
    image->cornerRadius = cornerRadius;
    return image;
}

engine::UiText* AddText(engine::GameObject* object, const std::string& text, const TextLook& look) {
    auto* label = object->AddComponent<engine::UiText>(text);
    label->fontSize = look.size;
    label->bold = look.bold;
    label->alignment = look.alignment;
    label->color = look.color;
    label->outlineWidth = look.outline;
    label->wrap = look.wrap;
    return label;
}

void Localized(engine::UiText* label, const std::string& key) {
    auto* marker = label->gameObject()->AddComponent<rampion::UILocalize>();
    marker->key = key;
    marker->text = label;
}

engine::Button* PillButton(const std::string& name, engine::GameObject* parent, glm::vec2 anchor, glm::vec2 pivot,
                           glm::vec2 position, float width, const std::string& labelKey, const std::string& label,
                           ButtonStyle style) {
    // Face, label and Button share this one object, and callers rely on it: the main menu enlarges
    // Play by fetching the UiRect, UiImage and UiText through the returned Button. The corner
    // radius is set once, to half the height, so a caller that changes the height must set the
    // radius again.
    engine::GameObject* object = Element(name, parent, anchor, pivot, position, {width, kButtonHeight});
    const bool main = style == ButtonStyle::Main;
    // A secondary action sits back: a light veil instead of the warm fill.
    engine::UiImage* face = AddImage(object, main ? palette::kOrange : glm::vec4(1.0f, 1.0f, 1.0f, 0.16f),
                                     kButtonHeight * 0.5f);
    engine::UiText* text =
        AddText(object, label, {.size = 24.0f, .bold = true, .color = main ? palette::kInk : palette::kWhite});
    if (!labelKey.empty()) Localized(text, labelKey);
    auto* button = object->AddComponent<engine::Button>();
    button->targetGraphic = face;
    return button;
}

engine::GameObject* KeyCap(engine::GameObject* parent, const std::string& legend, glm::vec2 position, float width,
                           const std::string& key) {
    constexpr float kCapHeight = 44.0f;
    engine::GameObject* cap = Element("Key " + legend, parent, {0.0f, 0.0f}, {0.0f, 0.0f}, position, {width, kCapHeight});
    AddImage(cap, glm::vec4(0.93f, 0.94f, 0.97f, 1.0f), 8.0f);
    // The lower edge of a real key cap, so it reads as a key and not as a button.
    engine::GameObject* face = Element("Face", cap, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.0f}, {width, kCapHeight - 5.0f});
    AddImage(face, glm::vec4(1.0f), 8.0f);
    // The length is counted in bytes: "Space" has five and drops to 18 points, while legends of up
    // to three bytes keep 24.
    engine::UiText* text = AddText(face, legend, {.size = legend.size() > 3 ? 18.0f : 24.0f, .bold = true,
                                                   .color = palette::kInk});
    if (!key.empty()) Localized(text, key);
    return cap;
}

}  // namespace content::ui
