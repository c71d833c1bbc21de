#pragma once
// The game's own text table, one key=value file per language, read when its scene starts: it
// fills every marked label (UILocalize) under its canvas and answers Localize(key, ...).
#include <map>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

namespace rampion {

class UILocalization : public engine::ComponentOf<UILocalization> {
public:
    // Set by the scene: where the markers are looked for.
    engine::GameObject* canvas = nullptr;
    std::map<std::string, std::string> localization;

    static UILocalization* Instance();
};

}  // namespace rampion
