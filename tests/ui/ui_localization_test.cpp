// The text table of a scene: which labels it fills when it is created, the one-per-scene rule,
// and Localize with the table's texts and parameters.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiText.h"
#include "game/ui/UILocalization.h"
#include "game/ui/UILocalize.h"
#include "support/EngineFixture.h"
#include "support/TestDataDir.h"

namespace ui_localization_test {

namespace fs = std::filesystem;
using rampion::UILocalization;
using rampion::UILocalize;

// Sets an environment variable for the test's length and puts the old value back.
class ScopedEnvironment {
public:
    // The old value is copied into a string before setenv runs, since the pointer from getenv may
    // not survive the change. The name is kept as a bare pointer, so it must outlive this object;
    // a literal does.
    ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    // A variable that was not set before is removed again rather than left as an empty string,
    // which getenv would report as set.
    ~ScopedEnvironment() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    // A copy would put the old value back a second time, possibly over a newer one, so copying is
    // ruled out.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    // Empty means the variable did not exist, which differs from one that existed with an empty
    // value.
    std::optional<std::string> old_;
};

// Each test gets a folder of its own with two halves: assets for the shipped tables and data for
// the player's. The language is German unless a test sets another.
class UILocalizationTest : public testing_support::EngineTest {
protected:
    UILocalizationTest() {
        // Files left by a run that was cut short would otherwise be read as this test's tables.
        // The members below are set up by now, so root_ is usable here.
        fs::remove_all(root_);
        engine::Platform::SetDataDirectory((root_ / "data").string());
        fs::create_directories(root_ / "assets" / "localization");
    }
    ~UILocalizationTest() override {
        // The engine goes first, while the log capture, the variables and the folder are still
        // there. Left to the base class, it would outlive all of them.
        engine_.reset();
        fs::remove_all(root_);
    }

    // Written in binary, so line ends reach the reader byte for byte. The stream is a temporary
    // and closes at the end of the statement, so the file is complete when Ship returns.
    void Ship(const std::string& language, const std::string& text) {
        std::ofstream(root_ / "assets" / "localization" / (language + ".txt"), std::ios::binary) << text;
    }
    // A file here wins over a shipped one of the same language. The folder is made on demand,
    // which lets a test without such a file check that the table creates it.
    void Override(const std::string& language, const std::string& text) {
        fs::create_directories(root_ / "data" / "Localization");
        std::ofstream(root_ / "data" / "Localization" / (language + ".txt"), std::ios::binary) << text;
    }

    // A null parent puts the label outside any canvas. The marker's own text field stays unset, so
    // it fills the label on the same object.
    engine::GameObject* Label(const std::string& name, engine::GameObject* parent, const std::string& sceneText,
                              const std::string& key) {
        engine::GameObject* object = engine::GameObject::Create(name, parent);
        object->AddComponent<engine::UiText>(sceneText);
        object->AddComponent<UILocalize>()->key = key;
        return object;
    }
    static std::string TextOf(engine::GameObject* object) { return object->GetComponent<engine::UiText>()->text; }

    // Set up while inactive, as a scene is, so that it wakes with its canvas in place.
    UILocalization* AddLocalization(const std::string& name, engine::GameObject* canvas) {
        engine::GameObject* object = engine::GameObject::Create(name);
        object->SetActive(false);
        auto* localization = object->AddComponent<UILocalization>();
        localization->canvas = canvas;
        // Waking reads the table and fills the labels within this call, so tests can check texts
        // at once without running a frame. Labels must therefore exist before it.
        object->SetActive(true);
        return localization;
    }

