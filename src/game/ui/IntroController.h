#pragma once
// The intro scene's one piece of logic: its animation calls LoadMenue on its last frame, and the
// menu takes over.
#include "engine/scene/Component.h"

namespace rampion {

class IntroController final : public engine::ComponentOf<IntroController> {
public:
    // The menu scene ("Menue") is loaded.
    void LoadMenue();

    // Defined with the method table, which must be linked wherever the class is used: the
    // intro's animation finds LoadMenue by name through it.
    ~IntroController() override;
};

}  // namespace rampion
