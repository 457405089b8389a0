#pragma once
// A one-shot reveal: on entry it shows its objects at full size and fires its scene calls;
// it can be kept for the player's truck and trailer alone.

#include <vector>

#include "platform/core/class_info.h"
#include "platform/core/scene_event.h"

namespace haulage::game {

class AnimationTrigger : public Behaviour {
    HAULAGE_CLASS(AnimationTrigger)
public:
    std::vector<Handle<Object>> tiresAndStuff;  ///< scaled to (1, 1, 1) on entry
    SceneEvent enterEvent;                      ///< the scene's calls, fired on entry (described as onTriggerEnter)
    /// Only the player's truck or its coupled trailer sets it off (a drop-off marker on a driving level).
    bool trucksOnly = false;

    static void describe(Describe<AnimationTrigger>& d) {
        d.HL_FIELD(tiresAndStuff).field("onTriggerEnter", &Self::enterEvent).HL_FIELD(trucksOnly);
    }

    void onTriggerEnter(Object& other) override;
};

}  // namespace haulage::game
