#include "character/animation_helper.h"

namespace haulage::game::Veltmark::AnimationHelper {

bool AnimationHelper::AnimatorIsPlaying(const Animator& animator, int layer) {
    // Seconds against cycles: a 2 s state is still "playing" half-way through its second loop.
    const AnimatorStateInfo state = animator.currentState(layer);
    return state.length > state.normalizedTime;
}

bool AnimationHelper::AnimatorIsPlaying(const Animator& animator, std::string_view stateName, int layer) {
    return AnimatorIsPlaying(animator, layer) && animator.currentState(layer).isName(stateName);
}

}  // namespace haulage::game::Veltmark::AnimationHelper
