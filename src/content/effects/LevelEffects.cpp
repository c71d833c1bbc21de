#include "content/effects/LevelEffects.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/render/Color.h"
#include "engine/render/HeightFog.h"
#include "engine/render/Light.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/foundation/NotificationCenter.h"
#include "game/presentation/CharacterParticleController.h"
#include "game/presentation/ImageEffectFogController.h"
#include "game/presentation/LightColorAnimation.h"
#include "game/presentation/UpdateFogHeightFromPlayer.h"

namespace content::effects {
namespace {

using engine::GameObject;
using rampion::enColorchannels;
using rampion::enWaveFunctions;

constexpr const char* kSunObject = "Sun";

struct Breath {
    enColorchannels channel;
    float amplitude;
    float frequency;
};

// The sun's light rises and falls a little around its own value: offset 1, so the wave only
// nudges it.
void Breathe(const Breath& breath) {
    GameObject* sun = engine::Find(kSunObject);
    if (!sun || !sun->GetComponent<engine::Light>()) {
        engine::log::Error(std::string(kSunObject) + " not found!");
        return;
    }
    auto* animation = sun->AddComponent<rampion::LightColorAnimation>();
    animation->colorChannel = breath.channel;
    animation->waveFunction = enWaveFunctions::sinus;
    animation->offset = 1.0f;
    animation->amplitude = breath.amplitude;
    animation->frequency = breath.frequency;
}

struct Mist {
    const char* color;
    float height;
    float density;
    float falloff;
};

engine::HeightFog* AddMist(GameObject& camera, const Mist& mist) {
    auto* fog = camera.AddComponent<engine::HeightFog>();
    fog->color = glm::vec3(engine::ColorFromHex(mist.color));
    fog->height = mist.height;
    fog->density = mist.density;
    fog->falloff = mist.falloff;
    return fog;
}

// Mist that lies on the track and climbs with the runner: a meter of mist per meter of slope,
// so the runner stays in it (the default of five would bury a runner on a rise).
void AddLowMist(GameObject& camera, const Mist& mist) {
    AddMist(camera, mist);
    camera.AddComponent<rampion::UpdateFogHeightFromPlayer>()->multiplier = 1.0f;
}

}  // namespace

void AddLevelEffects(std::string_view level, GameObject* camera) {
    if (!camera) {
        engine::log::Error("Main Camera not found!");
        return;
    }
    if (level == "Wildwest") {
        // Dust hanging over the sand, thin, so the saloons stand clear above it.
        AddLowMist(*camera, {"#E8C89A", 0.4f, 0.02f, 1.0f});
    } else if (level == "Wallstreet") {
        // A shower over the street.
        GameObject::Create("Rain")->AddComponent<RaceRain>();
    } else if (level == "Planet") {
        Breathe({enColorchannels::all, 0.08f, 0.15f});
        AddLowMist(*camera, {"#4A3575", 0.2f, 0.045f, 1.0f});
    } else if (level == "Schloss") {
        // Morning haze over everything, topped well above the camera (its height follows the
        // camera's), thickening with distance.
        AddMist(*camera, {"#E4E6E6", 26.0f, 0.006f, 0.3f});
        camera->AddComponent<rampion::ImageEffectFogController>();
    } else if (level == "Zone") {
        // The violet light pulses towards blue, slowly, under the neon.
        Breathe({enColorchannels::red, 0.15f, 0.35f});
        AddLowMist(*camera, {"#3B0F5E", 0.0f, 0.06f, 1.5f});
    }
}

void RaceRain::Start() { rampion::NotificationCenter::Subscribe<&RaceRain::OnPlayerPosition>(this); }

void RaceRain::OnDestroy() { rampion::NotificationCenter::Unsubscribe<&RaceRain::OnPlayerPosition>(this); }

void RaceRain::OnPlayerPosition(const rampion::PlayerPositionEvent& message) {
    if (raining_ || !message.CurrentPlayer) return;
    auto* controller = message.CurrentPlayer->GetComponent<rampion::CharacterParticleController>();
    if (!controller) return;
    raining_ = true;
    controller->PlayParticle(rampion::ParticleEffect::EnvironmentRain);
}

}  // namespace content::effects
