// What the scene hands to the renderer, seen through the null backend: batches by mesh and
// material, what is left out (switched off, inactive, destroyed), the camera, the light, the
// environment and the blob shadows. No GL anywhere.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderEnvironment.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using engine::Material;
using engine::MeshRenderer;
using engine::PrimitiveMesh;

namespace {

class RenderExtractTest : public testing_support::EngineTest {
protected:
    // The render server is held by its base type; the cast reaches the recording side of the null
    // backend, which the tests read after running a frame.
    engine::NullRenderBackend& Null() {
        auto* null = dynamic_cast<engine::NullRenderBackend*>(&engine::RenderServer::Of(engine()));
        EXPECT_NE(null, nullptr) << "a headless engine renders with the null backend";
        return *null;
    }

    // The order of calls matters: renderers are enabled as they are added, and batches and their
    // instances are expected in that order. A null material is allowed and leads to the default
    // one.
    GameObject* Shape(const char* name, PrimitiveMesh mesh, std::shared_ptr<Material> material,
                      glm::vec3 position = glm::vec3(0.0f)) {
        GameObject* object = GameObject::Create(name);
        object->transform().localPosition = position;
        object->AddComponent<MeshRenderer>(mesh, std::move(material));
        return object;
    }

    GameObject* MainCamera(glm::vec3 position = glm::vec3(0.0f)) {
        GameObject* object = GameObject::Create("Main Camera");
        object->SetTag("MainCamera");
        object->transform().localPosition = position;
        object->AddComponent<engine::Camera>();
        return object;
    }

