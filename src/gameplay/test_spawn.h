#pragma once
// A spawn point: whatever enters it freezes the trailer and puts the current truck at the
// spawn pose. One shot.

#include "platform/core/class_info.h"
#include "platform/core/scene_event.h"
#include "platform/physics/rigid_body.h"

namespace haulage::game {

class testSpawn : public Behaviour {
    HAULAGE_CLASS(testSpawn)
public:
    Handle<Object> playerSpawnPos;  ///< the truck's target pose
    Handle<RigidBody> trailer;      ///< made kinematic on entry
    Handle<Object> playerPos;       ///< the truck, cached on entry
    SceneEvent enterEvent;          ///< the scene's calls, fired on entry (described as onTriggerEnter)

    static void describe(Describe<testSpawn>& d) {
        d.HL_FIELD(playerSpawnPos).HL_FIELD(trailer).HL_FIELD(playerPos).field("onTriggerEnter", &Self::enterEvent);
    }

    void onTriggerEnter(Object& other) override;
};

}  // namespace haulage::game
