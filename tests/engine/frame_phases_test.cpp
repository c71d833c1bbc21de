// The frame's phases run in the written order, whatever order the systems were added in; systems
// run in the phases they name, by their order within a phase.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/FramePhase.h"
#include "support/EngineFixture.h"

using testing_support::EngineTest;

namespace {

// Asks the current engine for its phase at the moment of the call, so an engine must exist; a note
// made from a posted call reads "posted@MainThreadQueue".
std::string Here(const std::string& label) {
    return label + "@" + engine::FramePhaseName(engine::Engine::Get().phase());
}

// Works in the phases it is given and notes each call with the phase the engine reports.
class PhaseRecorder : public engine::FrameSystem {
public:
    // The journal is kept by reference and must outlive the recorder; the label and slots are
    // moved in and belong to it.
    PhaseRecorder(std::string label, std::vector<std::string>& journal, std::vector<engine::PhaseSlot> slots)
        : label_(std::move(label)), journal_(journal), slots_(std::move(slots)) {}
    std::vector<engine::PhaseSlot> Phases() const override { return slots_; }
    void RunPhase(engine::FramePhase phase) override {
        journal_.push_back(label_ + "@" + engine::FramePhaseName(phase));
        // The hook runs after the note is written, so whatever it does to the engine comes later
        // in the journal than this entry.
        if (onRun) onRun(phase);
    }
    std::function<void(engine::FramePhase)> onRun;

private:
    std::string label_;
    std::vector<std::string>& journal_;
    std::vector<engine::PhaseSlot> slots_;
};

std::vector<engine::PhaseSlot> EveryPhase() {
    std::vector<engine::PhaseSlot> slots;
    // Only the phase is given, which leaves the order within it at the slot's default.
    for (engine::FramePhase phase : engine::kFramePhases) slots.push_back({phase});
    return slots;
}

// The callbacks use the journal pointer unchecked, so it must be set before the first frame
// reaches the probe. Awake is not overridden, so nothing is written while the component is being
// added.
struct Probe : engine::ComponentOf<Probe> {
    std::vector<std::string>* journal = nullptr;
    std::string label;
    bool startRoutine = false;
    void Start() override { journal->push_back(Here(label + ".Start")); }
    void Update() override {
        journal->push_back(Here(label + ".Update"));
        if (startRoutine) {
            // Cleared before the start, so one request starts one routine and later Updates do not
            // add more.
            startRoutine = false;
            StartRoutine(Waits());
        }
    }
    void LateUpdate() override { journal->push_back(Here(label + ".LateUpdate")); }
    void OnDestroy() override { journal->push_back(Here(label + ".OnDestroy")); }
    // Started in one frame's Update, it resumes in the Routines phase of the following frame and
    // then in EndOfFrame of that same frame, so both notes land in a single journal.
    engine::Routine Waits() {
        co_await engine::NextFrame();
        journal->push_back(Here("next frame"));
        co_await engine::EndOfFrame();
        journal->push_back(Here("end of frame"));
    }
};

class FramePhaseTest : public EngineTest {
protected:
    Probe* AddProbe(const std::string& label) {
        auto* object = engine::GameObject::Create(label);
        // Keeps the probes alive when the test loads another scene: they must still get Update
        // after "scene built".
        engine::DontDestroyOnLoad(object);
        auto* probe = object->AddComponent<Probe>();
        probe->journal = &journal;
        probe->label = label;
        return probe;
    }
};

TEST_F(FramePhaseTest, OneFrameRunsEveryPhaseInTheWrittenOrder) {
    // The recorder is added first and works everywhere: its notes mark the end of each phase's
    // own work, so the engine's work and the systems' interleave visibly.
    PhaseRecorder systems("system", journal, EveryPhase());
    engine().AddSystem(&systems);
    engine().RegisterScene("Next", [this](engine::Scene&) { journal.push_back(Here("scene built")); });

    Probe* probe = AddProbe("Probe");
    AddProbe("Doomed");
    ASSERT_TRUE(engine().LoadSceneAsync("Next"));  // built in the loading phase of the third frame
    Frames(1);
    probe->startRoutine = true;  // in the second frame's Update; it waits for the next frame
    Frames(1);

    // Created between the second and third frames, so its Start falls in the frame under test.
    // Probe and Doomed have started by then and have no Start entry in the expected list.
    AddProbe("Newcomer");
    engine().Post([this] { journal.push_back(Here("posted")); });
    systems.onRun = [this](engine::FramePhase phase) {
        // Asking for destruction as early as Input shows that it is deferred: Doomed still gets
        // Update and LateUpdate in this frame, and OnDestroy comes only in Destruction.
        if (phase == engine::FramePhase::Input) engine().Destroy(engine().Find("Doomed"));
    };
    // Drops the notes of the two preparing frames, so the comparison covers the third frame alone.
    journal.clear();
    Frames(1);
    // The recorder is a local variable, so the engine must let go of it before the test returns.
    engine().RemoveSystem(&systems);

    const std::vector<std::string> expected = {
        "system@Time",
        "system@Input",
        "posted@MainThreadQueue",
        "system@MainThreadQueue",
        "scene built@SceneLoading",
        "system@SceneLoading",
        "Newcomer.Start@Start",
        "system@Start",
        "Probe.Update@Update",
        "Doomed.Update@Update",
        "Newcomer.Update@Update",
        "system@Update",
        "next frame@Routines",
        "system@Routines",
        "system@Animation",
        "Probe.LateUpdate@LateUpdate",
        "Doomed.LateUpdate@LateUpdate",
        "Newcomer.LateUpdate@LateUpdate",
        "system@LateUpdate",
        "system@Physics",
        "system@Cameras",
        "system@Audio",
        "end of frame@EndOfFrame",
        "system@EndOfFrame",
        "Doomed.OnDestroy@Destruction",
        "system@Destruction",
        "system@Render",
        "system@Present",
    };
    EXPECT_EQ(journal, expected);
    EXPECT_FALSE(engine().insideFrame());
}

TEST_F(FramePhaseTest, SystemsRunByTheirOrderWithinAPhaseNotByWhenTheyWereAdded) {
    using engine::FramePhase;
    // Lower orders run first. In Render that gives clear at -1000, renderer and overlay at 0, then
    // late at 10; the tie at 0 goes to renderer, which was added before overlay. In Present
    // renderer at 0 precedes swap at 1000, though swap was added first.
    PhaseRecorder present("swap", journal, {{FramePhase::Present, 1000}});
    PhaseRecorder late("late", journal, {{FramePhase::Render, 10}});
    PhaseRecorder both("renderer", journal, {{FramePhase::Render, 0}, {FramePhase::Present, 0}});
    PhaseRecorder also("overlay", journal, {{FramePhase::Render, 0}});
    PhaseRecorder clear("clear", journal, {{FramePhase::Render, -1000}});
    PhaseRecorder input("input", journal, {{FramePhase::Input}});
    // The renderer is listed twice on purpose: adding it again must not make it run twice, so the
    // expected journal has it once per phase.
    for (engine::FrameSystem* system : std::initializer_list<engine::FrameSystem*>{&present, &late, &both, &also,
                                                                                    &clear, &input, &both})
        engine().AddSystem(system);
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"input@Input", "clear@Render", "renderer@Render", "overlay@Render",
                                                 "late@Render", "renderer@Present", "swap@Present"}));

    // A system removed while its phase runs does not run any more, in this frame or later.
    journal.clear();
    // At -1000 clear runs before late in the same Render phase, so late is removed while its turn
    // is still to come. The second frame repeats the removal on a system that is already gone.
    clear.onRun = [&](FramePhase) { engine().RemoveSystem(&late); };
    Frames(2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "late@Render"), 0);
    // Once in each of the two frames: removing a system in the middle of a phase must not make its
    // neighbours miss their turn.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "overlay@Render"), 2);
    // The late recorder is absent here because the hook has already removed it.
    for (engine::FrameSystem* system : std::initializer_list<engine::FrameSystem*>{&present, &both, &also, &clear, &input})
        engine().RemoveSystem(system);
}

TEST_F(FramePhaseTest, SystemsWrittenWithTheThreeHooksRunInInputPhysicsAndRender) {
    // Overrides neither Phases nor RunPhase, so the base class has to choose the phases and pass
    // each one on to its hook.
    struct Hooks : engine::FrameSystem {
        std::vector<std::string>* journal = nullptr;
        void Input() override { journal->push_back(Here("Input()")); }
        void Contacts() override { journal->push_back(Here("Contacts()")); }
        void Draw() override { journal->push_back(Here("Draw()")); }
    } hooks;
    // Set before the system is added, since the hooks use the pointer unchecked.
    hooks.journal = &journal;
    engine().AddSystem(&hooks);
    Frames(1);
    engine().RemoveSystem(&hooks);
    EXPECT_EQ(journal, (std::vector<std::string>{"Input()@Input", "Contacts()@Physics", "Draw()@Render"}));
}

}  // namespace