    // Members are set up in the order they are declared, so root_ has to stand before assets_,
    // which is built from it.
    const fs::path root_ = testing_support::TestDataDir("ui");
    const ScopedEnvironment language_{"LANGUAGE", "de_DE.UTF-8"};
    const ScopedEnvironment assets_{"RAMPION_ASSETS", (root_ / "assets").string()};
    engine::LogCapture log_;
};

TEST_F(UILocalizationTest, FillsTheMarkedLabelsUnderItsCanvasInactiveOnesIncluded) {
    Ship("German", "Title=Rampion Lauf\nHidden=Versteckt\nFirst=Erster\nOutside=Draussen\n");
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    engine::GameObject* title = Label("Title", canvas, "scene title", "Title");
    engine::GameObject* panel = engine::GameObject::Create("Panel", canvas);
    engine::GameObject* hidden = Label("Hidden", panel, "scene hidden", "Hidden");
    panel->SetActive(false);
    // This key has no line in the file, so the label keeps its scene text instead of going blank.
    engine::GameObject* unknown = Label("Unknown", canvas, "scene text stays", "Not In The Table");
    // A marker on an object without a label, and one writing to another object's label.
    engine::GameObject* bare = engine::GameObject::Create("Bare", canvas);
    bare->AddComponent<UILocalize>()->key = "Title";
    engine::GameObject* target = engine::GameObject::Create("Target", canvas);
    auto* targetText = target->AddComponent<engine::UiText>("scene target");
    auto* pointing = engine::GameObject::Create("Pointing", canvas)->AddComponent<UILocalize>();
    pointing->key = "First";
    pointing->text = targetText;
    engine::GameObject* outside = Label("Outside", nullptr, "not under the canvas", "Outside");

    UILocalization* localization = AddLocalization("Localization", canvas);

    EXPECT_EQ(UILocalization::Instance(), localization);
    EXPECT_EQ(TextOf(title), "Rampion Lauf");
    EXPECT_EQ(TextOf(hidden), "Versteckt");
    EXPECT_EQ(TextOf(unknown), "scene text stays");
    EXPECT_EQ(targetText->text, "Erster");
    EXPECT_EQ(TextOf(outside), "not under the canvas");
    // Depth first in order of creation: Hidden sits inside Panel and so comes before Unknown, and
    // Bare is listed although it has no label to fill.
    const std::vector<UILocalize*> expectedOrder = {
        title->GetComponent<UILocalize>(), hidden->GetComponent<UILocalize>(), unknown->GetComponent<UILocalize>(),
        bare->GetComponent<UILocalize>(), pointing};
    EXPECT_EQ(localization->markers(), expectedOrder);
    EXPECT_EQ(localization->source(), root_ / "assets" / "localization" / "German.txt");
    // No test file was put there, so the folder comes from loading the table.
    EXPECT_TRUE(fs::is_directory(root_ / "data" / "Localization"));
    // Neither a key missing from the table nor a marker without a label counts as a problem when
    // filling.
    EXPECT_EQ(log_.Count(engine::LogLevel::Warning), 0u);
}

TEST_F(UILocalizationTest, TheTableFollowsTheSystemLanguageAndFallsBackToEnglish) {
    // Hides the fixture's German setting until the test body ends, then puts it back before the
    // fixture restores the original. There is no French file, and the German one must not be
    // picked in its place.
    const ScopedEnvironment french{"LANGUAGE", "fr_FR.UTF-8"};
    Ship("German", "Title=Titel\n");
    Ship("English", "Title=Shipped title\n");
    Override("English", "Title=My title\r\n");
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    engine::GameObject* title = Label("Title", canvas, "scene title", "Title");

    AddLocalization("Localization", canvas);

    // The player's file was saved with CR LF: the CR is part of the text.
    EXPECT_EQ(TextOf(title), "My title\r");
}

TEST_F(UILocalizationTest, AnEmptyFileOfThePlayersLeavesEveryLabelAsTheSceneMadeIt) {
    // The empty file still wins over the shipped one, giving a table with no entries rather than
    // falling through to "Titel".
    Override("German", "");
    Ship("German", "Title=Titel\n");
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    engine::GameObject* title = Label("Title", canvas, "scene title", "Title");

    UILocalization* localization = AddLocalization("Localization", canvas);

    EXPECT_TRUE(localization->localization.empty());
    EXPECT_EQ(TextOf(title), "scene title");
    EXPECT_EQ(localization->Localize("Title", "fallback"), "fallback");
}

TEST_F(UILocalizationTest, ASecondOneRemovesItsOwnObjectAndTheRegistrationEndsWithTheFirst) {
    Ship("German", "Title=Titel\n");
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    engine::GameObject* title = Label("Title", canvas, "scene title", "Title");
    UILocalization* first = AddLocalization("First", canvas);

    // A text that is in neither the scene nor the table, so a second fill would show up as
    // "Titel".
    title->GetComponent<engine::UiText>()->text = "changed since";
    UILocalization* second = AddLocalization("Second", canvas);
    // It did nothing: no labels filled, no table read.
    EXPECT_EQ(TextOf(title), "changed since");
    EXPECT_TRUE(second->localization.empty());
    EXPECT_EQ(UILocalization::Instance(), first);
    // Removal waits for the frame, which is why second could still be read above.
    Frames(1);
    EXPECT_EQ(engine::Find("Second"), nullptr);
    EXPECT_EQ(UILocalization::Instance(), first);

    engine::Destroy(first->gameObject());
    Frames(1);
    EXPECT_EQ(UILocalization::Instance(), nullptr);
    // Without one, texts are their fallbacks.
    EXPECT_EQ(UILocalization::Text("Title", "Hi {0}", {"Bob"}), "Hi Bob");

    // With the registration free again, a new one takes it and overwrites "changed since".
    UILocalization* next = AddLocalization("Next", canvas);
    EXPECT_EQ(UILocalization::Instance(), next);
    EXPECT_EQ(TextOf(title), "Titel");
}

TEST_F(UILocalizationTest, LocalizeFormatsTheTablesTextOrTheFallback) {
    // Doubled braces stand for single ones: in {{{0}}} the outer pairs become { and } and the
    // inner {0} is replaced, so "x" gives "{x}".
    Override("German", "Coins={0} M\xC3\xBCnzen\nBroken={2} von {1}\nBraces={{{0}}}\nUnclosed=Hallo {0\n");
    UILocalization* localization = AddLocalization("Localization", engine::GameObject::Create("Canvas"));

    EXPECT_EQ(localization->Localize("Coins", "{0} coins", {12}), "12 M\xC3\xBCnzen");
    EXPECT_EQ(localization->Localize("Braces", "", {"x"}), "{x}");
    EXPECT_EQ(localization->Localize("Absent", "Hi {0}", {"Bob"}), "Hi Bob");
    EXPECT_EQ(localization->Localize("Absent", "Hi {0}", std::vector<std::string>{"Bob"}), "Hi Bob");
    EXPECT_EQ(UILocalization::Text("Coins", "{0} coins", {3}), "3 M\xC3\xBCnzen");
    // Checked before the misfits, so that the three warnings counted below all come from them.
    EXPECT_EQ(log_.Count(engine::LogLevel::Warning), 0u);

    // Texts that do not fit their parameters come back as written, with the key in the log once.
    EXPECT_EQ(localization->Localize("Broken", "{0} of {1}", {1, 2}), "{2} von {1}");
    // Two parameters fill {0} and {1}, so {2} is out of range and the whole text stays raw, its
    // valid {1} included. This repeat adds no second warning.
    EXPECT_EQ(localization->Localize("Broken", "{0} of {1}", {1, 2}), "{2} von {1}");
    EXPECT_EQ(localization->Localize("Unclosed", "Hi {0}", {"Bob"}), "Hallo {0");
    // A fallback follows the same rule as a table text: {1} has no parameter, so {0} is not filled
    // either.
    EXPECT_EQ(localization->Localize("Absent", "Hi {0} and {1}", {"Bob"}), "Hi {0} and {1}");
    EXPECT_EQ(log_.Count(engine::LogLevel::Warning), 3u);
    EXPECT_EQ(log_.CountContaining("\"Broken\""), 1u);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "\"Unclosed\""));
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "\"Absent\""));
}

