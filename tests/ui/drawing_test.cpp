// How the overlay draws controls and panels: transforms, group alpha, state transitions, layout.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerBuilder.h"
#include "engine/anim/PropertyClip.h"
#include "engine/render/overlay/OverlaySystem.h"
#include "engine/ui/LayoutGroup.h"
#include "ui/UiFixture.h"

namespace {

using testing_support::UiTest;

// Builds small trees of controls on the fixture's canvas, runs frames, and compares the quads
// recorded in Overlay() with positions, sizes and colours worked out by hand. A test sets up
// components, calls Frame() so that animators, layout and drawing run, and then reads the list,
// which holds the latest frame. Several tests read items by index, so the order in which they
// create images matters. Where a colour identifies a quad, the match is exact, so the images are
// given distinct plain colours.
class DrawingTest : public UiTest {
protected:
    // The quad drawn in this colour (the first), or null.
    const engine::OverlayItem* QuadOf(glm::vec4 color) const {
        // Group alpha or a tint changes the recorded colour, so a faded quad is not found under
        // its image's own colour and the result is null.
        for (const engine::OverlayItem& item : Overlay())
            if (item.kind == engine::OverlayItemKind::Quad && glm::all(glm::equal(item.color, color))) return &item;
        return nullptr;
    }
    static constexpr glm::vec4 kRed{1, 0, 0, 1};
};

TEST_F(DrawingTest, GroupAlphaMultipliesDownTheTree) {
    engine::UiImage* outer = Image(canvas_, "Outer", {0, 0}, {400, 400}, {0, 0, 1, 0.5f});
    outer->gameObject()->AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
    engine::UiImage* inner = Image(outer->gameObject(), "Inner", {10, 10}, {50, 50}, kRed);
    inner->gameObject()->AddComponent<engine::CanvasGroup>()->alpha = 0.4f;
    Frame();
    ASSERT_EQ(Overlay().size(), 2u);
    EXPECT_FLOAT_EQ(Overlay()[0].color.a, 0.25f);
    EXPECT_FLOAT_EQ(Overlay()[1].color.a, 0.2f);
    EXPECT_FLOAT_EQ(inner->color.a, 1.0f) << "the image's own colour is left alone";

    // At zero the whole subtree leaves the list, the inner image with its 0.4 group included,
    // rather than staying as transparent quads.
    outer->gameObject()->GetComponent<engine::CanvasGroup>()->alpha = 0.0f;
    Frame();
    EXPECT_TRUE(Overlay().empty());
}

TEST_F(DrawingTest, AGroupThatIsNotInteractableDisablesItsControls) {
    engine::GameObject* panel = engine::GameObject::Create("Panel", canvas_);
    auto* group = panel->AddComponent<engine::CanvasGroup>();
    engine::Button* button = MakeButton(panel, "Play", {10, 10});
    EXPECT_TRUE(button->IsInteractable());
    // The flag sits on the parent, and the button answers for it at once, with no frame in
    // between. The panel has no image, so the button is the one item expected below.
    group->interactable = false;
    EXPECT_FALSE(button->IsInteractable());
    Frame();
    // Drawn faded, as disabled.
    ASSERT_EQ(Overlay().size(), 1u);
    EXPECT_FLOAT_EQ(Overlay()[0].color.a, button->colors.disabled.a);
}

TEST_F(DrawingTest, AnAnimatorsAlphaTrackFadesTheGroup) {
    engine::UiImage* panel = Image(canvas_, "Panel", {0, 0}, {100, 100}, kRed);
    panel->gameObject()->AddComponent<engine::CanvasGroup>();
    auto fade = std::make_shared<engine::PropertyClip>();
    // The "Alpha" track is a Vec4 whose first component carries the alpha; the other three stay
    // zero.
    fade->Vec4("Alpha", {{0.0f, {0, 0, 0, 0}}, {1.0f, {1, 0, 0, 0}}});
    engine::AnimatorControllerBuilder builder("Panel");
    builder.AddState("Fade").Length(1.0f).Clip(fade);
    panel->gameObject()->AddComponent<engine::Animator>(builder.Build());
    // Thirty frames of 1/60 s are half of the one-second fade, so alpha is near 0.5. The tolerance
    // of 0.02 leaves room for one frame more or less, about 0.017.
    Frames(30);
    ASSERT_EQ(Overlay().size(), 1u);
    EXPECT_NEAR(Overlay()[0].color.a, 0.5f, 0.02f);
}

TEST_F(DrawingTest, AScaleClipScalesTheDrawnRectAndItsChildren) {
    engine::UiImage* panel = Image(canvas_, "Panel", {100, 100}, {200, 100}, kRed);
    // Pivot and position have to change together. With the pivot in the middle, position names the
    // centre: 100 + 200 / 2 and 100 + 100 / 2. Scaling then grows the rectangle evenly, which the
    // check on the drawn centre relies on.
    panel->gameObject()->GetComponent<engine::UiRect>()->pivot = glm::vec2(0.5f);
    panel->gameObject()->GetComponent<engine::UiRect>()->position = {200, 150};  // centre stays at (200, 150)
    Image(panel->gameObject(), "Dot", {0, 0}, {20, 20}, {0, 1, 0, 1});
    auto pop = std::make_shared<engine::PropertyClip>();
    pop->Scale({{0.0f, {1.4f, 1.4f, 1.0f}}, {0.3f, {1.0f, 1.0f, 1.0f}}});
    engine::AnimatorControllerBuilder builder("Pop");
    builder.AddState("Pop").Length(0.3f).Clip(pop);
    panel->gameObject()->AddComponent<engine::Animator>(builder.Build());
    Frame();
    const engine::OverlayItem* drawn = QuadOf(kRed);
    ASSERT_NE(drawn, nullptr);
    const glm::vec2 size = drawn->max - drawn->min;
    EXPECT_GT(size.x, 200.0f * 1.3f);
    EXPECT_NEAR((drawn->min.x + drawn->max.x) * 0.5f, 200.0f, 0.01f);
    // The scale is taken from the drawn panel, so the child is compared with what this frame
    // really used and not with an exact sample of the clip. The dot sits in the panel's top left
    // corner, so their left edges must stay together at any scale.
    const float scale = size.x / 200.0f;
    const engine::OverlayItem* dot = QuadOf({0, 1, 0, 1});
    ASSERT_NE(dot, nullptr);
    EXPECT_NEAR(dot->max.x - dot->min.x, 20.0f * scale, 0.01f);
    EXPECT_NEAR(dot->min.x, drawn->min.x, 0.01f);
    // The pointer sees the same rectangle.
    const auto rect = engine::OverlaySystem::DrawnRect(*panel->gameObject(), null_->surface());
    ASSERT_TRUE(rect.has_value());
    EXPECT_NEAR(rect->min.x, drawn->min.x, 0.01f);
    EXPECT_NEAR(rect->max.y, drawn->max.y, 0.01f);
    // The clip lasts 18 frames; after 30 the last key's scale of 1 must still hold. The quad is
    // looked up again because the list has been redrawn since.
    Frames(30);
    EXPECT_NEAR(QuadOf(kRed)->max.x - QuadOf(kRed)->min.x, 200.0f, 0.01f);
}

TEST_F(DrawingTest, TransitionsShowTheFocusOnlyWhenAsked) {
    engine::Button* button = MakeButton(canvas_, "Play", {100, 100}, {100, 40});
    button->GetComponent<engine::UiImage>()->color = kRed;
    const auto goldQuads = [&] {
        int count = 0;
        for (const engine::OverlayItem& item : Overlay())
            if (glm::all(glm::equal(item.color, engine::OverlaySystem::kFocusOutlineColor))) ++count;
        return count;
    };
    struct Case {
        engine::SelectableTransition transition;
        float width;  // of the drawn button
        glm::vec4 color;
        int outlines;
    };
    // The tint multiplies component by component, so the expected colour comes from the button's
    // own settings and follows them if they change.
    const glm::vec4 tinted = kRed * button->colors.highlighted;
    const Case cases[] = {
        {engine::SelectableTransition::None, 100.0f, kRed, 0},
        {engine::SelectableTransition::ColorTint, 100.0f, tinted, 0},
        {engine::SelectableTransition::TintAndScale, 100.0f * button->focusScale, tinted, 1},
    };
    events().SetSelected(button->gameObject());
    for (const Case& c : cases) {
        button->transition = c.transition;
        Frame();
        // The button is expected as the last item, so a focus outline has to come before it in the
        // list.
        const engine::OverlayItem& drawn = Overlay().back();
        EXPECT_NEAR(drawn.max.x - drawn.min.x, c.width, 1e-3f) << static_cast<int>(c.transition);
        EXPECT_TRUE(glm::all(glm::equal(drawn.color, c.color))) << static_cast<int>(c.transition);
        EXPECT_EQ(goldQuads(), c.outlines) << static_cast<int>(c.transition);
        EXPECT_TRUE(glm::all(glm::equal(button->GetComponent<engine::UiImage>()->color, kRed)));
    }
    // Not focused: as it is, whatever the transition.
    events().SetSelected(nullptr);
    // The transition is still TintAndScale from the last case, the one with the most to show, so a
    // width of 100 and no outline prove that focus alone brings them out.
    Frame();
    EXPECT_NEAR(Overlay().back().max.x - Overlay().back().min.x, 100.0f, 1e-3f);
    EXPECT_EQ(goldQuads(), 0);
}

TEST_F(DrawingTest, ARowOfTilesIsCentredAndSkipsInactiveOnes) {
    engine::GameObject* row = engine::GameObject::Create("Tiles", canvas_);
    row->AddComponent<engine::UiRect>()->Place({0, 0}, {0, 0}, {0, 0}, {400, 100});
    auto* layout = row->AddComponent<engine::LayoutGroup>();
    layout->spacing = glm::vec2(20.0f);
    for (int i = 0; i < 4; ++i) Image(row, "Tile" + std::to_string(i), {0, 0}, {60, 40}, {0.1f * i, 0, 0, 1});
    // Were the hidden tile still counted, the row would be 4 * 60 + 3 * 20 = 300 wide and start at
    // 50 instead of 90. Overlay()[1] below is therefore Tile2.
    row->child(1)->SetActive(false);
    Frame();
    ASSERT_EQ(Overlay().size(), 3u);
    // Three tiles of 60 with two gaps of 20: 220 wide, from 90 to 310; vertically centred.
    EXPECT_FLOAT_EQ(Overlay()[0].min.x, 90.0f);
    EXPECT_FLOAT_EQ(Overlay()[1].min.x, 170.0f);
    EXPECT_FLOAT_EQ(Overlay()[2].max.x, 310.0f);
    EXPECT_FLOAT_EQ(Overlay()[0].min.y, 30.0f);
}

TEST_F(DrawingTest, AGridFillsRowsAndAColumnStacks) {
    engine::GameObject* grid = engine::GameObject::Create("Grid", canvas_);
    grid->AddComponent<engine::UiRect>()->Place({0, 0}, {0, 0}, {0, 0}, {230, 500});
    auto* layout = grid->AddComponent<engine::LayoutGroup>();
    layout->axis = engine::LayoutAxis::Grid;
    layout->cellSize = {50, 50};
    layout->spacing = {10, 10};
    layout->padding = {20, 20, 20, 20};
    // Aligned to the top left, the columns start right at the padding; centred, the 170 points
    // they use would be shifted by 10 within the 190.
    layout->childAlignment = {0, 0};
    for (int i = 0; i < 5; ++i) Image(grid, "Cell" + std::to_string(i), {0, 0}, {1, 1});
    Frame();
    ASSERT_EQ(Overlay().size(), 5u);
    // 190 points inside the padding: three columns of 50 and their gaps.
    EXPECT_EQ(Overlay()[2].min, glm::vec2(140, 20));
    // A fourth column would need 230 points, so the fourth cell wraps to x = 20 and y = 20 + 50 +
    // 10.
    EXPECT_EQ(Overlay()[3].min, glm::vec2(20, 80));

    layout->axis = engine::LayoutAxis::Vertical;
    // A zero in cellSize leaves that side of the child as it is. The width of 50 expected below is
    // the one the grid pass wrote, not the 1 the images were created with, so this part depends on
    // the frame before it.
    layout->cellSize = {0, 30};
    Frame();
    EXPECT_EQ(Overlay()[4].min, glm::vec2(20, 20 + 4 * 40));
    EXPECT_EQ(Overlay()[4].max, glm::vec2(70, 20 + 4 * 40 + 30));
}

}  // namespace
