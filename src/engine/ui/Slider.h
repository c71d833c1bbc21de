#pragma once
// A value between two ends shown as a filled bar (the runners' progress) or set by the player
// (dragged, or moved with left and right while focused). Without `interactable` it only shows.
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvents.h"

namespace engine {

class Slider final : public SelectableOf<Slider> {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    // The bar whose fill amount shows the value (0 at minValue, 1 at maxValue).
    UiImage* fillImage = nullptr;
    // The share of the range one left or right moves by.
    float keyStep = 0.1f;
    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    // Clamped to the range (not a number: minValue), rounded when wholeNumbers; the listeners
    // hear a change only, and only when `notify`.
    void SetValue(float value, bool notify = true);
    // The value as a share of the range, 0..1.
    float normalizedValue() const;

    bool OnMove(MoveDirection direction) override;
    void OnPointerClick(glm::vec2 surfacePoint) override;
    void OnPointerDrag(glm::vec2 surfacePoint) override;
    void LateUpdate() override;
    void RemapReferences(const InstanceMap& map) override;

private:
    float value_ = 0.0f;
};

}  // namespace engine
