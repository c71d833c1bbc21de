/*
 * Writes a text into the marker's label, looked up on first use and then kept, and redirects it in
 * copies.
 */
#include "game/ui/UILocalize.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiator.h"
#include "engine/ui/UiText.h"

namespace rampion {

void UILocalize::Localize(const std::string& s) {
    if (!text) text = GetComponent<engine::UiText>();
    if (text) text->text = s;
}

void UILocalize::RemapReferences(const engine::InstanceMap& map) {
    if (text) text = map.RemapAs(text);
}

}  // namespace rampion
