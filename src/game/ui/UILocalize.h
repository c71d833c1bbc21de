#pragma once
// Marks a text label as one the file-based text table fills: its key, and the label it writes to.
#include <string>

#include "engine/scene/Component.h"

namespace engine {
class UiText;
}

namespace rampion {

class UILocalize : public engine::ComponentOf<UILocalize> {
public:
    std::string key;
    // None: the label on the marker's own object, taken the first time a value is written.
    engine::UiText* text = nullptr;

    // Writes `s` into the label; without one, nothing happens.
    void Localize(const std::string& s);

    // A copy of a template writes to the copy's label, not to the template's.
    void RemapReferences(const engine::InstanceMap& map) override;
};

}  // namespace rampion
