/*
 * Start stores the light's colour and intensity, and Update multiplies those stored values by the
 * current wave, so the changes do not build up from frame to frame. When the object has no light,
 * Start warns and Update does nothing.
 */
#include "game/presentation/LightColorAnimation.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Light.h"
#include "engine/scene/GameObject.h"

namespace rampion {

float LightColorAnimation::EvalWave() {
    float x = (engine::Time::time() + phase) * frequency;
    // Subtracting the floor also wraps negative values upwards: -0.25 becomes 0.75, so a negative
    // phase still lands inside a wave.
    x = x - std::floor(x);
    float y = 1.0f;
    switch (waveFunction) {
        case enWaveFunctions::sinus: y = std::sin(glm::two_pi<float>() * x); break;
        // Climbs from -1 at x = 0 to 1 at x = 0.5 and falls back again, passing 0 at 0.25 and
        // 0.75.
        case enWaveFunctions::triangle: y = x < 0.5f ? 4.0f * x - 1.0f : 3.0f - 4.0f * x; break;
        case enWaveFunctions::square: y = x < 0.5f ? 1.0f : -1.0f; break;
        case enWaveFunctions::sawtooth: y = x; break;
        case enWaveFunctions::inverted_saw: y = 1.0f - x; break;
        case enWaveFunctions::noise: y = 1.0f - 2.0f * engine::Random::value(); break;
        default: break;
    }
    return y * amplitude + offset;
}

void LightColorAnimation::Start() {
    light_ = GetComponent<engine::Light>();
    if (!light_) {
        engine::log::Warning("Light not found on " + gameObject()->name());
        return;
    }
    originalColor = light_->color;
    originalIntensity = light_->intensity;
}

void LightColorAnimation::Update() {
    if (!light_) return;
    if (affectsIntensity) light_->intensity = originalIntensity * EvalWave();
    // A wave of its own for the colour: a noise light flickers its colour apart from its strength.
    const float wave = EvalWave();
    // A single channel is scaled alone; the other components of the light's colour are not
    // written.
    switch (colorChannel) {
        case enColorchannels::all: light_->color = originalColor * wave; break;
        case enColorchannels::red: light_->color.r = originalColor.r * wave; break;
        case enColorchannels::blue: light_->color.b = originalColor.b * wave; break;
        case enColorchannels::green: light_->color.g = originalColor.g * wave; break;
    }
}

}  // namespace rampion
