// The arithmetic between camera, window and picture: what a high-DPI or a minimised window reports,
// and projections that stay finite whatever a scene puts into the lens.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/ViewMath.h"

using engine::DrawingSurface;
using engine::Lens;

namespace {

bool Finite(const glm::mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r])) return false;
    return true;
}

TEST(ViewMath, TheSurfaceGivesAspectAndPixelsPerPointAlsoWithoutArea) {
    struct Case {
        const char* what;
        DrawingSurface surface;
        bool drawable;
        float aspect;
        float pixelsPerPoint;
    };
    const Case cases[] = {
        {"ordinary screen", {1280, 720, 1280, 720}, true, 1280.0f / 720.0f, 1.0f},
        {"high-DPI screen", {1280, 720, 2560, 1440}, true, 1280.0f / 720.0f, 2.0f},
        {"resized narrow", {400, 800, 400, 800}, true, 0.5f, 1.0f},
        {"minimised", {1280, 720, 0, 0}, false, 1.0f, 1.0f},
        {"no height", {1280, 0, 1280, 0}, false, 1.0f, 1.0f},
        {"not yet open", {}, false, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.surface.drawable(), c.drawable);
        EXPECT_FLOAT_EQ(c.surface.aspect(), c.aspect);
        EXPECT_FLOAT_EQ(c.surface.pixelsPerPoint(), c.pixelsPerPoint);
    }
}

TEST(ViewMath, APointStraightAheadOfTheCameraLandsInTheMiddleOfThePicture) {
    // The camera at (1, 2, 3) turned to look along +x: a point 10 m along +x is in the middle,
    // in front of the near plane; one behind the camera is not in front.
    const glm::quat lookRight = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::mat4 view = engine::ViewMatrix({1.0f, 2.0f, 3.0f}, lookRight);
    const glm::mat4 projection = engine::ProjectionMatrix(Lens{60.0f, 0.3f, 100.0f}, 16.0f / 9.0f);
    const glm::vec4 ahead = projection * view * glm::vec4(11.0f, 2.0f, 3.0f, 1.0f);
    ASSERT_GT(ahead.w, 0.0f);
    EXPECT_NEAR(ahead.x / ahead.w, 0.0f, 1e-5f);
    EXPECT_NEAR(ahead.y / ahead.w, 0.0f, 1e-5f);
    EXPECT_LT(std::fabs(ahead.z / ahead.w), 1.0f);
    const glm::vec4 behind = projection * view * glm::vec4(-9.0f, 2.0f, 3.0f, 1.0f);
    EXPECT_LT(behind.w, 0.0f);
    // Up in the world is up in the picture, right is right.
    const glm::vec4 above = projection * view * glm::vec4(11.0f, 3.0f, 3.0f, 1.0f);
    EXPECT_GT(above.y / above.w, 0.0f);
    const glm::vec4 right = projection * view * glm::vec4(11.0f, 2.0f, 2.0f, 1.0f);  // -z is right of +x
    EXPECT_GT(right.x / right.w, 0.0f);
}

TEST(ViewMath, UnusableLensValuesStillGiveAFiniteProjection) {
    const float nan = std::nanf("");
    const Lens lenses[] = {
        {60.0f, 0.3f, 1000.0f}, {0.0f, 0.3f, 1000.0f}, {180.0f, 0.3f, 1000.0f}, {nan, 0.3f, 1000.0f},
        {60.0f, 0.0f, 1000.0f}, {60.0f, -1.0f, 1000.0f}, {60.0f, 5.0f, 1.0f},   {60.0f, 0.3f, nan},
    };
    for (const Lens& lens : lenses)
        for (float aspect : {1.7f, 0.0f, -1.0f, nan}) {
            SCOPED_TRACE(testing::Message() << lens.fieldOfView << " " << lens.nearClipPlane << " "
                                            << lens.farClipPlane << " aspect " << aspect);
            EXPECT_TRUE(Finite(engine::ProjectionMatrix(lens, aspect)));
        }
    EXPECT_TRUE(Finite(engine::ViewMatrix({0.0f, 0.0f, 0.0f}, glm::quat(0.0f, 0.0f, 0.0f, 0.0f))));
}

}  // namespace
