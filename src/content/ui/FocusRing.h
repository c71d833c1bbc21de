#pragma once
// The focus you can see on a button whose own tint and growth are switched off (the screens' look
// leaves them plain): a gold ring 3 points wide around it while it has the focus. The ring is an
// element of its own just before the button among its siblings, so that it is drawn behind the
// button's face and shows only as a rim.
#include "engine/scene/Component.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace content::ui {

inline constexpr float kFocusRingWidth = 3.0f;

class FocusRing : public engine::ComponentOf<FocusRing> {
public:
    engine::GameObject* ring = nullptr;

    void LateUpdate() override;
    void OnDisable() override;
    void RemapReferences(const engine::InstanceMap& map) override;
};

// Gives `button` its ring; `cornerRadius` is the button's own (the ring's follows it).
void AddFocusRing(engine::Button& button, float cornerRadius);

}  // namespace content::ui
