#pragma once
// Shows the player's selected character and outfit on the menu's stage, as a runner figure in its
// idle pose. The choice lives in the player's records; when the character screen changes it, the
// figure changes with it on the next frame. Without records (a scene made on its own) it shows
// the first character in its first outfit.
#include <string>

#include "engine/scene/Component.h"

namespace content::menu {

class MenuHero : public engine::ComponentOf<MenuHero> {
public:
    void Update() override;

    // The character and outfit on show (client names); empty before the first frame.
    const std::string& character() const { return character_; }
    const std::string& outfit() const { return outfit_; }

private:
    void Show(const std::string& character, const std::string& outfit);

    std::string character_;
    std::string outfit_;
};

}  // namespace content::menu