    engine::LogCapture log;
    // Made anew for each test. A batch is matched by the material's id and not its colour, so the
    // checks must use these same objects.
    std::shared_ptr<Material> red = Material::Create({1.0f, 0.0f, 0.0f, 1.0f}, "red");
    std::shared_ptr<Material> blue = Material::Create({0.0f, 0.0f, 1.0f, 1.0f}, "blue");
};

TEST_F(RenderExtractTest, OneBatchPerMeshAndMaterialWithItsInstancesInEnableOrder) {
    // The red boxes carry x = 1, 2 and 3 and are interleaved with other shapes, so the last two
    // have to find their way back into the batch the first one opened.
    Shape("a", PrimitiveMesh::Box, red, {1, 0, 0});
    Shape("b", PrimitiveMesh::Sphere, red);
    Shape("c", PrimitiveMesh::Box, blue);
    Shape("d", PrimitiveMesh::Box, red, {2, 0, 0});
    Shape("e", PrimitiveMesh::Box, red, {3, 0, 0});
    Frames(1);

    auto& null = Null();
    EXPECT_EQ(null.framesDrawn(), 1);
    // Five shapes fall into three pairs of mesh and material: three boxes in red, one sphere in
    // red, one box in blue. Each pair costs one draw call.
    ASSERT_EQ(null.lastFrame().batches.size(), 3u);
    EXPECT_EQ(null.drawCalls(), 3u);
    EXPECT_EQ(null.lastFrame().instanceCount(), 5u);
    EXPECT_EQ(null.InstancesOf(PrimitiveMesh::Box), 4u);
    EXPECT_EQ(null.InstancesOf(*red), 4u);
    EXPECT_EQ(null.InstancesOf(*blue), 1u);
    const engine::DrawBatch* redBoxes = null.BatchOf(PrimitiveMesh::Box, *red);
    ASSERT_NE(redBoxes, nullptr);
    ASSERT_EQ(redBoxes->transforms.size(), 3u);
    // Column 3 of a glm matrix is the translation, so its x tells which box an instance is.
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(redBoxes->transforms[i][3].x, static_cast<float>(i + 1));
    EXPECT_EQ(redBoxes->material.color, red->color);
    // First seen first: the red boxes, the red sphere, the blue box.
    EXPECT_EQ(null.lastFrame().batches[0].mesh, PrimitiveMesh::Box);
    EXPECT_EQ(null.lastFrame().batches[1].mesh, PrimitiveMesh::Sphere);
    EXPECT_EQ(null.lastFrame().batches[2].material.id, blue->id());
}

TEST_F(RenderExtractTest, OnlyWhatIsActiveEnabledAndAliveIsDrawnAndThatFromItsWorldPlace) {
    GameObject* parent = GameObject::Create("Parent");
    parent->transform().localPosition = {0.0f, 5.0f, 0.0f};
    parent->transform().localScale = glm::vec3(2.0f);
    GameObject* child = Shape("Child", PrimitiveMesh::Cone, red, {1.0f, 0.0f, 0.0f});
    // With false the child keeps its local values, which from now on count relative to the parent.
    // That is what makes its offset of 1 come out at 2 in the world.
    child->transform().SetParent(&parent->transform(), false);
    GameObject* switchedOff = Shape("Off", PrimitiveMesh::Cone, red);
    GameObject* destroyed = Shape("Gone", PrimitiveMesh::Cone, red);
    Frames(1);
    EXPECT_EQ(Null().InstancesOf(PrimitiveMesh::Cone), 3u);

    switchedOff->GetComponent<MeshRenderer>()->SetEnabled(false);
    // The object is still there when Destroy is called; the check comes after another frame, by
    // which time it must be gone from the drawing.
    engine().Destroy(destroyed);
    Frames(1);
    const engine::DrawBatch* cones = Null().BatchOf(PrimitiveMesh::Cone, *red);
    ASSERT_NE(cones, nullptr);
    ASSERT_EQ(cones->transforms.size(), 1u);
    // The child's world matrix: the parent's move and scale applied to its own offset.
    EXPECT_EQ(glm::vec3(cones->transforms[0][3]), glm::vec3(2.0f, 5.0f, 0.0f));
    // The x scale comes from the parent alone, as the child has none of its own.
    EXPECT_FLOAT_EQ(cones->transforms[0][0].x, 2.0f);

    // Only the parent is switched off; the child's own flags stay as they were, and it must vanish
    // all the same.
    parent->SetActive(false);
    Frames(1);
    EXPECT_EQ(Null().InstancesOf(PrimitiveMesh::Cone), 0u);
    EXPECT_TRUE(Null().lastFrame().batches.empty());
    parent->SetActive(true);
    switchedOff->GetComponent<MeshRenderer>()->SetEnabled(true);
    Frames(1);
    // The child and the renderer switched on again are back; the destroyed cone is not, hence two
    // and not three.
    EXPECT_EQ(Null().InstancesOf(PrimitiveMesh::Cone), 2u);
}

TEST_F(RenderExtractTest, EveryRendererOfAHierarchyIsDrawnFromExactlyItsOwnWorldMatrixEveryFrame) {
    // A runner's shape: a body, its hips, two legs side by side below them, all drawn; each turned
    // and some scaled unevenly, so that another order of the products, a parent's matrix from an
    // earlier frame or a sibling's in place of one's own shows in the bits. Then a crowd of small
    // figures (a drawn trunk, a drawn arm on it), more parents than a frame's worth of matrices
    // would keep apart by their addresses alone.
    GameObject* body = Shape("Body", PrimitiveMesh::Box, red, {0.3f, 1.1f, -2.7f});
    GameObject* hips = Shape("Hips", PrimitiveMesh::Box, red, {0.1f, -0.45f, 0.2f});
    GameObject* left = Shape("Left", PrimitiveMesh::Box, red, {-0.2f, -0.5f, 0.05f});
    GameObject* right = Shape("Right", PrimitiveMesh::Box, red, {0.2f, -0.5f, 0.05f});
    hips->transform().SetParent(&body->transform(), false);
    left->transform().SetParent(&hips->transform(), false);
    right->transform().SetParent(&hips->transform(), false);
    body->transform().SetLocalEulerAngles({3.0f, 37.0f, -11.0f});
    hips->transform().SetLocalEulerAngles({-17.0f, 5.0f, 29.0f});
    hips->transform().localScale = {1.3f, 0.7f, 0.9f};
    left->transform().SetLocalEulerAngles({41.0f, 0.0f, 7.0f});
    right->transform().localScale = {0.6f, 1.7f, 1.1f};
    // The expected order of instances, kept in step with the order in which Shape adds the
    // renderers. Parenting afterwards does not change it.
    std::vector<const GameObject*> inEnableOrder = {body, hips, left, right};
    // 150 trunks with an arm each, plus the four parts of the body, give 304 instances in a single
    // batch. Every figure gets its own position, turn and arm scale, so no two matrices can be
    // mistaken for each other.
    for (int i = 0; i < 150; ++i) {
        const float f = static_cast<float>(i);
        GameObject* trunk = Shape("Trunk", PrimitiveMesh::Box, red, {0.7f * f, 0.0f, -0.3f * f});
        trunk->transform().SetLocalEulerAngles({f, 2.0f * f, 0.5f * f});
        GameObject* arm = Shape("Arm", PrimitiveMesh::Box, red, {0.4f, 0.2f + 0.01f * f, 0.0f});
        arm->transform().SetParent(&trunk->transform(), false);
        arm->transform().localScale = {1.0f + 0.01f * f, 0.5f, 0.8f};
        inEnableOrder.insert(inEnableOrder.end(), {trunk, arm});
    }

    // Compares the last frame's instances with matrices computed afresh from the transforms. Call
    // it straight after a frame, before anything moves. The size check has to come first, since
    // the loop indexes both lists by the same number.
    const auto expectOwnWorldMatrices = [&](const char* when) {
        const engine::DrawBatch* boxes = Null().BatchOf(PrimitiveMesh::Box, *red);
        ASSERT_NE(boxes, nullptr);
        ASSERT_EQ(boxes->transforms.size(), inEnableOrder.size());
        int wrong = 0;
        for (std::size_t i = 0; i < inEnableOrder.size(); ++i) {
            const glm::mat4 expected = inEnableOrder[i]->transform().localToWorldMatrix();
            // Compared byte for byte, with no tolerance: a result that is only nearly equal means
            // the products were taken in another order.
            if (std::memcmp(&boxes->transforms[i], &expected, sizeof expected) == 0) continue;
            // Names the first four culprits and leaves the rest to the total below, so a general
            // failure does not print hundreds of lines.
            if (++wrong <= 4) ADD_FAILURE() << inEnableOrder[i]->name() << " #" << i << " " << when;
        }
        EXPECT_EQ(wrong, 0) << "renderers drawn from another matrix than their own, " << when;
    };
    Frames(1);
    expectOwnWorldMatrices("at first");
    // Moving the body and turning the hips changes the world matrices of all four parts, though
    // the legs themselves are not touched. A matrix kept from the first frame would show here.
    body->transform().localPosition += glm::vec3(0.25f, 0.0f, 3.5f);
    hips->transform().SetLocalEulerAngles({12.0f, -8.0f, 3.0f});
    Frames(1);
    expectOwnWorldMatrices("after the body moved and the hips turned");
}

TEST_F(RenderExtractTest, ACopiedMaterialIsItsOwnBatchAndLeavesTheOriginalsColour) {
    // Copy construction gives the new material an id of its own, unlike the assignment further
    // down. Were the id copied too, both boxes would fall into one batch and share one colour.
    auto darker = std::make_shared<Material>(*red);
    darker->color = {0.5f, 0.0f, 0.0f, 1.0f};
    EXPECT_NE(darker->id(), red->id());
    Shape("a", PrimitiveMesh::Box, red);
    Shape("b", PrimitiveMesh::Box, darker);
    Frames(1);
    ASSERT_NE(Null().BatchOf(PrimitiveMesh::Box, *red), nullptr);
    EXPECT_EQ(Null().BatchOf(PrimitiveMesh::Box, *red)->material.color, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(Null().InstancesOf(*darker), 1u);

    // Assigning looks keeps the target's identity, so its objects change and the source's do not.
    Material assigned;
    // The id is noted before the assignment, because it is the one thing that must survive it
    // while the colour is taken over.
    const uint64_t before = assigned.id();
    assigned = *blue;
    EXPECT_EQ(assigned.id(), before);
    EXPECT_EQ(assigned.color, blue->color);
}

TEST_F(RenderExtractTest, TemplateCopiesShareTheMaterialAndSeeThroughBatchesComeLast) {
    auto glass = Material::Create({0.5f, 0.8f, 1.0f, 0.4f}, "glass");
    // The window is made first, so by order of appearance alone its batch would lead. Finding it
    // at index 1 shows that transparent batches, here with alpha 0.4, are put behind the opaque
    // ones.
    Shape("window", PrimitiveMesh::Box, glass);
    // The detached original is a pattern and not part of the scene: the batch below holds the four
    // copies, not five. Ownership moves to the engine on registering, so it is not used directly
    // afterwards.
    auto original = GameObject::CreateDetached("Coin");
    original->AddComponent<MeshRenderer>(PrimitiveMesh::Cylinder, red);
    engine().RegisterTemplate("Coin", std::move(original));
    for (int i = 0; i < 4; ++i) engine::Instantiate(*engine().LoadTemplate("Coin"));
    Frames(1);
    ASSERT_EQ(Null().lastFrame().batches.size(), 2u);
    EXPECT_EQ(Null().lastFrame().batches[0].transforms.size(), 4u);
    EXPECT_EQ(Null().lastFrame().batches[1].material.id, glass->id());
    EXPECT_TRUE(Null().lastFrame().batches[1].material.transparent());
}

TEST_F(RenderExtractTest, ARendererWithoutMaterialDrawsInTheDefaultWithOneWarning) {
    Shape("bare", PrimitiveMesh::Capsule, nullptr);
    // Three frames, one warning: the missing material is reported once, not each time the renderer
    // is drawn.
    Frames(3);
    EXPECT_EQ(Null().InstancesOf(*Material::Default()), 1u);
    EXPECT_EQ(log.CountContaining("'bare' has no material"), 1u);
}

TEST_F(RenderExtractTest, TheMainCameraTheFirstLightAndTheLatestEnvironmentShapeTheFrame) {
    // The scene is still empty, so this frame shows the fallbacks: no camera, no light and the
    // default ambient colour.
    engine::RenderSystem::Of(engine());
    Frames(1);
    EXPECT_FALSE(Null().lastFrame().hasCamera);
    EXPECT_EQ(Null().lastFrame().light.radiance, glm::vec3(0.0f)) << "no light: ambient only";
    EXPECT_EQ(Null().lastFrame().ambientColor, engine::RenderEnvironment::kDefaultAmbient);

    GameObject* other = GameObject::Create("Other Camera");
    // Created first and with a low depth, yet the camera tagged MainCamera is expected to win.
    // This one has its turn at the end of the test.
    other->AddComponent<engine::Camera>()->depth = -5.0f;
    GameObject* main = MainCamera({0.0f, 2.0f, -5.0f});
    main->GetComponent<engine::Camera>()->backgroundColor = {0.1f, 0.2f, 0.3f, 1.0f};
    GameObject* sun = GameObject::Create("Sun");
    sun->transform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});  // forward turned straight down
    auto* light = sun->AddComponent<engine::Light>();
    light->color = {1.0f, 0.5f, 0.25f, 1.0f};
    // Radiance is colour times intensity: (1, 0.5, 0.25) * 2 = (2, 1, 0.5), as checked below.
    light->intensity = 2.0f;
    // Pure green, so that it is plain which of the two lights shapes a frame. While the first is
    // enabled this one adds nothing.
    GameObject::Create("Second Sun")->AddComponent<engine::Light>()->color = {0.0f, 1.0f, 0.0f, 1.0f};
    // Enabled before the level's environment and therefore overruled by it: its ambient of 0.9
    // must not appear.
    GameObject::Create("Boot Air")->AddComponent<engine::RenderEnvironment>()->ambientColor = glm::vec3(0.9f);
    auto* level = GameObject::Create("Level Air")->AddComponent<engine::RenderEnvironment>();
    level->ambientColor = {0.1f, 0.1f, 0.2f};
    level->fog = true;
    level->fogColor = {0.9f, 0.8f, 0.6f};
    level->fogEndDistance = 90.0f;
    Frames(1);

