#pragma once
// The special power button's ring: filled by the power gathered (100 fills it), the number beside.
#include "engine/scene/Component.h"
#include "engine/scene/Instantiator.h"

namespace engine {
class UiImage;
class UiText;
}  // namespace engine

namespace rampion {

class UISpecialPowerButtonController final : public engine::ComponentOf<UISpecialPowerButtonController> {
public:
    engine::UiImage* outterRingFilled = nullptr;
    engine::UiText* powerText = nullptr;

    void AddPower(int powerAmount);

    void RemapReferences(const engine::InstanceMap& map) override;
};

}  // namespace rampion