// A screen made from a template: its table looks under the copy and its markers write to the
// copy's labels, while the template keeps its own texts.
TEST_F(UILocalizationTest, ACopiedScreenFillsItsOwnLabels) {
    Ship("German", "Title=Titel\n");
    // Kept out of the scene, the template does not wake, so its table neither registers nor fills
    // the label.
    std::unique_ptr<engine::GameObject> original = engine::GameObject::CreateDetached("Screen");
    auto* templateLabel = engine::GameObject::Create("Label", original.get())->AddComponent<engine::UiText>("template");
    auto* marker = engine::GameObject::Create("Marker", original.get())->AddComponent<UILocalize>();
    marker->key = "Title";
    marker->text = templateLabel;
    original->AddComponent<UILocalization>()->canvas = original.get();

    // Copying redirects references inside the tree, so the copy's canvas and its marker's text
    // point at the copy's own objects. Otherwise the template's label would be the one to change.
    engine::GameObject* copy = engine::Instantiate(*original);

    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->FindChildByPath("Label")->GetComponent<engine::UiText>()->text, "Titel");
    EXPECT_EQ(templateLabel->text, "template");
    EXPECT_EQ(UILocalization::Instance(), copy->GetComponent<UILocalization>());
    EXPECT_EQ(UILocalization::Instance()->markers(),
              std::vector<UILocalize*>{copy->FindChildByPath("Marker")->GetComponent<UILocalize>()});
}

TEST_F(UILocalizationTest, WithoutACanvasItStillReadsTheTable) {
    Ship("German", "Title=Titel\n");
    // The missing canvas costs only the labels: it is logged, no markers are collected, and
    // lookups by key still work.
    UILocalization* localization = AddLocalization("Localization", nullptr);
    EXPECT_TRUE(localization->markers().empty());
    EXPECT_EQ(localization->Localize("Title", "x"), "Titel");
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "no canvas"));
}

}  // namespace ui_localization_test
