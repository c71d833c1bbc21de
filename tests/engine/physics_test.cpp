/*
 * Checks which colliders touch, who is told and in what order, and what ray casts and box overlaps
 * find. The contact tests place objects through their transforms, run frames and compare the
 * strings that a ContactLog component has gathered. Contacts are worked out while a frame runs, so
 * a move shows in the log only after the next one, whereas casts and overlaps answer when they are
 * called. The log names the other object by its tag, so tags have to be set before the frame in
 * which the contact happens.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "support/EngineFixture.h"

using testing_support::EngineTest;

namespace {

class PhysicsTest : public EngineTest {};

// Notes contacts in the order they arrive. An object that was given no tag appears as Untagged, so
// an unexpected contact shows up in the comparison as well.
struct ContactLog : engine::ComponentOf<ContactLog> {
    std::vector<std::string> events;
    bool deactivateOther = false;
    void OnTriggerEnter(engine::Collider& other) override {
        events.push_back("enter " + other.gameObject()->tag());
        // Switches the other object off in the middle of the contact step, after the entry is
        // written, as a game does with a collected item.
        if (deactivateOther) other.gameObject()->SetActive(false);
    }
    void OnTriggerExit(engine::Collider& other) override { events.push_back("exit " + other.gameObject()->tag()); }
};

// The collider is added with its defaults and then given its size and kind, so no frame may run
// before this returns. The position is the centre of the box, and size is the full length of each
// side.
engine::GameObject* MakeBox(const std::string& name, glm::vec3 position, glm::vec3 size, bool trigger) {
    auto* object = engine::GameObject::Create(name);
    object->transform().localPosition = position;
    auto* box = object->AddComponent<engine::BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    return object;
}

TEST_F(PhysicsTest, TriggerEnterOnceWhileOverlappingThenExit) {
    auto* runner = engine::GameObject::Create("Runner");
    auto* capsule = runner->AddComponent<engine::CapsuleCollider>();
    capsule->isTrigger = true;
    auto* log = runner->AddComponent<ContactLog>();
    auto* coin = MakeBox("Coin", {0, 1, 5}, {0.5f, 0.5f, 0.5f}, true);
    coin->SetTag("Collectible");

    // A frame with the coin still 5 m away: the enter that follows has to come from the movement.
    Frames(1);
    EXPECT_TRUE(log->events.empty());
    // Three frames in contact must give one enter, not three.
    for (float z : {0.6f, 0.3f, 0.0f}) {  // the coin moves through the runner
        coin->transform().localPosition.z = z;
        Frames(1);
    }
    coin->transform().localPosition.z = -5.0f;
    Frames(1);
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter Collectible", "exit Collectible"}));
}

// A contact is reported only if at least one of the two is a trigger. A and B overlap from x =
// -0.3 to 0.5, but both are solid, so nothing may be logged.
TEST_F(PhysicsTest, TwoSolidCollidersReportNothingAndDeactivatedOnesPartSilently) {
    auto* a = MakeBox("A", {0, 0, 0}, {1, 1, 1}, false);
    auto* logA = a->AddComponent<ContactLog>();
    MakeBox("B", {0.2f, 0, 0}, {1, 1, 1}, false);
    Frames(2);
    EXPECT_TRUE(logA->events.empty());

    auto* trigger = MakeBox("T", {0, 0, 0.3f}, {1, 1, 1}, true);
    trigger->SetTag("Collectible Speed");
    // The trigger disappears during its own enter. The three frames that follow show that this
    // brings neither an exit nor a second enter.
    logA->deactivateOther = true;  // collected on touch
    Frames(3);
    EXPECT_EQ(logA->events, (std::vector<std::string>{"enter Collectible Speed"}));
}

// As MakeBox, but the parent is given at creation, so the position is relative to that parent.
engine::GameObject* MakeSphere(const std::string& name, glm::vec3 position, float radius, bool trigger,
                               engine::GameObject* parent = nullptr) {
    auto* object = engine::GameObject::Create(name, parent);
    object->transform().localPosition = position;
    auto* sphere = object->AddComponent<engine::SphereCollider>();
    sphere->radius = radius;
    sphere->isTrigger = trigger;
    return object;
}

// A 30 m ramp rising 3 m, as a tile's ground: a thin slab tilted about x.
engine::GameObject* MakeRamp() {
    // The length is the slope's: the root of 30 x 30 + 3 x 3 is about 30.15. The centre lies
    // halfway along and halfway up, at z = 15 and y = 1.5.
    auto* ramp = MakeBox("Ramp", {0, 1.5f, 15}, {6, 0.1f, 30.15f}, false);
    ramp->SetTag("Ground");
    // The rise of 3 over 30 gives about 5.7 degrees, the factor turning radians into degrees. The
    // sign is negative because a positive turn about x would lower the far end.
    ramp->transform().SetLocalEulerAngles({-std::atan2(3.0f, 30.0f) * 57.2957795f, 0, 0});
    return ramp;
}

TEST_F(PhysicsTest, ARampSlabTouchesWhatRestsOnItNotWhatFloatsAMetreAbove) {
    MakeRamp();
    // 20 m up the ramp its surface is 2.05 m high. Each shape either rests there (its lowest
    // point on the surface) or floats 1 m higher, well inside the slab's bounding box.
    const float surface = 2.0f + 0.05f;
    struct Probe {
        std::string name;
        float lift;  // from the centre to the lowest point
        bool floating;
    };
    const std::vector<Probe> probes = {
        {"box resting", 0.25f, false}, {"box floating", 0.25f, true},
        {"sphere resting", 0.25f, false}, {"sphere floating", 0.25f, true},
        {"capsule resting", 0.75f, false}, {"capsule floating", 0.75f, true},
    };
    // Filled in the order of the probes, so that one index serves both lists in the check at the
    // end.
    std::vector<ContactLog*> logs;
    for (size_t i = 0; i < probes.size(); ++i) {
        const Probe& probe = probes[i];
        auto* object = engine::GameObject::Create(probe.name);
        // Side by side across the slab, apart from each other.
        const float x = -2.5f + static_cast<float>(i);
        // The centres lie 1 m apart from x = -2.5 to 2.5 and each shape is 0.5 m wide, so
        // neighbours keep a gap of 0.5 m and stay on the 6 m slab. Were they to overlap, their
        // triggers would log each other. A resting box has its centre at 2.05 + 0.25 = 2.3.
        object->transform().localPosition = {x, surface + probe.lift + (probe.floating ? 1.0f : 0.0f), 20};
        engine::Collider* collider = nullptr;
        if (probe.name.starts_with("box"))
            object->AddComponent<engine::BoxCollider>()->size = glm::vec3(0.5f);
        else if (probe.name.starts_with("sphere"))
            object->AddComponent<engine::SphereCollider>()->radius = 0.25f;
        else
            object->AddComponent<engine::CapsuleCollider>()->radius = 0.25f;  // 2 m high, standing
        // Asked for by the base class, so one line serves all three shapes.
        collider = object->GetComponent<engine::Collider>();
        // The ramp is solid, so the probe has to be the trigger or even a resting one would report
        // nothing.
        collider->isTrigger = true;
        logs.push_back(object->AddComponent<ContactLog>());
    }
    Frames(2);
    for (size_t i = 0; i < probes.size(); ++i)
        EXPECT_EQ(logs[i]->events, probes[i].floating ? std::vector<std::string>{}
                                                       : std::vector<std::string>{"enter Ground"})
            << probes[i].name;
}

// The body belongs to the root; Magnet, Model and Hand have none of their own and count as parts
// of it. All of them overlap, so without that rule the logs would fill at once.
TEST_F(PhysicsTest, TheCollidersOfOneBodyNeverTouchEachOther) {
    auto* runner = engine::GameObject::Create("Runner");
    runner->AddComponent<engine::Rigidbody>();
    runner->AddComponent<engine::CapsuleCollider>()->isTrigger = true;
    auto* rootLog = runner->AddComponent<ContactLog>();
    auto* magnet = MakeSphere("Magnet", {0, 1, 0}, 3.0f, true, runner);
    auto* magnetLog = magnet->AddComponent<ContactLog>();
    auto* model = MakeBox("Model", {0, 1, 0}, {1, 2, 1}, false);
    model->SetParent(runner);
    model->AddComponent<engine::BoxCollider>()->isTrigger = true;  // two on one object as well
    // The position is relative to Model, so the hand ends up at (0.5, 2, 0) in the world.
    auto* hand = MakeSphere("Hand", {0.5f, 1, 0}, 0.2f, true, model);
    auto* handLog = hand->AddComponent<ContactLog>();
    Frames(3);
    EXPECT_TRUE(rootLog->events.empty());
    EXPECT_TRUE(magnetLog->events.empty());
    EXPECT_TRUE(handLog->events.empty());

    // Another body beside it still touches them.
    auto* other = MakeSphere("Other", {0.5f, 2, 0.2f}, 0.3f, true);
    other->SetTag("Other");
    other->AddComponent<engine::Rigidbody>();
    Frames(1);
    EXPECT_EQ(magnetLog->events, (std::vector<std::string>{"enter Other"}));
    EXPECT_EQ(handLog->events, (std::vector<std::string>{"enter Other"}));
}

// A contact is told to the collider's own object and to the object that holds its body. The
// nearest body above the collider decides, so the fist hears its knuckles while the runner does
// not.
TEST_F(PhysicsTest, ABodysRootHearsTheContactsOfItsChildrenOnceEach) {
    auto* runner = engine::GameObject::Create("Runner");
    runner->AddComponent<engine::Rigidbody>();
    auto* rootLog = runner->AddComponent<ContactLog>();
    auto* model = engine::GameObject::Create("Model", runner);
    auto* capsule = model->AddComponent<engine::CapsuleCollider>();
    capsule->isTrigger = true;
    capsule->center = {0, 1, 0};
    auto* modelLog = model->AddComponent<ContactLog>();
    // A second body inside the first: its contacts go to its own root, not to the runner.
    auto* fist = engine::GameObject::Create("Fist", model);
    fist->AddComponent<engine::Rigidbody>();
    auto* fistLog = fist->AddComponent<ContactLog>();
    MakeSphere("Knuckles", {2.0f, 1, 0}, 0.2f, true, fist);

    auto* coin = MakeSphere("Coin", {0, 1, 6}, 0.5f, true);
    coin->SetTag("Collectible");
    // Overlaps the knuckles from the first frame on and stays clear of the runner's capsule, so
    // any entry for it in the runner's log would come from the wrong body.
    auto* post = MakeBox("Post", {2.0f, 1, 0}, {0.2f, 2, 0.2f}, false);
    post->SetTag("Post");
    // Apart, touching, still touching, apart: one enter and one exit in each log.
    for (float z : {6.0f, 0.2f, 0.0f, -6.0f}) {
        coin->transform().localPosition.z = z;
        Frames(1);
    }
    const std::vector<std::string> passage{"enter Collectible", "exit Collectible"};
    EXPECT_EQ(modelLog->events, passage);
    EXPECT_EQ(rootLog->events, passage);
    EXPECT_EQ(fistLog->events, (std::vector<std::string>{"enter Post"}));

    // A collider on the root itself: the root hears it once, not once as the collider's object
    // and again as the body's root.
    auto* belt = runner->AddComponent<engine::BoxCollider>();
    belt->isTrigger = true;
    belt->center = {0, 1, 0};
    coin->transform().localPosition.z = 0.0f;
    Frames(1);
    // The last two entries are one enter for the child's capsule and one for the belt, since two
    // colliders of the body meet the coin. Were the belt reported both ways, there would be a
    // fifth entry.
    EXPECT_EQ(rootLog->events, (std::vector<std::string>{"enter Collectible", "exit Collectible",
                                                         "enter Collectible", "enter Collectible"}));
    EXPECT_EQ(modelLog->events, (std::vector<std::string>{"enter Collectible", "exit Collectible",
                                                          "enter Collectible"}));
}

// The runner and the coin overlap from the start and are not moved, so whatever changes in the log
// comes from the matrix.
TEST_F(PhysicsTest, TheLayerCollisionMatrixDecidesWhichLayersTouch) {
    const int runners = engine::Layers::Define("Runners");
    const int coins = engine::Layers::Define("Coins");
    ASSERT_GE(runners, 0);
    ASSERT_GE(coins, 0);
    auto* runner = engine::GameObject::Create("Runner");
    runner->SetLayer(runners);
    runner->AddComponent<engine::CapsuleCollider>()->isTrigger = true;
    auto* log = runner->AddComponent<ContactLog>();
    auto* coin = MakeSphere("Coin", {0, 1, 0}, 0.5f, true);
    coin->SetTag("Collectible");
    coin->SetLayer(coins);
    auto& matrix = engine::PhysicsWorld::Of(engine()).layerCollisions();

    // Named here in one order and asked for below in the other: a pair of layers has a single
    // setting. Each layer's setting with itself is left alone.
    EXPECT_TRUE(engine::Physics::IgnoreLayerCollision("Coins", "Runners"));
    EXPECT_FALSE(matrix.CanTouch(runners, coins));
    EXPECT_TRUE(matrix.CanTouch(runners, runners));
    Frames(2);
    EXPECT_TRUE(log->events.empty());
    // Ray casts go by their own layer mask, not by the matrix.
    engine::RaycastHit hit;
    EXPECT_TRUE(engine::Physics::Raycast({0, 1, -5}, {0, 0, 1}, hit, 10, engine::Layers::Mask("Coins")));

    // The third argument lifts the ban. The pair has been overlapping all along, and the next
    // frame reports that as a new contact.
    EXPECT_TRUE(engine::Physics::IgnoreLayerCollision("Runners", "Coins", false));
    Frames(1);
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter Collectible"}));

    // Bad names and numbers change nothing.
    EXPECT_FALSE(engine::Physics::IgnoreLayerCollision("Runners", "No Such Layer"));
    // Layer 32 does not exist, so the call is refused and the setting between the two real layers
    // stays as it was.
    EXPECT_FALSE(matrix.SetCanTouch(runners, 32, false));
    EXPECT_TRUE(matrix.CanTouch(runners, coins));
}

// At neither frame's end does the hurdle overlap the runner, so comparing end positions alone
// would miss it. The path between them has to be tested.
TEST_F(PhysicsTest, AFastThinObstacleStillTriggersBetweenTwoFrames) {
    auto* runner = engine::GameObject::Create("Runner");
    runner->AddComponent<engine::CapsuleCollider>()->isTrigger = true;
    auto* log = runner->AddComponent<ContactLog>();
    // A 10 cm hurdle moving 6 m per frame: it stands 3 m ahead, then 3 m behind.
    auto* hurdle = MakeBox("Hurdle", {0, 0.5f, 3}, {3, 1, 0.1f}, false);
    hurdle->SetTag("Obstacle");
    // Spans x from 3 to 4 and passes the runner at the same speed. It must stay out of the log, so
    // the sweep has to keep to the box's real width.
    auto* beside = MakeBox("Beside", {3.5f, 0.5f, 3}, {1, 1, 0.1f}, false);  // the next lane
    beside->SetTag("Beside");
    Frames(1);
    hurdle->transform().localPosition.z = -3.0f;
    beside->transform().localPosition.z = -3.0f;
    Frames(1);
    // Both events belong to the one frame of the passage, since the hurdle is already past when it
    // ends.
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter Obstacle", "exit Obstacle"}));
    Frames(1);
    EXPECT_EQ(log->events.size(), 2u);

    // A jump farther than any frame's motion is a move elsewhere, not a passage.
    hurdle->transform().localPosition.z = 3.0f + engine::PhysicsWorld::kMaxSweep;
    Frames(1);
    // Both this move and the one before it are 6 m longer than kMaxSweep, so neither is swept,
    // although this one leads straight through the runner.
    hurdle->transform().localPosition.z = -3.0f;
    Frames(1);
    EXPECT_EQ(log->events.size(), 2u);
}

// With a height of 6 m along z the capsule reaches from -3 to 3 and holds all four coins. They
// wait 50 m above, then drop together so that their enters fall into a single step.
TEST_F(PhysicsTest, ContactsOfOneStepArriveInTheOrderTheCollidersWereEnabled) {
    auto* runner = engine::GameObject::Create("Runner");
    auto* capsule = runner->AddComponent<engine::CapsuleCollider>();
    capsule->isTrigger = true;
    capsule->radius = 1.0f;
    capsule->height = 6.0f;
    capsule->direction = 2;  // along z
    auto* log = runner->AddComponent<ContactLog>();
    // Enabled back to front and high to low: neither z nor creation address decides.
    const std::vector<float> zs = {2.0f, -2.0f, 0.0f, 1.0f};
    std::vector<engine::GameObject*> coins;
    for (size_t i = 0; i < zs.size(); ++i) {
        auto* coin = MakeSphere("Coin", {0, 50, zs[i]}, 0.3f, true);
        // The number in the tag is the order of enabling. Sorted by z, the log would read 1, 2, 3,
        // 0 instead.
        coin->SetTag("Coin " + std::to_string(i));
        coins.push_back(coin);
    }
    Frames(1);
    for (auto* coin : coins) coin->transform().localPosition.y = 0.0f;
    Frames(1);
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter Coin 0", "enter Coin 1", "enter Coin 2", "enter Coin 3"}));
}

TEST_F(PhysicsTest, AColliderWithoutAFiniteShapeIsReportedOnceAndTouchesNothing) {
    // Has to exist before the first frame, or the reports would be missed.
    engine::LogCapture capture;
    auto* runner = engine::GameObject::Create("Runner");
    runner->AddComponent<engine::CapsuleCollider>()->isTrigger = true;
    auto* log = runner->AddComponent<ContactLog>();
    // Bad scene data: an infinite scale, a NaN position.
    auto* huge = MakeBox("Huge", {0, 0, 0}, {1, 1, 1}, true);
    huge->transform().localScale = {1.0f, std::numeric_limits<float>::infinity(), 1.0f};
    auto* lost = MakeSphere("Lost", {0, std::nanf(""), 0}, 0.5f, true);
    // A proper coin among the bad ones shows that they don't stop the rest of the step.
    MakeSphere("Coin", {0, 1, 0}, 0.5f, true)->SetTag("Collectible");
    Frames(3);
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter Collectible"}));
    // Three frames have seen the bad shape, yet it may be reported once only, or the log would
    // grow with each frame.
    EXPECT_EQ(capture.CountContaining("Collider on Huge has no finite shape"), 1u);
    EXPECT_EQ(capture.CountContaining("Collider on Lost has no finite shape"), 1u);
    // It carries no tag, so its contact appears as Untagged.
    lost->transform().localPosition.y = 1.0f;  // mended: it takes part again
    Frames(1);
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter Collectible", "enter Untagged"}));
}

TEST_F(PhysicsTest, OverlapBoxTestsTheRealShapes) {
    auto* ramp = MakeRamp();
    // The ramp's bounding box reaches up to about y = 3.05 and so cuts into this box, which starts
    // at 3.0. The slab's surface here is only about 2.1 m high, so a test of bounding boxes alone
    // would report it.
    const auto above = engine::Physics::OverlapBox({{-0.5f, 3.0f, 19.5f}, {0.5f, 3.5f, 20.5f}});
    EXPECT_TRUE(above.empty());
    // Between z = 19.5 and 20.5 the surface climbs from about 2.0 to 2.1, inside this box's range
    // of 1.9 to 2.4.
    const auto on = engine::Physics::OverlapBox({{-0.5f, 1.9f, 19.5f}, {0.5f, 2.4f, 20.5f}});
    ASSERT_EQ(on.size(), 1u);
    EXPECT_EQ(on.front()->gameObject(), ramp);
}

TEST_F(PhysicsTest, DownwardRayFindsTheHeightOfARampOnTheGroundLayer) {
    const int ground = engine::Layers::NameToLayer("Ground");
    ASSERT_GE(ground, 0);
    auto* ramp = MakeRamp();
    ramp->SetLayer(ground);
    // Something above it on another layer must not hide it.
    MakeBox("Sign", {0, 8, 15}, {1, 1, 1}, false);
    Frames(1);

    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast({0, 1000, 20}, {0, -1, 0}, hit, 2000, engine::Layers::Mask("Ground")));
    EXPECT_EQ(hit.collider->gameObject(), ramp);
    EXPECT_NEAR(hit.point.y, 2.0f + 0.05f, 0.02f);  // 20 m up the ramp is 2 m high, plus half the thickness
    // The ramp ends near z = 30, so a ray at 40 has nothing below it.
    EXPECT_FALSE(engine::Physics::Raycast({0, 1000, 40}, {0, -1, 0}, hit, 2000, engine::Layers::Mask("Ground")));
    // With a limit of 100 the ray stops at y = 900, far above the ramp.
    EXPECT_FALSE(engine::Physics::Raycast({0, 1000, 20}, {0, -1, 0}, hit, 100, engine::Layers::Mask("Ground")));
    // All layers: the sign is closer.
    ASSERT_TRUE(engine::Physics::Raycast({0, 1000, 15}, {0, -1, 0}, hit, 2000));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Sign");
}

TEST_F(PhysicsTest, RaysHitSpheresAndCapsules) {
    auto* ball = engine::GameObject::Create("Ball");
    ball->transform().localPosition = {0, 0, 10};
    ball->AddComponent<engine::SphereCollider>()->radius = 1.0f;
    auto* pole = engine::GameObject::Create("Pole");
    pole->transform().localPosition = {5, 0, 0};
    auto* capsule = pole->AddComponent<engine::CapsuleCollider>();
    capsule->radius = 0.5f;
    capsule->height = 4.0f;

    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100));
    // The ray meets the near side: the centre at 10 less the radius of 1.
    EXPECT_NEAR(hit.distance, 9.0f, 1e-4f);
    ASSERT_TRUE(engine::Physics::Raycast({0, 1.5f, 0}, {1, 0, 0}, hit, 100));  // the cylinder part
    // The height counts the caps, so this pole reaches 2 m up and down, and its straight part 2 -
    // 0.5 = 1.5 m. The side is met at 5 - 0.5 = 4.5.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    ASSERT_TRUE(engine::Physics::Raycast({5, 10, 0}, {0, -1, 0}, hit, 100));  // the top cap
    // From y = 10 down to the top of the cap at 2. The last ray, at y = 3, passes 1 m above it.
    EXPECT_NEAR(hit.distance, 8.0f, 1e-4f);
    EXPECT_FALSE(engine::Physics::Raycast({0, 3, 0}, {1, 0, 0}, hit, 100));
}

// Ray casts work the shared matrices above the colliders out once per cast: each must still be
// the collider's own answer to the bit, and a parent moved between two casts of one frame must be
// seen where it stands now.
TEST_F(PhysicsTest, RayCastsUnderOneMovingParentGiveEachCollidersOwnAnswer) {
    auto* track = engine::GameObject::Create("Track");
    // A tilt and an uneven scale on the topmost parent, so that a shortcut taking only its
    // position into account would give wrong distances.
    track->transform().SetLocalEulerAngles({3.0f, 0.0f, 1.0f});
    track->transform().localScale = {1.0f, 1.5f, 1.0f};
    auto* tile = engine::GameObject::Create("Tile");
    // With false the child keeps its local values and is carried by the parent. The block below
    // needs this too, as its position is set before it gets its parent.
    tile->SetParent(track, false);
    tile->transform().localPosition = {0.3f, -0.2f, 10.0f};
    auto* block = MakeBox("Block", {-1.0f, 0.5f, 2.0f}, {1.0f, 1.0f, 1.0f}, false);
    block->SetParent(tile, false);
    auto* coin = engine::GameObject::Create("Coin");
    coin->SetParent(tile, false);
    coin->transform().localPosition = {1.0f, 1.0f, 0.0f};
    coin->AddComponent<engine::SphereCollider>()->radius = 0.4f;
    auto* post = engine::GameObject::Create("Post");
    post->SetParent(tile, false);
    post->transform().localPosition = {0.0f, 0.0f, -3.0f};
    post->AddComponent<engine::CapsuleCollider>();
    Frames(1);

    struct Case {
        glm::vec3 origin;
        const char* expected;
    };
    // Each ray starts high above one child. Leaving the slight tilt aside, the block is centred at
    // x = 0.3 - 1.0 = -0.7 and z = 10 + 2 = 12, so the ray at -1 and 12 comes down inside its 1 m
    // width.
    const Case cases[] = {{{-1.0f, 20.0f, 12.0f}, "Block"}, {{1.3f, 20.0f, 10.0f}, "Coin"}, {{0.3f, 20.0f, 7.0f}, "Post"}};
    for (float lift : {0.0f, 1.25f}) {
        track->transform().localPosition.y = lift;  // between two casts, no frame in between
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.expected) + " lifted " + std::to_string(lift));
            const engine::Ray ray{c.origin, {0.0f, -1.0f, 0.0f}};
            engine::RaycastHit hit;
            ASSERT_TRUE(engine::Physics::Raycast(ray.origin, ray.direction, hit, 100.0f));
            EXPECT_EQ(hit.collider->gameObject()->name(), c.expected);
            const auto own = hit.collider->Raycast(ray, 100.0f);
            ASSERT_TRUE(own.has_value());
            // Compared exactly, without a tolerance: both ways have to do the same arithmetic, not
            // merely come close.
            EXPECT_EQ(hit.distance, *own);
        }
    }
}

}  // namespace
