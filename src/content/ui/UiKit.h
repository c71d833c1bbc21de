#pragma once
// The pieces every screen of the race canvas is made of, in the game's interface look: dark
// translucent cards with rounded corners, white text with a dark outline, pill-shaped buttons,
// key caps. Sizes are points of a 720-point-high layout (the canvas scales them with the window).
#include <string>

#include <glm/glm.hpp>

#include "engine/render/overlay/FontLibrary.h"

namespace engine {
class Button;
class GameObject;
class UiImage;
class UiText;
}  // namespace engine

namespace content::ui {

namespace palette {
inline const glm::vec4 kCard{0.063f, 0.082f, 0.133f, 0.8f};    // #101522 at 80 %
inline const glm::vec4 kDim{0.0f, 0.0f, 0.0f, 0.45f};           // behind a modal card
inline const glm::vec4 kGold{1.0f, 0.824f, 0.247f, 1.0f};       // #FFD23F
inline const glm::vec4 kOrange{0.949f, 0.549f, 0.157f, 1.0f};   // #F28C28
inline const glm::vec4 kCyan{0.22f, 0.776f, 0.851f, 1.0f};      // #38C6D9
inline const glm::vec4 kInk{0.063f, 0.082f, 0.133f, 1.0f};      // dark text on a bright button
inline const glm::vec4 kWhite{1.0f};
inline const glm::vec4 kSoftWhite{0.86f, 0.88f, 0.93f, 1.0f};   // body text
inline const glm::vec4 kTrack{0.0f, 0.0f, 0.0f, 0.45f};         // the empty part of a bar
}  // namespace palette

inline constexpr float kCornerRadius = 12.0f;
inline constexpr float kButtonHeight = 56.0f;

// A new element below `parent`, pinned at `anchor` (see UiRect::Place).
engine::GameObject* Element(const std::string& name, engine::GameObject* parent, glm::vec2 anchor, glm::vec2 pivot,
                            glm::vec2 position, glm::vec2 size);
// A new element filling `parent`.
engine::GameObject* FullElement(const std::string& name, engine::GameObject* parent);

engine::UiImage* AddImage(engine::GameObject* object, glm::vec4 color, float cornerRadius = 0.0f);

struct TextLook {
    float size = 24.0f;
    bool bold = false;
    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter;
    glm::vec4 color = palette::kWhite;
    // Points; the HUD's numbers stand on the scenery and need one.
    float outline = 0.0f;
    bool wrap = false;
};
engine::UiText* AddText(engine::GameObject* object, const std::string& text, const TextLook& look);

// Marks the label as one the text table fills, under `key`; `text` is what it shows until then.
void Localized(engine::UiText* label, const std::string& key);

enum class ButtonStyle { Main, Secondary };

// A pill-shaped button, its label on the same object (so showing the object shows the label);
// without `labelKey` the label is not the text table's (a language's own name, a brand).
engine::Button* PillButton(const std::string& name, engine::GameObject* parent, glm::vec2 anchor, glm::vec2 pivot,
                           glm::vec2 position, float width, const std::string& labelKey, const std::string& label,
                           ButtonStyle style);

// A key cap with its legend, `width` points wide (a letter key is square), its top-left corner at
// `position` in the parent; a legend that is a word (Space) comes from the text table under `key`.
engine::GameObject* KeyCap(engine::GameObject* parent, const std::string& legend, glm::vec2 position, float width,
                           const std::string& key = {});

}  // namespace content::ui