    const engine::RenderFrame& frame = Null().lastFrame();
    ASSERT_TRUE(frame.hasCamera);
    EXPECT_EQ(frame.camera.position, glm::vec3(0.0f, 2.0f, -5.0f));
    EXPECT_EQ(frame.camera.backgroundColor, glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
    // The projection's aspect follows the surface: 1280 x 720.
    EXPECT_NEAR(frame.camera.projection[1][1] / frame.camera.projection[0][0], 1280.0f / 720.0f, 1e-4f);
    EXPECT_NEAR(frame.light.direction.y, -1.0f, 1e-5f);
    EXPECT_EQ(frame.light.radiance, glm::vec3(2.0f, 1.0f, 0.5f));
    EXPECT_EQ(frame.ambientColor, glm::vec3(0.1f, 0.1f, 0.2f));
    EXPECT_TRUE(frame.fog.enabled);
    EXPECT_EQ(frame.fog.color, glm::vec3(0.9f, 0.8f, 0.6f));

    // A resized window: the next frame's projection follows it.
    Null().SetSurface({400, 800, 400, 800});
    // Only the component is switched off; the object stays active, and the next enabled light in
    // line has to step in.
    light->SetEnabled(false);
    Frames(1);
    // In a perspective projection the y scale divided by the x scale is the aspect, here 400 / 800
    // = 0.5.
    EXPECT_NEAR(Null().lastFrame().camera.projection[1][1] / Null().lastFrame().camera.projection[0][0], 0.5f, 1e-4f);
    EXPECT_EQ(Null().lastFrame().light.radiance, glm::vec3(0.0f, 1.0f, 0.0f)) << "the next light takes over";

    // Without the tagged camera the one of least depth draws.
    main->SetActive(false);
    Frames(1);
    ASSERT_TRUE(Null().lastFrame().hasCamera);
    // The origin is where the other camera stands; the main one was at (0, 2, -5).
    EXPECT_EQ(Null().lastFrame().camera.position, glm::vec3(0.0f));
}

TEST_F(RenderExtractTest, ABlobShadowLiesOnTheGroundAndShrinksAndFadesAsItsRunnerRises) {
    GameObject* runner = GameObject::Create("Runner");
    auto* shadow = runner->AddComponent<engine::BlobShadow>();
    shadow->radius = 0.6f;
    shadow->opacity = 0.5f;
    shadow->fadeHeight = 4.0f;
    struct Case {
        float height;
        bool shown;
        float radius;
        float opacity;
    };
    // With t = height / fadeHeight, the radius shrinks by half of t and the opacity by all of it.
    // At height 1, t is 0.25: radius 0.6 * 0.875 = 0.525, opacity 0.5 * 0.75 = 0.375. At the full
    // fade height nothing is left and no shadow is listed, and none is listed for a runner below
    // the ground either.
    const Case cases[] = {
        {0.0f, true, 0.6f, 0.5f},  {1.0f, true, 0.525f, 0.375f}, {2.0f, true, 0.45f, 0.25f},
        {4.0f, false, 0.0f, 0.0f}, {-3.0f, false, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        runner->transform().localPosition = {1.5f, c.height, 7.0f};
        Frames(1);
        const auto& shadows = Null().lastFrame().shadows;
        // Must stop the test on a mismatch, as the lines below read the first shadow without
        // looking again.
        ASSERT_EQ(shadows.size(), c.shown ? 1u : 0u);
        if (!c.shown) continue;
        // The shadow follows the runner in x and z but stays at ground height, however high the
        // runner is.
        EXPECT_EQ(shadows[0].center, glm::vec3(1.5f, 0.0f, 7.0f));
        EXPECT_NEAR(shadows[0].radius, c.radius, 1e-5f);
        EXPECT_NEAR(shadows[0].opacity, c.opacity, 1e-5f);
        EXPECT_EQ(Null().drawCalls(), 1u) << "all shadows in one draw";
    }
}

TEST_F(RenderExtractTest, AScreenshotWithoutAPictureFailsWithAClearError) {
    auto& render = engine::RenderSystem::Of(engine());
    // The 2 counts frames from the request: after the first the shot is still pending, after the
    // second it has been tried.
    render.RequestScreenshot("never.png", 2);
    Frames(1);
    EXPECT_TRUE(render.screenshotPending()) << "not before its frame";
    Frames(1);
    EXPECT_FALSE(render.screenshotPending());
    // The optional has to hold an answer before it is read; false in it means the shot was
    // attempted and failed, which is not the same as never attempted.
    ASSERT_TRUE(render.lastScreenshotSaved().has_value());
    EXPECT_FALSE(*render.lastScreenshotSaved());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No screenshot never.png"));
}

}  // namespace
