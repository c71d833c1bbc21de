/*
 * Checks that a panel which deactivates itself in its own Awake or OnEnable leaves the rest of its
 * object and its children asleep. Each case builds the same panel, either inside a scene builder
 * or inactive and then switched on, and lets two frames pass. Recorders on the panel and on a
 * child write to the journal, which shows whether they were left enabled or updated. The panel is
 * then shown again to prove that nothing was lost.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "support/EngineFixture.h"

using testing_support::EngineTest;
using testing_support::Recorder;

namespace {

// Never is not a case of its own: the test switches to it so that the panel can be shown again.
enum class HideIn { Awake, OnEnable, Never };

// A panel that hides itself when it is created, as menus often do.
struct SelfHiding : engine::ComponentOf<SelfHiding> {
    HideIn when = HideIn::Awake;
    void Awake() override {
        if (when == HideIn::Awake) gameObject()->SetActive(false);
    }
    void OnEnable() override {
        if (when == HideIn::OnEnable) gameObject()->SetActive(false);
    }
};

struct SelfDeactivationCase {
    const char* name;
    HideIn when;
    bool inSceneBuild;
};

class SelfDeactivationTest : public EngineTest, public ::testing::WithParamInterface<SelfDeactivationCase> {
protected:
    // Counts exact matches, so an entry has to be spelled in full, such as "later.Update".
    long CountOf(const std::string& entry) const { return std::count(journal.begin(), journal.end(), entry); }
};

TEST_P(SelfDeactivationTest, LaterComponentsOfTheHiddenObjectStayAsleep) {
    const SelfDeactivationCase& param = GetParam();
    SelfHiding* hider = nullptr;
    Recorder* later = nullptr;
    // A component added after the hider, and a child: both must see that the panel went dark.
    auto populate = [&](engine::GameObject* panel) {
        hider = panel->AddComponent<SelfHiding>();
        // Set after AddComponent, so it counts only if Awake and OnEnable come later; on the
        // inactive panel they wait for SetActive(true).
        hider->when = param.when;
        later = panel->AddComponent<Recorder>("later", &journal);
        engine::GameObject::Create("Label", panel)->AddComponent<Recorder>("child", &journal);
    };
    if (param.inSceneBuild) {
        engine().RegisterScene("Menue", [&](engine::Scene&) { populate(engine::GameObject::Create("Panel")); });
        engine().LoadScene("Menue");
    } else {
        // Built asleep, then switched on: every component wakes in the same pass.
        auto* panel = engine::GameObject::Create("Panel");
        panel->SetActive(false);
        populate(panel);
        panel->SetActive(true);
    }
    Frames(2);

    EXPECT_EQ(engine::Find("Panel"), nullptr);  // inactive objects are not found
    // Reached through the component pointer, since Find no longer returns the hidden panel.
    EXPECT_FALSE(hider->gameObject()->activeSelf());
    EXPECT_FALSE(hider->isActiveAndEnabled());
    EXPECT_FALSE(later->isActiveAndEnabled());
    // Compares the balance and not the calls: never enabled (0 - 0) is as good as enabled and
    // disabled again (1 - 1).
    EXPECT_EQ(CountOf("later.OnEnable") - CountOf("later.OnDisable"), 0);
    EXPECT_EQ(CountOf("later.Update"), 0);
    EXPECT_EQ(CountOf("child.OnEnable") - CountOf("child.OnDisable"), 0);
    EXPECT_EQ(CountOf("child.Update"), 0);

    // Shown again later, everything on it runs.
    hider->when = HideIn::Never;
    hider->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_TRUE(later->isActiveAndEnabled());
    EXPECT_EQ(CountOf("later.Update"), 1);
    EXPECT_EQ(CountOf("child.Update"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SelfDeactivationTest,
    ::testing::Values(SelfDeactivationCase{"AwakeAtActivation", HideIn::Awake, false},
                      SelfDeactivationCase{"OnEnableAtActivation", HideIn::OnEnable, false},
                      SelfDeactivationCase{"AwakeInSceneLoad", HideIn::Awake, true},
                      SelfDeactivationCase{"OnEnableInSceneLoad", HideIn::OnEnable, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
