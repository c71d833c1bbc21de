#pragma once
// The focus you can see on a button whose own tint and growth are switched off (the screens' look
// leaves them plain): a gold ring 3 points wide around it while it has the focus. The ring is an
// element of its own just before the button among its siblings, so that it is drawn behind the
// button's face and shows only as a rim; a see-through face turns solid while the ring is on, so
// that the ring does not show through it.
#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {
class Button;
class GameObject;
class UiImage;
}  // namespace engine

namespace content::ui {

inline constexpr float kFocusRingWidth = 3.0f;

class FocusRing : public engine::ComponentOf<FocusRing> {
public:
    engine::GameObject* ring = nullptr;
    // The button's face; none: nothing to make solid.
    engine::UiImage* face = nullptr;

    void LateUpdate() override;
    void OnDisable() override;
    void RemapReferences(const engine::InstanceMap& map) override;

private:
    void Show(bool focused);

    glm::vec4 restColor_{1.0f};
    bool solid_ = false;
};

// Gives `button` its ring, in place of the built-in tint and growth; `cornerRadius` is the
// button's own (the ring's follows it).
void AddFocusRing(engine::Button& button, float cornerRadius);

}  // namespace content::ui
