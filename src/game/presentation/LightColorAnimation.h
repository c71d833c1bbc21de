#pragma once
// Makes a scene light pulse, flicker or breathe: its intensity and its colour (all of it, or one
// channel) follow a wave of the game time. The zone's neon and the planet's pale light breathe
// with it.
//
// The wave: x = the fractional part of (game time + phase) × frequency, in [0, 1); then
//   sinus sin(2πx), triangle 4x − 1 below x = 0.5 and 3 − 4x from there, square 1 on the first
//   half and −1 on the second, sawtooth x, inverted_saw 1 − x, noise 1 − 2r (r a fresh number
//   from the engine's random source), any other shape 1;
// scaled by amplitude and moved by offset.
#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {
class Light;
}

namespace rampion {

enum class enColorchannels { all = 0, red = 1, blue = 2, green = 3 };

enum class enWaveFunctions { sinus = 0, triangle = 1, square = 2, sawtooth = 3, inverted_saw = 4, noise = 5 };

class LightColorAnimation : public engine::ComponentOf<LightColorAnimation> {
public:
    enColorchannels colorChannel = enColorchannels::all;
    enWaveFunctions waveFunction = enWaveFunctions::sinus;
    float offset = 0.0f;
    float amplitude = 1.0f;
    /** Seconds added to the game time. */
    float phase = 0.0f;
    /** Waves per second. */
    float frequency = 0.5f;
    bool affectsIntensity = true;
    /** The light's colour and intensity when the component started. */
    glm::vec4 originalColor{1.0f};
    float originalIntensity = 1.0f;

    // The wave's value now (a noise wave draws a new number on every call).
    float EvalWave();

    void Start() override;
    void Update() override;

private:
    engine::Light* light_ = nullptr;
};

}  // namespace rampion
