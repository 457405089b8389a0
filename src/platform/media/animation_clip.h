#pragma once
// Animation clips: keyframe tracks that move the transforms of a player's object and its
// descendants, and events that call operations on the player's object at given times.
//
// Clips are plain data: a loader fills the public members, the media system's library checks
// them with validate() and keeps them by name.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/class_info.h"
#include "platform/core/math.h"
#include "platform/core/value.h"

namespace haulage {

class Transform;

/// What a clip does when playback reaches its end.
enum class WrapMode {
    Once,          ///< stops at the end (the pose stays at the end)
    Loop,          ///< starts the next pass from 0
    ClampForever,  ///< stays at the end, still playing
};

template <>
struct EnumDescription<WrapMode> {
    static constexpr std::pair<WrapMode, std::string_view> entries[] = {
        {WrapMode::Once, "Once"}, {WrapMode::Loop, "Loop"}, {WrapMode::ClampForever, "ClampForever"}};
};

/// The transform property a track drives.
enum class AnimatedProperty {
    LocalPosition,
    LocalRotation,  ///< Euler degrees, interpolated component by component
    LocalScale,
};

template <>
struct EnumDescription<AnimatedProperty> {
    static constexpr std::pair<AnimatedProperty, std::string_view> entries[] = {
        {AnimatedProperty::LocalPosition, "LocalPosition"},
        {AnimatedProperty::LocalRotation, "LocalRotation"},
        {AnimatedProperty::LocalScale, "LocalScale"}};
};

struct Keyframe {
    float time = 0;  ///< seconds from the start of the clip
    Vec3 value{0};
};

struct AnimationTrack {
    /// The animated object relative to the player's: "" for itself, "Cab/Door" for a descendant.
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    /// In non-decreasing time order; at least one.
    std::vector<Keyframe> keys;

    /// The value at `time`: the first key's before it, the last key's after it, linear between.
    Vec3 sample(double time) const;
    /// Writes the value at `time` into the property of `target`.
    void apply(Transform& target, double time) const;
};

struct AnimationEvent {
    float time = 0;         ///< seconds from the start of the clip, 0 to the clip's length
    std::string operation;  ///< a described operation of the player's object's components
    ValueList args;
};

struct AnimationClip {
    std::string name;
    float length = 0;  ///< seconds; a looping clip needs a positive length
    WrapMode wrap = WrapMode::Once;
    std::vector<AnimationTrack> tracks;
    /// Any order; the library keeps them sorted by time (equal times in list order).
    std::vector<AnimationEvent> events;

    /// What is wrong with the clip ("" when it can be played).
    std::string validate() const;
};

}  // namespace haulage
