// A service asked for by its interface comes from the backend the configuration chooses (headless:
// null, windowed: real); a concrete service is still made by its default constructor.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/Physics.h"
#include "support/EngineFixture.h"

namespace {

class SoundDevice {
public:
    // Virtual because the device is made as a derived class but owned and deleted through this
    // interface.
    virtual ~SoundDevice() = default;
    virtual std::string Name() const = 0;
};

// Stands for the windowed backend; it opens no device and is told apart by its name alone.
class OpenAlDevice : public SoundDevice {
public:
    std::string Name() const override { return "real"; }
};

// A null backend that is also a frame system: it joins the frame in its phase.
class SilentDevice : public SoundDevice, public engine::FrameSystem {
public:
    std::string Name() const override { return "null"; }
    std::vector<engine::PhaseSlot> Phases() const override { return {{engine::FramePhase::Audio}}; }
    // Counts the calls, so a test can tell that the engine found the frame system behind the
    // SoundDevice interface and ran it once a frame.
    void RunPhase(engine::FramePhase) override { ++frames; }
    int frames = 0;
};

// Also turns off console logging, which keeps expected errors out of the test output; LogCapture
// still sees them.
engine::EngineConfig Config(bool headless) {
    engine::log::SetConsoleEnabled(false);
    engine::EngineConfig config;
    config.headless = headless;
    return config;
}

// Registers one factory for each mode. Both hold references to the caller's counters, so these
// must still exist whenever Service may create the device.
void RegisterSound(engine::Engine& engine, int& realMade, int& nullMade) {
    engine.RegisterBackend<SoundDevice>(
        [&] {
            ++realMade;
            return std::make_unique<OpenAlDevice>();
        },
        [&] {
            ++nullMade;
            return std::make_unique<SilentDevice>();
        });
}

TEST(Services, TheConfigurationChoosesTheBackendOnceAndTheServiceStays) {
    struct Case {
        bool headless;
        const char* expected;
    };
    for (const Case& c : {Case{true, "null"}, Case{false, "real"}}) {
        engine::Engine engine(Config(c.headless));
        int realMade = 0, nullMade = 0;
        RegisterSound(engine, realMade, nullMade);
        // FindService only looks and creates nothing; the first call to Service makes the device.
        EXPECT_EQ(engine.FindService<SoundDevice>(), nullptr);
        SoundDevice& device = engine.Service<SoundDevice>();
        EXPECT_EQ(device.Name(), c.expected);
        EXPECT_EQ(&engine.Service<SoundDevice>(), &device);
        EXPECT_EQ(engine.FindService<SoundDevice>(), &device);
        // The sum covers both factories: the chosen one ran once despite repeated requests, and
        // the other did not run at all.
        EXPECT_EQ(realMade + nullMade, 1) << c.expected;

        // Only the null backend here is a frame system; it runs in its phase every frame.
        engine.Frame();
        engine.Frame();
        // Null for the real device, which is no frame system and has no frames to count.
        if (auto* silent = dynamic_cast<SilentDevice*>(&device)) {
            EXPECT_EQ(silent->frames, 2);
        }
    }
}

TEST(Services, ConcreteServicesAreDefaultConstructedAndLateBackendsChangeNothing) {
    engine::Engine engine(Config(true));
    engine::PhysicsWorld& physics = engine.Service<engine::PhysicsWorld>();
    EXPECT_EQ(&engine::PhysicsWorld::Of(engine), &physics);

    int realMade = 0, nullMade = 0;
    // Other services may exist already; what matters is that no SoundDevice has been created yet,
    // so this registration is accepted.
    RegisterSound(engine, realMade, nullMade);
    SoundDevice& first = engine.Service<SoundDevice>();
    engine::LogCapture capture;
    // Now the device exists: the second registration logs an error, the first instance stays, and
    // nullMade remains 1.
    RegisterSound(engine, realMade, nullMade);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "registered after the service was created"));
    EXPECT_EQ(&engine.Service<SoundDevice>(), &first);
    EXPECT_EQ(nullMade, 1);
}

TEST(Services, AnInterfaceWithoutBackendsIsAnErrorNotACrash) {
    engine::Engine engine(Config(true));
    engine::LogCapture capture;
    // Service returns a reference and so has no null to give back; it logs the error and throws.
    EXPECT_THROW(engine.Service<SoundDevice>(), std::logic_error);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "No null backend for SoundDevice"));
    // The failed request leaves no half-made entry behind.
    EXPECT_EQ(engine.FindService<SoundDevice>(), nullptr);
}

}  // namespace
