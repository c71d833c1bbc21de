#pragma once
// Property clips: keyframed curves over a state's time that move, turn, scale or colour things.
// Runners bob and lean, interface panels slide and fade; a clip attached to an animator state plays
// while that state does. A clip is plain data, shared by every animator that uses the controller.
//
//   auto clip = std::make_shared<engine::PropertyClip>();
//   clip->Position({{0.0f, {0, -600, 0}}, {0.3f, {0, 0, 0}}}, engine::Interpolation::Smooth);
//   clip->Vec4("Color", {{0.0f, {1, 1, 1, 0}}, {0.3f, {1, 1, 1, 1}}});
//
// A track drives the animator's own object or, with a path ("Frame/Icon"), a descendant of it.
// Colours and other values that live outside the transform are vec4 tracks: the animator hands
// the value to whatever setter was bound under the track's name (Animator::BindVec4).
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

enum class Interpolation {
    Linear,  // straight between keys (rotations: slerp)
    Step,    // holds each key's value until the next key
    Smooth,  // eases in and out of every key (smoothstep of the linear fraction)
};

enum class ClipProperty {
    LocalPosition,
    LocalEulerAngles,  // degrees, interpolated per axis (so 0 -> 270 turns the long way, as keyed)
    LocalRotation,     // quaternions, interpolated along the shorter arc
    LocalScale,
    Vec4,              // a bound value, e.g. a colour
};

template <typename V>
struct Key {
    float time;  // seconds into the state
    V value;
};

struct ClipTrack {
    ClipProperty property = ClipProperty::LocalPosition;
    std::string path;     // descendant of the animated object; empty for the object itself
    std::string binding;  // the name a vec4 track's setter is bound under
    Interpolation interpolation = Interpolation::Linear;
    // Keys in time order. Every kind is held as a vec4: vectors in xyz, a quaternion as (x, y, z, w).
    std::vector<float> times;
    std::vector<glm::vec4> values;

    // The value at `time`; before the first key the first value, after the last the last.
    glm::vec4 Sample(float time) const;
    // The same target (property, path and binding): such tracks of two states blend.
    bool SameTarget(const ClipTrack& other) const;
};

// Between two samples of the same target: a rotation along the shorter arc, the rest straight.
glm::vec4 BlendTrackValues(ClipProperty property, const glm::vec4& from, const glm::vec4& to, float weight);
glm::quat TrackValueToQuat(const glm::vec4& value);

class PropertyClip {
public:
    // Each adds a track; keys may come in any order. A track without keys is an error in the log
    // and is not added.
    PropertyClip& Position(std::vector<Key<glm::vec3>> keys, Interpolation interpolation = Interpolation::Linear,
                           std::string path = {});
    PropertyClip& EulerAngles(std::vector<Key<glm::vec3>> keys, Interpolation interpolation = Interpolation::Linear,
                              std::string path = {});
    PropertyClip& Rotation(std::vector<Key<glm::quat>> keys, Interpolation interpolation = Interpolation::Linear,
                           std::string path = {});
    PropertyClip& Scale(std::vector<Key<glm::vec3>> keys, Interpolation interpolation = Interpolation::Linear,
                        std::string path = {});
    PropertyClip& Vec4(std::string binding, std::vector<Key<glm::vec4>> keys,
                       Interpolation interpolation = Interpolation::Linear, std::string path = {});

    const std::vector<ClipTrack>& tracks() const { return tracks_; }
    // The time of the last key of any track.
    float length() const;

private:
    void Add(ClipTrack track);

    std::vector<ClipTrack> tracks_;
};

}  // namespace engine
