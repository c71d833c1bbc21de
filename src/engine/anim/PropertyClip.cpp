/*
 * Turns typed keyframe lists into uniform vec4 tracks and samples them at a given time. The adders
 * for each property pass their keys through MakeTrack, which sorts and converts them, and then
 * through Add, which refuses empty tracks. Sample finds the segment around a time and leaves the
 * mixing of its two values to BlendTrackValues. The times and values of a track run in parallel,
 * so an index found in one is used in the other.
 */
#include "engine/anim/PropertyClip.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Puts w last, the order TrackValueToQuat reads back.
glm::vec4 FromQuat(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }

// Works on its own copy of the keys, so the caller's list keeps its order. An empty list gives a
// track without times, which Add then turns away.
template <typename V, typename Convert>
ClipTrack MakeTrack(ClipProperty property, std::vector<Key<V>> keys, Interpolation interpolation, std::string path,
                    std::string binding, Convert convert) {
    // Stable, so that two keys at one time keep their order: a jump at that instant.
    std::stable_sort(keys.begin(), keys.end(), [](const Key<V>& a, const Key<V>& b) { return a.time < b.time; });
    ClipTrack track;
    track.property = property;
    track.path = std::move(path);
    track.binding = std::move(binding);
    track.interpolation = interpolation;
    for (const Key<V>& key : keys) {
        track.times.push_back(key.time);
        track.values.push_back(convert(key.value));
    }
    return track;
}

glm::vec4 FromVec3(const glm::vec3& v) { return {v, 0.0f}; }
glm::vec4 Same(const glm::vec4& v) { return v; }

}  // namespace

// The glm::quat constructor takes w first, while the vec4 holds it last. The result is normalized
// because slerp expects unit quaternions; a zero value has no direction to keep and becomes the
// identity rotation.
glm::quat TrackValueToQuat(const glm::vec4& value) {
    const glm::quat q(value.w, value.x, value.y, value.z);
    const float length = glm::length(q);
    return length > 0.0f ? q / length : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

// The weight is not clamped: 0 gives from, 1 gives to, and values outside that range extrapolate.
glm::vec4 BlendTrackValues(ClipProperty property, const glm::vec4& from, const glm::vec4& to, float weight) {
    if (property == ClipProperty::LocalRotation)
        return FromQuat(glm::slerp(TrackValueToQuat(from), TrackValueToQuat(to), weight));
    return glm::mix(from, to, weight);
}

glm::vec4 ClipTrack::Sample(float time) const {
    if (times.empty()) return glm::vec4(0.0f);
    if (time <= times.front()) return values.front();
    // After these two returns the time lies strictly between the first and last key, so the search
    // below finds neither the first key nor the end. A track with one key is answered here too.
    if (time >= times.back()) return values.back();
    // The first key after `time`; the one before it starts the segment.
    const size_t next = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
    // Keys at exactly this time count as passed, so at a jump the later key wins: with keys at 0,
    // 1, 1 and 2, time 1 gives next = 3 and previous = 2.
    const size_t previous = next - 1;
    if (interpolation == Interpolation::Step) return values[previous];
    const float span = times[next] - times[previous];
    float fraction = span > 0.0f ? (time - times[previous]) / span : 1.0f;
    // With keys at 1 and 3, time 1.5 gives a fraction of 0.25, which Smooth lowers to 0.0625 * 2.5
    // = 0.15625.
    if (interpolation == Interpolation::Smooth) fraction = fraction * fraction * (3.0f - 2.0f * fraction);
    return BlendTrackValues(property, values[previous], values[next], fraction);
}

bool ClipTrack::SameTarget(const ClipTrack& other) const {
    return property == other.property && path == other.path && binding == other.binding;
}

PropertyClip& PropertyClip::Position(std::vector<Key<glm::vec3>> keys, Interpolation interpolation, std::string path) {
    Add(MakeTrack(ClipProperty::LocalPosition, std::move(keys), interpolation, std::move(path), {}, FromVec3));
    return *this;
}

PropertyClip& PropertyClip::EulerAngles(std::vector<Key<glm::vec3>> keys, Interpolation interpolation,
                                        std::string path) {
    Add(MakeTrack(ClipProperty::LocalEulerAngles, std::move(keys), interpolation, std::move(path), {}, FromVec3));
    return *this;
}

PropertyClip& PropertyClip::Rotation(std::vector<Key<glm::quat>> keys, Interpolation interpolation, std::string path) {
    Add(MakeTrack(ClipProperty::LocalRotation, std::move(keys), interpolation, std::move(path), {}, FromQuat));
    return *this;
}

PropertyClip& PropertyClip::Scale(std::vector<Key<glm::vec3>> keys, Interpolation interpolation, std::string path) {
    Add(MakeTrack(ClipProperty::LocalScale, std::move(keys), interpolation, std::move(path), {}, FromVec3));
    return *this;
}

PropertyClip& PropertyClip::Vec4(std::string binding, std::vector<Key<glm::vec4>> keys, Interpolation interpolation,
                                 std::string path) {
    Add(MakeTrack(ClipProperty::Vec4, std::move(keys), interpolation, std::move(path), std::move(binding), Same));
    return *this;
}

// Looks only at each track's last key, which is its latest because MakeTrack sorted them. A clip
// without tracks has length 0.
float PropertyClip::length() const {
    float longest = 0.0f;
    for (const ClipTrack& track : tracks_)
        if (!track.times.empty()) longest = std::max(longest, track.times.back());
    return longest;
}

void PropertyClip::Add(ClipTrack track) {
    if (track.times.empty()) {
        log::Error("PropertyClip: a track without keys" +
                   (track.binding.empty() ? std::string() : " ('" + track.binding + "')") + " is ignored");
        return;
    }
    tracks_.push_back(std::move(track));
}

}  // namespace engine
