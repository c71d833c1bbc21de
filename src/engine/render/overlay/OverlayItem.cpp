/*
 * Answers on the CPU whether a point lies in the visible part of a quad item. OverlayQuadCovers
 * tests the rectangle, then the rounded corners, then the fill, where FillPosition maps the point
 * to a fraction that is compared with the fill amount. A change to the rules here needs the same
 * change in the fragment shader.
 */
#include "engine/render/overlay/OverlayItem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

glm::vec2 OriginDirection(FillOrigin origin) {
    // On screen, y down.
    switch (origin) {
        case FillOrigin::Left: return {-1.0f, 0.0f};
        case FillOrigin::Right: return {1.0f, 0.0f};
        case FillOrigin::Bottom: return {0.0f, 1.0f};
        case FillOrigin::Top: return {0.0f, -1.0f};
    }
    return {0.0f, -1.0f};
}

// How far along the fill the point (0..1 across the rectangle) lies, 0..1.
float FillPosition(const OverlayItem& item, glm::vec2 unit) {
    switch (item.fillMethod) {
        case FillMethod::Horizontal: return item.fillOrigin == FillOrigin::Right ? 1.0f - unit.x : unit.x;
        case FillMethod::Vertical: return item.fillOrigin == FillOrigin::Top ? unit.y : 1.0f - unit.y;
        case FillMethod::Radial360: {
            const glm::vec2 d = unit - glm::vec2(0.5f);
            const glm::vec2 o = OriginDirection(item.fillOrigin);
            // With y down, a growing angle turns clockwise on screen.
            float angle = std::atan2(d.y, d.x) - std::atan2(o.y, o.x);
            if (!item.fillClockwise) angle = -angle;
            const float turn = 2.0f * std::numbers::pi_v<float>;
            angle = std::fmod(angle, turn);
            // fmod keeps the sign, so negative angles are lifted by a turn. From Top, a point
            // straight right of the centre gives 0.25 clockwise, and 0.75 the other way round.
            if (angle < 0.0f) angle += turn;
            return angle / turn;
        }
    }
    return 0.0f;
}

}  // namespace

bool OverlayQuadCovers(const OverlayItem& item, glm::vec2 point) {
    const glm::vec2 size = item.max - item.min;
    // Written as a negation so that NaN sizes fail too.
    if (!(size.x > 0.0f && size.y > 0.0f)) return false;
    if (point.x < item.min.x || point.y < item.min.y || point.x > item.max.x || point.y > item.max.y) return false;
    const glm::vec2 half = size * 0.5f;
    const float radius = std::clamp(item.cornerRadius, 0.0f, std::min(half.x, half.y));
    if (radius > 0.0f) {
        // Signed distance to the rounded outline, negative inside. For a 100 x 40 quad with radius
        // 10, the corner point gives q = (10, 10), and 14.1 - 10 = 4.1 lies outside.
        const glm::vec2 q = glm::abs(point - (item.min + half)) - (half - glm::vec2(radius));
        const float outside = glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
        if (outside > 0.0f) return false;
    }
    if (item.fillAmount >= 1.0f) return true;
    if (item.fillAmount <= 0.0f) return false;
    // Strictly less, so a bar filled to 0.5 from the left leaves its exact middle uncovered.
    return FillPosition(item, (point - item.min) / size) < item.fillAmount;
}

}  // namespace engine
