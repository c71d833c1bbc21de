/*
 * Turns drags, clicks and left or right moves into a value within the range. Each of these ends in
 * SetValue, which clamps, rounds and stores before it tells the listeners. LateUpdate writes the
 * fill again, so the bar also follows ends that were changed directly in the fields.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/render/overlay/OverlaySystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiator.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiImage.h"

namespace engine {

void Slider::SetValue(float value, bool notify) {
    if (std::isnan(value)) value = minValue;
    // The ends may be reversed, and clamp needs them in order: 10 and 0 still clamp to 0..10.
    value = std::clamp(value, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (wholeNumbers) value = std::round(value);
    // Compared after clamping and rounding, so pushing past an end raises no event.
    if (value == value_) return;
    value_ = value;
    if (fillImage) fillImage->fillAmount = normalizedValue();
    if (notify) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    const float range = maxValue - minValue;
    // An empty range would divide by zero. Reversed ends work: 7 between 10 and 0 gives 0.3.
    return range == 0.0f ? 0.0f : std::clamp((value_ - minValue) / range, 0.0f, 1.0f);
}

bool Slider::OnMove(MoveDirection direction) {
    if (!IsInteractable()) return false;
    if (direction != MoveDirection::Left && direction != MoveDirection::Right) return false;
    const float step = (maxValue - minValue) * keyStep;
    SetValue(value_ + (direction == MoveDirection::Right ? step : -step));
    // Used even at an end, so the focus does not leave the slider sideways.
    return true;
}

void Slider::OnPointerClick(glm::vec2 surfacePoint) { OnPointerDrag(surfacePoint); }

void Slider::OnPointerDrag(glm::vec2 surfacePoint) {
    if (!IsInteractable() || !gameObject()) return;
    const EventSystem* events = EventSystem::Find();
    const DrawingSurface surface = events ? events->surface() : DrawingSurface{1280, 720, 1280, 720};
    const std::optional<ScreenRect> rect = OverlaySystem::DrawnRect(*gameObject(), surface);
    if (!rect || !(rect->size().x > 0.0f)) return;
    const float share = std::clamp((surfacePoint.x - rect->min.x) / rect->size().x, 0.0f, 1.0f);
    SetValue(minValue + share * (maxValue - minValue));
}

void Slider::LateUpdate() {
    if (fillImage) fillImage->fillAmount = normalizedValue();
}

void Slider::RemapReferences(const InstanceMap& map) {
    Selectable::RemapReferences(map);
    fillImage = map.RemapAs(fillImage);
}

}  // namespace engine
