#include "game/ui/UILocalization.h"

namespace rampion {

UILocalization* UILocalization::Instance() { return nullptr; }

}  // namespace rampion
