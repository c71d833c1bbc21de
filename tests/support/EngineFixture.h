#pragma once
// A headless engine with a fixed step for tests, and a component that records its lifecycle.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"

namespace testing_support {

class EngineTest : public ::testing::Test {
protected:
    explicit EngineTest(float fixedDt = 0.1f) {
        engine::log::SetConsoleEnabled(false);
        engine::EngineConfig config;
        config.fixedDeltaTime = fixedDt;
        config.seed = 1234u;
        engine_ = std::make_unique<engine::Engine>(config);
    }
    ~EngineTest() override { engine_.reset(); }

    engine::Engine& engine() { return *engine_; }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine_->Frame();
    }

    // Declared before the engine so that components may still write to it while it shuts down.
    std::vector<std::string> journal;
    std::unique_ptr<engine::Engine> engine_;
};

// Appends "<name>.<Step>" to a shared journal for every lifecycle call.
class Recorder : public engine::ComponentOf<Recorder> {
public:
    Recorder() = default;
    Recorder(std::string label, std::vector<std::string>* journal) : label(std::move(label)), journal(journal) {}

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    void Note(const std::string& step) {
        if (journal) journal->push_back(label + "." + step);
    }

    std::string label;
    std::vector<std::string>* journal = nullptr;
};

}  // namespace testing_support
