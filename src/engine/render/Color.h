#pragma once
// Colours as the art direction writes them ("#FFD23F"), turned into the renderer's values.
#include <string_view>

#include <glm/glm.hpp>

namespace engine {

// "#RRGGBB" or "#RRGGBBAA" (the '#' may be left out) as red, green, blue, alpha in [0, 1]. A
// malformed text logs an error and gives magenta, a colour no scene uses, so the mistake shows.
glm::vec4 ColorFromHex(std::string_view hex);

}  // namespace engine
