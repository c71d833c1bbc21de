/*
 * Builds a level's distant scenery once, as parts under a single object, and afterwards moves only
 * that object. AddLevelBackdrop creates it with its Backdrop component, then hands a PropBuilder
 * to the one builder that matches the palette's level name. The builders place parts around the
 * object's origin with z pointing ahead, so none of them needs the runner's position. While
 * enabled, the component takes the height from position messages.
 */
#include "content/look/Backdrop.h"

#include <cmath>
#include <string>

#include "content/look/LevelLook.h"
#include "content/look/SceneryKit.h"
#include "engine/scene/GameObject.h"
#include "game/foundation/NotificationCenter.h"

namespace content::look {
namespace {

using engine::GameObject;
using engine::PrimitiveMesh;


void Mesas(const PropBuilder& b) {
    // Each entry is x, z, width and height, so m.y is the distance ahead. The foot sinks half a
    // meter into the ground: the first mesa, 11 high, spans -0.5 to 10.5, and its 2-high top,
    // centred at 11.5, starts exactly there.
    const glm::vec4 mesas[] = {{-46.0f, 30.0f, 22.0f, 11.0f}, {-26.0f, 56.0f, 26.0f, 14.0f}, {32.0f, 50.0f, 24.0f, 12.0f},
                               {52.0f, 22.0f, 18.0f, 9.0f},   {-30.0f, 74.0f, 20.0f, 16.0f}};
    for (const glm::vec4& m : mesas) {
        b.Part("Mesa", PrimitiveMesh::Cylinder, "Mesa", "#B5563A", {m.x, m.w / 2.0f - 0.5f, m.y}, {m.z, m.w, m.z * 0.7f});
        b.Part("Mesa Top", PrimitiveMesh::Cylinder, "Mesa Top", "#C4663F", {m.x, m.w + 0.5f, m.y},
               {m.z * 0.75f, 2.0f, m.z * 0.5f});
    }
}

void Skyline(const PropBuilder& b) {
    Placement p("Wallstreet/Skyline");
    for (const float side : {-1.0f, 1.0f}) {
        for (int i = 0; i < 4; ++i) {
            const float height = p.Range(26.0f, 46.0f);
            const float x = side * p.Range(30.0f, 46.0f);
            // Rows are 11 apart and shift by at most 3, so they never swap places: the first lies
            // between 31 and 37, the second between 42 and 48.
            const float z = 34.0f + 11.0f * static_cast<float>(i) + p.Range(-3.0f, 3.0f);
            b.Part("Skyline", PrimitiveMesh::Box, "Skyline", "#6F86A0", {x, height / 2.0f - 0.5f, z},
                   {p.Range(9.0f, 14.0f), height, p.Range(8.0f, 12.0f)});
        }
    }
}

void Sky(const PropBuilder& b) {
    // A ringed planet low over the left, the ring a flat disc through it, tilted so it reads.
    const glm::vec3 planet{-17.0f, 14.0f, 40.0f};
    b.Part("Ringed Planet", PrimitiveMesh::Sphere, "Ringed Planet", "#E39A5B", planet, glm::vec3(9.0f), 0.35f);
    // The rightmost turn applies first: the disc tips about x, then rolls about z.
    b.Part("Planet Ring", PrimitiveMesh::Cylinder, "Planet Ring", "#D9C39A", planet, {19.0f, 0.1f, 19.0f}, 0.3f,
           Turn(-16.0f, kZ) * Turn(12.0f, kX));
    b.Part("Moon", PrimitiveMesh::Sphere, "Moon", "#9FA8D8", {22.0f, 17.0f, 40.0f}, glm::vec3(3.0f), 0.3f);
    // A few star points on a dome ahead and above.
    Placement p("Planet/Stars");
    for (int i = 0; i < 28; ++i) {
        const float azimuth = glm::radians(p.Range(-75.0f, 75.0f));
        const float elevation = glm::radians(p.Range(14.0f, 62.0f));
        const float distance = 34.0f;
        // Azimuth 0 is straight ahead, and the 75 degree limit keeps z positive. At distance 34,
        // an elevation of 14 degrees gives a height of about 10, and 62 degrees about 32.
        const glm::vec3 at{distance * std::cos(elevation) * std::sin(azimuth), 2.0f + distance * std::sin(elevation),
                           distance * std::cos(elevation) * std::cos(azimuth)};
        b.Part("Star", PrimitiveMesh::Sphere, "Star", "#FFFFFF", at, glm::vec3(p.Range(0.25f, 0.45f)), 1.0f);
    }
}

void Hills(const PropBuilder& b) {
    // Also x, z, width and height, but the height is the whole sphere's. With centres at -2 only a
    // dome shows: the first hill, 18 high, peaks at 7.
    const glm::vec4 hills[] = {{-52.0f, 44.0f, 60.0f, 18.0f}, {48.0f, 56.0f, 70.0f, 16.0f}, {36.0f, 84.0f, 50.0f, 22.0f}};
    for (const glm::vec4& h : hills)
        b.Part("Hill", PrimitiveMesh::Sphere, "Hill", "#8FA07A", {h.x, -2.0f, h.y}, {h.z, h.w, h.z * 0.5f});
    // A keep on the left hill.
    b.Part("Keep", PrimitiveMesh::Box, "Keep", "#B0A898", {-44.0f, 8.0f, 56.0f}, {7.0f, 12.0f, 7.0f});
    b.Part("Keep Roof", PrimitiveMesh::Cone, "Tower Roof", "#7A2E2E", {-44.0f, 16.0f, 56.0f}, {8.5f, 4.0f, 8.5f});
}

void DarkTowers(const PropBuilder& b) {
    Placement p("Zone/Towers");
    for (const float side : {-1.0f, 1.0f}) {
        for (int i = 0; i < 3; ++i) {
            const float height = p.Range(28.0f, 48.0f);
            const glm::vec3 at{side * p.Range(32.0f, 46.0f), height / 2.0f - 0.5f,
                               36.0f + 14.0f * static_cast<float>(i) + p.Range(-3.0f, 3.0f)};
            b.Part("Dark Tower", PrimitiveMesh::Box, "Dark Tower", "#1A1030", at, {7.0f, height, 7.0f});
            // Colours alternate along a row and start opposite on the two sides: pink, cyan, pink
            // on the left and cyan, pink, cyan on the right.
            const bool pink = (i + (side > 0.0f ? 1 : 0)) % 2 == 0;
            b.Part("Tower Crown", PrimitiveMesh::Box, pink ? "Neon Pink" : "Neon Cyan", pink ? "#FF2FD0" : "#22E6FF",
                   at + glm::vec3(0.0f, height / 2.0f - 1.0f, 0.0f), {7.3f, 0.6f, 7.3f}, 1.0f);
        }
    }
}

}  // namespace

void Backdrop::OnEnable() {
    // The flag pairs each subscription with one removal, so a repeated enable cannot register the
    // handler twice.
    if (subscribed_) return;
    subscribed_ = true;
    rampion::NotificationCenter::Subscribe<&Backdrop::OnPlayerPosition>(this);
}

void Backdrop::OnDisable() {
    if (!subscribed_) return;
    subscribed_ = false;
    rampion::NotificationCenter::Unsubscribe<&Backdrop::OnPlayerPosition>(this);
}

void Backdrop::OnPlayerPosition(const rampion::PlayerPositionEvent& e) {
    transform().localPosition = glm::vec3(0.0f, e.Position.y, 0.0f);
}

GameObject* AddLevelBackdrop(std::string_view level) {
    // The branches below compare the palette's own level name, not the argument. A name that
    // matches none leaves an object without parts that still follows the runner.
    const std::string& name = PaletteOf(level).level;
    GameObject* backdrop = GameObject::Create(kBackdropObject);
    backdrop->AddComponent<Backdrop>();
    const PropBuilder b{backdrop, name};
    if (name == "Wildwest")
        Mesas(b);
    else if (name == "Wallstreet")
        Skyline(b);
    else if (name == "Planet")
        Sky(b);
    else if (name == "Schloss")
        Hills(b);
    else if (name == "Zone")
        DarkTowers(b);
    return backdrop;
}

}  // namespace content::look
