#pragma once
// What a camera sees through, apart from where it stands: the vertical field of view and the clip
// planes. Virtual cameras carry one; the brain mixes them during a blend and hands the result to
// the real camera.
namespace engine {

struct Lens {
    float fieldOfView = 60.0f;  // vertical, in degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;

    // Field by field, from `a` at t = 0 to `b` at t = 1.
    static Lens Mix(const Lens& a, const Lens& b, float t) {
        return {a.fieldOfView + (b.fieldOfView - a.fieldOfView) * t,
                a.nearClipPlane + (b.nearClipPlane - a.nearClipPlane) * t,
                a.farClipPlane + (b.farClipPlane - a.farClipPlane) * t};
    }

    friend bool operator==(const Lens&, const Lens&) = default;
};

}  // namespace engine
