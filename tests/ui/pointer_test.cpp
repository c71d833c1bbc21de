// Clicks, taps, hover and drags: which control the pointer reaches.
#include <gtest/gtest.h>

#include "engine/ui/Slider.h"
#include "ui/UiFixture.h"

namespace {

using testing_support::UiTest;

// Sends mouse and finger events at chosen points and checks which control gets the click, the
// hover or the drag. SetUp places two overlapping buttons, each with its own click counter. Along
// y = 120, x = 175 lies in both, 120 in Below only, and 230 or 240 in Top only, so the point
// decides what a test is about.
class PointerTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Reset here and not only in the declaration, because one test calls SetUp again for each
        // of its cases.
        belowClicks_ = topClicks_ = 0;
        // Two buttons overlapping in 150..200 x 100..140; Top is drawn last.
        below_ = MakeButton(canvas_, "Below", {100, 100}, {100, 40}, &belowClicks_);
        top_ = MakeButton(canvas_, "Top", {150, 100}, {100, 40}, &topClicks_);
        Frame();
    }
    engine::Button *below_ = nullptr, *top_ = nullptr;
    int belowClicks_ = 0, topClicks_ = 0;
};

TEST_F(PointerTest, AClickGoesToTheTopMostUsableControlUnderIt) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas capture nothing and get Top as an argument.
        // They could not hold on to a button anyway, as each case has new ones.
        void (*prepare)(engine::Button& top);
        int top, below;
    };
    const Case cases[] = {
        {"both usable", [](engine::Button&) {}, 1, 0},
        {"top not interactable", [](engine::Button& t) { t.interactable = false; }, 0, 1},
        {"top inactive", [](engine::Button& t) { t.gameObject()->SetActive(false); }, 0, 1},
        {"top under a group that lets the pointer through",
         [](engine::Button& t) { t.gameObject()->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false; }, 0, 1},
        {"top under a group that is not interactable",
         [](engine::Button& t) { t.gameObject()->AddComponent<engine::CanvasGroup>()->interactable = false; }, 0, 1},
    };
    for (const Case& c : cases) {
        // A case may leave Top inactive or with a group added, so the whole scene is torn down and
        // built again before the next.
        TearDown();
        SetUp();
        c.prepare(*top_);
        Click({175, 120});
        EXPECT_EQ(topClicks_, c.top) << c.what;
        EXPECT_EQ(belowClicks_, c.below) << c.what;
    }
}

TEST_F(PointerTest, SiblingOrderDecidesWhatIsOnTop) {
    // Later siblings are drawn over earlier ones: as the last of two, Below has index 1 and takes
    // the click. Back at index 0 it lies under Top again.
    below_->gameObject()->SetAsLastSibling();
    Frame();
    Click({175, 120});
    EXPECT_EQ(belowClicks_, 1);
    EXPECT_EQ(topClicks_, 0);
    EXPECT_EQ(below_->gameObject()->GetSiblingIndex(), 1);
    below_->transform().SetSiblingIndex(0);
    Click({175, 120});
    EXPECT_EQ(topClicks_, 1);
}

TEST_F(PointerTest, PressAndReleaseMustBeOverTheSameControl) {
    Send(Mouse(SDL_MOUSEBUTTONDOWN, {120, 120}));
    EXPECT_TRUE(below_->IsPressed());
    // Over Top only: the press began on Below and the release is on another control, so neither
    // clicks, but Below still lets go of its pressed state.
    Send(Mouse(SDL_MOUSEBUTTONUP, {230, 120}));
    EXPECT_FALSE(below_->IsPressed());
    EXPECT_EQ(belowClicks_ + topClicks_, 0);
    Click({500, 500});  // over nothing
    EXPECT_EQ(belowClicks_ + topClicks_, 0);
}

TEST_F(PointerTest, HoverMovesTheFocus) {
    Send(Mouse(SDL_MOUSEMOTION, {120, 120}));
    EXPECT_EQ(Focused(), "Below");
    EXPECT_TRUE(below_->IsHovered());
    Send(Mouse(SDL_MOUSEMOTION, {240, 120}));
    EXPECT_EQ(Focused(), "Top");
    EXPECT_FALSE(below_->IsHovered());
    // Leaving every control keeps the focus where it was.
    Send(Mouse(SDL_MOUSEMOTION, {600, 600}));
    // Only reaching another control moves the focus, so the keys can go on from the last one
    // hovered.
    EXPECT_EQ(Focused(), "Top");
}

TEST_F(PointerTest, ATapClicksLikeTheLeftButton) {
    const engine::DrawingSurface surface = events().surface();
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 3;
    // SDL gives finger positions as fractions of the window, 0 to 1, so the point 120, 120 is
    // divided by the surface's size.
    finger.tfinger.x = 120.0f / static_cast<float>(surface.widthPoints);
    finger.tfinger.y = 120.0f / static_cast<float>(surface.heightPoints);
    Send(finger);
    // The same event is sent again with only its type changed, so finger and place match the
    // press.
    finger.type = SDL_FINGERUP;
    Send(finger);
    EXPECT_EQ(belowClicks_, 1);
}

TEST_F(PointerTest, TheClickHitsThePlaceDrawnWhenTheTransformMovesAndScales) {
    // Moved 300 points right and doubled about its pivot, the top-left corner: 450..650 x 100..180.
    top_->transform().localPosition = {300.0f, 0.0f, 0.0f};
    top_->transform().localScale = {2.0f, 2.0f, 1.0f};
    Frame();
    Click({175, 120});  // where it was: only Below there now
    EXPECT_EQ(topClicks_, 0);
    EXPECT_EQ(belowClicks_, 1);
    // Inside only if the scale counts too: moved but not doubled, Top would end at 550 x 140.
    Click({640, 170});
    EXPECT_EQ(topClicks_, 1);
}

TEST_F(PointerTest, ASliderFollowsTheDrag) {
    engine::UiImage* bar = Image(canvas_, "Bar", {100, 300}, {200, 20});
    auto* slider = bar->gameObject()->AddComponent<engine::Slider>();
    slider->maxValue = 10.0f;
    slider->transition = engine::SelectableTransition::ColorTint;  // drawn at its own size when focused
    Frame();
    Send(Mouse(SDL_MOUSEBUTTONDOWN, {150, 310}));
    Send(Mouse(SDL_MOUSEMOTION, {250, 310}));
    // The bar runs from 100 to 300, so x = 250 is 150 of 200 along it, 0.75 of the maximum of 10.
    EXPECT_FLOAT_EQ(slider->value(), 7.5f);
    Send(Mouse(SDL_MOUSEMOTION, {900, 310}));  // past the end: the end
    EXPECT_FLOAT_EQ(slider->value(), 10.0f);
    Send(Mouse(SDL_MOUSEBUTTONUP, {900, 310}));
    Send(Mouse(SDL_MOUSEMOTION, {100, 310}));  // released: no longer dragged
    // Had the drag gone on, x = 100, the bar's left end, would have brought the value down to its
    // minimum.
    EXPECT_FLOAT_EQ(slider->value(), 10.0f);
}

}  // namespace
