/*
 * Each test gets its own engine, built in SetUp with a fixed step and seed and dropped in
 * TearDown, so no objects carry over between tests. A test makes a canvas, hangs images under it,
 * runs a frame and then reads the resulting 2D items from the backend. Objects changed after the
 * last frame show in those items only once another frame has run.
 */
#pragma once
// A headless engine drawing into the null renderer, with helpers to build interface objects and
// read back the 2D layer of the last frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderServer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/overlay/FontLibrary.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

namespace testing_support {

class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::SetConsoleEnabled(false);
        engine::EngineConfig config;
        config.fixedDeltaTime = 1.0f / 60.0f;
        config.seed = 5u;
        engine_ = std::make_unique<engine::Engine>(config);
        engine::RenderSystem::Of(*engine_);
        // Borrowed from the engine and not cleared in TearDown, so it may be used only while
        // engine_ lives.
        null_ = dynamic_cast<engine::NullRenderBackend*>(&engine::RenderServer::Of(*engine_));
        // A fatal failure here also keeps the test body from running, so the helpers can use null_
        // unchecked.
        ASSERT_NE(null_, nullptr);
        engine_->CreateScene("Overlay");
    }
    void TearDown() override { engine_.reset(); }

    // Asks for the regular style alone; a test that draws bold text has to check that style
    // itself.
    bool HasFonts() { return engine::FontLibrary::Of(*engine_).available(engine::FontStyle::Regular); }

    engine::GameObject* Canvas(const std::string& name = "Canvas", int sortOrder = 0) {
        engine::GameObject* object = engine::GameObject::Create(name);
        object->AddComponent<engine::UiCanvas>()->sortOrder = sortOrder;
        return object;
    }
    // An image pinned by its top-left corner at `at` (points) under `parent`.
    engine::UiImage* Image(engine::GameObject* parent, const std::string& name, glm::vec2 at, glm::vec2 size,
                           glm::vec4 color = glm::vec4(1.0f)) {
        engine::GameObject* object = engine::GameObject::Create(name, parent);
        object->AddComponent<engine::UiRect>()->Place({0, 0}, {0, 0}, at, size);
        auto* image = object->AddComponent<engine::UiImage>();
        image->color = color;
        return image;
    }
    void Frame() { engine_->Frame(); }
    // Hands out a reference, not a snapshot: copy the items before the next Frame() to compare two
    // frames.
    const std::vector<engine::OverlayItem>& Overlay() const { return null_->overlay(); }

    std::unique_ptr<engine::Engine> engine_;
    engine::NullRenderBackend* null_ = nullptr;
};

}  // namespace testing_support
