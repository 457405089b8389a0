#pragma once
// Whether an animator layer's current state is still playing, and playing a given state.

#include <string_view>

#include "platform/media/animator.h"

namespace haulage::game::Veltmark::AnimationHelper {

class AnimationHelper {
public:
    /// The layer's current state is `stateName` and has not yet played its whole length (its
    /// length in seconds is greater than its normalised time, the cycles played).
    static bool AnimatorIsPlaying(const Animator& animator, std::string_view stateName, int layer);

private:
    static bool AnimatorIsPlaying(const Animator& animator, int layer);
};

}  // namespace haulage::game::Veltmark::AnimationHelper
