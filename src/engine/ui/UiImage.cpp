#include "engine/ui/UiImage.h"

#include <algorithm>
#include <cmath>

namespace engine {

float UiImage::clampedFillAmount() const {
    // NaN fails every comparison, so clamp would not catch it.
    if (std::isnan(fillAmount)) return 0.0f;
    return std::clamp(fillAmount, 0.0f, 1.0f);
}

}  // namespace engine
