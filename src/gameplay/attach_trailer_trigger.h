#pragma once
// A hitching point: whatever enters it swaps the player's truck for a fresh one of the
// selected kind, standing at the spawn pose, and sets the chase camera. One shot.

#include "platform/core/class_info.h"
#include "platform/core/scene_event.h"

namespace haulage::game {

class AttachTrailerTrigger : public Behaviour {
    HAULAGE_CLASS(AttachTrailerTrigger)
public:
    Handle<Object> playerSpawnPos;  ///< the fresh truck's world pose
    float tpsHeight = 0;            ///< third-person camera height to apply
    float tpsDistance = 0;          ///< third-person camera distance to apply
    SceneEvent enterEvent;          ///< the scene's calls, fired on entry (described as onTriggerEnter)

    static void describe(Describe<AttachTrailerTrigger>& d) {
        d.HL_FIELD(playerSpawnPos).HL_FIELD(tpsHeight).HL_FIELD(tpsDistance).field("onTriggerEnter", &Self::enterEvent);
    }

    void onTriggerEnter(Object& other) override;
};

}  // namespace haulage::game
