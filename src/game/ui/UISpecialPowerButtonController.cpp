#include "game/ui/UISpecialPowerButtonController.h"

#include <string>

#include "engine/anim/MethodTable.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"

namespace rampion {

void UISpecialPowerButtonController::AddPower(int powerAmount) {
    if (outterRingFilled) outterRingFilled->fillAmount = static_cast<float>(powerAmount) / 100.0f;
    if (powerText) powerText->text = std::to_string(powerAmount);
}

void UISpecialPowerButtonController::RemapReferences(const engine::InstanceMap& map) {
    outterRingFilled = map.RemapAs(outterRingFilled);
    powerText = map.RemapAs(powerText);
}

namespace {
// Bound so that an animation or a control of the scene can drive the ring.
const bool kUISpecialPowerButtonControllerMethods =
    engine::MethodTable<UISpecialPowerButtonController>::Bind("AddPower", &UISpecialPowerButtonController::AddPower);
}  // namespace

}  // namespace rampion
