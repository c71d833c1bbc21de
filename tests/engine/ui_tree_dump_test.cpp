// The interface tree as JSON: every object below a canvas, active or not, with its path, its rect
// in window pixels (a high-DPI surface has two per point) and the values of its controls.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "engine/ui/UiTreeDump.h"
#include "support/EngineFixture.h"

namespace {

// Both tests dump the same small tree: a canvas, a panel in it and three children of the panel,
// built through the engine and run for one frame before a test body starts. Creation order
// matters, since the expected paths list the children in that order.
class UiTreeDumpTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        canvas_ = engine::GameObject::Create("Canvas");
        canvas_->AddComponent<engine::UiCanvas>();
        panel_ = engine::GameObject::Create("Panel", canvas_);
        // In points: offset 10, 20 and size 300 by 100. At two pixels per point the dump has to
        // give 20, 40, 600, 200.
        panel_->AddComponent<engine::UiRect>()->Place({0, 0}, {0, 0}, {10, 20}, {300, 100});
        panel_->AddComponent<engine::UiImage>()->fillAmount = 0.25f;
        auto* label = engine::GameObject::Create("Text Title", panel_);
        label->AddComponent<engine::UiText>("Ready");
        auto* toggle = engine::GameObject::Create("Toggle Sound", panel_);
        toggle->AddComponent<engine::Toggle>()->SetIsOn(true, false);
        auto* slider = engine::GameObject::Create("Slider Volume", panel_);
        slider->AddComponent<engine::Slider>()->SetValue(0.75f, false);
        // Switched off only after its value is set, so the dump has to show an inactive control
        // that still carries 0.75.
        slider->SetActive(false);
        engine::GameObject::Create("Elsewhere");  // under no canvas: not listed
        Frames(1);
    }
    // Two pixels per point, as on a high-DPI screen.
    const engine::DrawingSurface surface_{640, 360, 1280, 720};
    engine::GameObject* canvas_ = nullptr;
    engine::GameObject* panel_ = nullptr;
};

TEST_F(UiTreeDumpTest, ListsEveryObjectBelowTheCanvasWithItsFields) {
    // The object is looked up by its bare name, while the dump reports focus as the full path from
    // the canvas.
    engine::EventSystem::Of(engine()).SetSelected(panel_->FindDescendant("Toggle Sound"));
    const nlohmann::ordered_json dump = engine::DumpUiTree(engine(), surface_);
    EXPECT_EQ(dump["focus"], "Canvas/Panel/Toggle Sound");
    const nlohmann::ordered_json& objects = dump["objects"];
    // Fatal on purpose: the checks below index up to objects[4], and reading past the end of a
    // const JSON array is undefined.
    ASSERT_EQ(objects.size(), 5u) << dump.dump(2);
    std::vector<std::string> paths;
    for (const auto& o : objects) paths.push_back(o["path"]);
    EXPECT_EQ(paths, (std::vector<std::string>{"Canvas", "Canvas/Panel", "Canvas/Panel/Text Title",
                                               "Canvas/Panel/Toggle Sound", "Canvas/Panel/Slider Volume"}));
    // The canvas covers the whole surface, 640 by 360 points, counted in pixels.
    EXPECT_EQ(objects[0]["rect"], nlohmann::ordered_json({0, 0, 1280, 720}));
    EXPECT_EQ(objects[1]["name"], "Panel");
    EXPECT_EQ(objects[1]["rect"], nlohmann::ordered_json({20, 40, 600, 200}));
    EXPECT_EQ(objects[1]["fill"], 0.25f);
    EXPECT_EQ(objects[2]["text"], "Ready");
    EXPECT_EQ(objects[2]["rect"], objects[1]["rect"]) << "a text without a rect fills its parent";
    EXPECT_EQ(objects[3]["isOn"], true);
    EXPECT_EQ(objects[3]["interactable"], true);
    EXPECT_EQ(objects[4]["activeInHierarchy"], false);
    EXPECT_EQ(objects[4]["value"], 0.75f);
    EXPECT_EQ(objects[4]["interactable"], false) << "an inactive control cannot be used";
    // A control's field may appear only on the object that has that control, so a reader can tell
    // the kinds apart by their keys.
    for (const auto& o : objects) {
        EXPECT_FALSE(o.contains("isOn") && o["name"] != "Toggle Sound") << o.dump();
        EXPECT_FALSE(o.contains("text") && o["name"] != "Text Title") << o.dump();
    }
}

// Nothing is selected here, so focus must be JSON null rather than an empty path.
TEST_F(UiTreeDumpTest, NoFocusIsNullAndTheFileReadsBack) {
    const std::string path = std::string(RR_TEST_BINARY_DIR) + "/test-data/ui-tree-dump.json";
    // Writing into a missing folder fails, as the last check shows, so the folder is made first;
    // one left by an earlier run is no error.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(engine::WriteUiTree(engine(), surface_, path));
    std::ifstream file(path);
    // Malformed text makes parse throw, which fails the test.
    const nlohmann::ordered_json dump = nlohmann::ordered_json::parse(file);
    EXPECT_TRUE(dump["focus"].is_null());
    EXPECT_EQ(dump["objects"].size(), 5u);
    std::string error;
    // No folder of that name is created here, so the write must return false and name the file in
    // its error.
    EXPECT_FALSE(engine::WriteUiTree(engine(), surface_, path + ".missing/dir/x.json", &error));
    EXPECT_NE(error.find("x.json"), std::string::npos) << error;
}

}  // namespace
