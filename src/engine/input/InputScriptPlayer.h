#pragma once
// Plays an input script (InputScript.h) into the input service, frame by frame: in the first
// frame whose game time reaches a line's time, its events go in as a device would have sent them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/input/InputScript.h"
#include "engine/scene/Engine.h"

namespace engine {

class InputScriptPlayer : public FrameSystem {
public:
    // After the window has pumped the real devices (order 0), before the input service reads
    // its source.
    static constexpr int kPlayOrder = 50;

    // `windowId`: the window the events are said to come from (0 headless), whose size turns
    // the script's pixels into SDL's points.
    explicit InputScriptPlayer(InputScript script, uint32_t windowId = 0)
        : script_(std::move(script)), windowId_(windowId) {}

    std::vector<PhaseSlot> Phases() const override { return {{FramePhase::Input, kPlayOrder}}; }
    void RunPhase(FramePhase phase) override;

    // Every event played, releases included.
    bool finished() const { return next_ >= script_.events.size() && releases_.empty(); }

private:
    InputScript script_;
    uint32_t windowId_ = 0;
    std::size_t next_ = 0;
    // Presses of the previous frame whose release is due now.
    std::vector<InputScriptEvent> releases_;
};

}  // namespace engine
