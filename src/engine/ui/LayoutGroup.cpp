#include "engine/ui/LayoutGroup.h"

namespace engine {

void LayoutGroup::Arrange() {}

}  // namespace engine
