// The runners' portraits on the character screen: flat shapes after the figures of the race, the
// head in skin colour over shoulders in the outfit's colours, and the one feature that tells each
// runner apart from behind (and so from the front too).
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "content/look/RunnerLook.h"
#include "content/ui/menu/MenuPanels.h"
#include "engine/scene/GameObject.h"

namespace content::ui::menu {
namespace {

enum class Paint { Main, Second, White, Dark, Gold, Skin };

// A shape of the portrait in fractions of its side: centre, size, and the corner radius as a
// fraction of the shorter side (0.5 is round).
struct Shape {
    const char* name;
    float x, y, w, h;
    float round;
    Paint paint;
    bool behindHead = false;
};

const glm::vec4 kSkin{0.945f, 0.788f, 0.647f, 1.0f};       // the figures' #F1C9A5
const glm::vec4 kGoldTrim{0.878f, 0.702f, 0.29f, 1.0f};    // #E0B34A
const glm::vec4 kDarkInk{0.14f, 0.12f, 0.11f, 1.0f};

std::vector<Shape> FeatureOf(std::string_view character) {
    if (character == "Tamarek")
        return {{"Scarf", 0.5f, 0.64f, 0.46f, 0.08f, 0.5f, Paint::Main},
                {"Scarf End", 0.67f, 0.73f, 0.08f, 0.17f, 0.5f, Paint::Main}};
    if (character == "Big Tumbleweed")
        return {{"Bush", 0.5f, 0.44f, 0.66f, 0.62f, 0.5f, Paint::Main, true},
                {"Twig", 0.3f, 0.22f, 0.1f, 0.1f, 0.5f, Paint::Second, true}};
    if (character == "Haeberle")
        return {{"Cap", 0.5f, 0.25f, 0.46f, 0.09f, 0.4f, Paint::Main}, {"Cap Peak", 0.62f, 0.29f, 0.3f, 0.05f, 0.5f, Paint::Main}};
    if (character == "Ansgar")
        return {{"Left Horn", 0.25f, 0.19f, 0.07f, 0.17f, 0.5f, Paint::White},
                {"Right Horn", 0.75f, 0.19f, 0.07f, 0.17f, 0.5f, Paint::White},
                {"Helmet", 0.5f, 0.27f, 0.46f, 0.17f, 0.5f, Paint::Main}};
    if (character == "Pinn")
        return {{"Hat Brim", 0.5f, 0.23f, 0.5f, 0.06f, 0.5f, Paint::Main},
                {"Hat", 0.5f, 0.16f, 0.3f, 0.09f, 0.2f, Paint::Main},
                {"Hat Band", 0.5f, 0.2f, 0.3f, 0.025f, 0.0f, Paint::Second},
                {"Hat Tip", 0.5f, 0.08f, 0.16f, 0.08f, 0.2f, Paint::Main},
                {"Hat Point", 0.5f, 0.03f, 0.06f, 0.05f, 0.5f, Paint::Main}};
    if (character == "Zwacky")
        return {{"Antenna", 0.5f, 0.12f, 0.025f, 0.14f, 0.0f, Paint::Dark},
                {"Antenna Ball", 0.5f, 0.05f, 0.08f, 0.08f, 0.5f, Paint::Second}};
    if (character == "Malte")
        return {{"Cap", 0.5f, 0.24f, 0.4f, 0.1f, 0.3f, Paint::White}, {"Cap Band", 0.5f, 0.285f, 0.4f, 0.035f, 0.0f, Paint::Main}};
    if (character == "Goesta")
        return {{"Left Strap", 0.37f, 0.86f, 0.07f, 0.28f, 0.3f, Paint::Second},
                {"Right Strap", 0.63f, 0.86f, 0.07f, 0.28f, 0.3f, Paint::Second},
                {"Beard", 0.5f, 0.56f, 0.36f, 0.22f, 0.5f, Paint::Main}};
    if (character == "Lisette")
        return {{"Ponytail", 0.77f, 0.45f, 0.14f, 0.28f, 0.5f, Paint::Main, true},
                {"Hair", 0.5f, 0.26f, 0.42f, 0.1f, 0.5f, Paint::Main}};
    if (character == "Sepperl")
        return {{"Hat Brim", 0.5f, 0.24f, 0.48f, 0.06f, 0.5f, Paint::Main},
                {"Hat", 0.5f, 0.17f, 0.28f, 0.1f, 0.2f, Paint::Main},
                {"Feather", 0.67f, 0.1f, 0.04f, 0.17f, 0.5f, Paint::Second}};
    return {};
}

}  // namespace

engine::GameObject* AddPortrait(engine::GameObject& parent, std::string_view character, std::string_view outfit,
                                glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position, float size) {
    look::CharacterColors colors = look::ColorsOf(character);
    // As on the figures: the second outfit swaps the colours, the third adds gold.
    if (outfit == "Outfit 2") std::swap(colors.main, colors.second);
    const bool gold = outfit == "Outfit 3";
    auto paint = [&](Paint p) {
        switch (p) {
            case Paint::Main: return colors.main;
            case Paint::Second: return colors.second;
            case Paint::White: return glm::vec4(0.96f, 0.96f, 0.94f, 1.0f);
            case Paint::Dark: return kDarkInk;
            case Paint::Gold: return kGoldTrim;
            case Paint::Skin: break;
        }
        return kSkin;
    };
    engine::GameObject* portrait = Element("Portrait", &parent, anchor, pivot, position, {size, size});
    auto add = [&](const Shape& shape) {
        const glm::vec2 extent{shape.w * size, shape.h * size};
        engine::GameObject* part = Element(shape.name, portrait, {0.0f, 0.0f}, {0.5f, 0.5f},
                                           {shape.x * size, shape.y * size}, extent);
        AddImage(part, paint(shape.paint), shape.round * std::min(extent.x, extent.y));
    };
    const std::vector<Shape> feature = FeatureOf(character);
    // The second outfit's belt and the gold trim are on the shoulders.
    add({"Shoulders", 0.5f, 0.86f, 0.74f, 0.3f, 0.45f, Paint::Main});
    add({"Collar", 0.5f, 0.72f, 0.26f, 0.06f, 0.5f, gold ? Paint::Gold : Paint::Second});
    if (outfit == "Outfit 2") add({"Belt", 0.5f, 0.97f, 0.7f, 0.05f, 0.0f, Paint::Dark});
    if (gold) add({"Gold Trim", 0.5f, 0.97f, 0.7f, 0.05f, 0.0f, Paint::Gold});
    for (const Shape& shape : feature)
        if (shape.behindHead) add(shape);
    // Zwacky's head is the big one.
    const float head = character == "Zwacky" ? 0.48f : 0.4f;
    add({"Head", 0.5f, 0.43f, head, head, 0.5f, Paint::Skin});
    add({"Left Eye", 0.5f - head * 0.2f, 0.42f, 0.045f, 0.06f, 0.5f, Paint::Dark});
    add({"Right Eye", 0.5f + head * 0.2f, 0.42f, 0.045f, 0.06f, 0.5f, Paint::Dark});
    for (const Shape& shape : feature)
        if (!shape.behindHead) add(shape);
    return portrait;
}

}  // namespace content::ui::menu
