#pragma once
// A joint from its object's rigid body to a connected rigid body (a trailer on its hitch):
// the anchor points stay together, and the turn about the joint's Y axis is free, limited to
// +-angularYLimit degrees, or locked. Turning about X and Z is limited to +-swingLimit degrees.

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace haulage {

class RigidBody;

enum class AngularMotion { Free, Limited, Locked };

template <>
struct EnumDescription<AngularMotion> {
    static constexpr std::pair<AngularMotion, std::string_view> entries[] = {
        {AngularMotion::Free, "Free"}, {AngularMotion::Limited, "Limited"}, {AngularMotion::Locked, "Locked"}};
};

class Joint final : public Component {
    HAULAGE_CLASS(Joint)
public:
    Handle<RigidBody> connectedBody;  ///< null: joined to a fixed point in the world
    Vec3 anchor{0};                   ///< in this object's local space
    Vec3 connectedAnchor{0};          ///< in the connected body's local space (world space without one)
    AngularMotion angularYMotion = AngularMotion::Free;
    float angularYLimit = 45.0f;      ///< degrees, when Limited
    float swingLimit = 10.0f;         ///< degrees about X and Z
    bool enabled = true;

    static void describe(Describe<Joint>& d) {
        d.HL_FIELD(connectedBody).HL_FIELD(anchor).HL_FIELD(connectedAnchor).HL_FIELD(angularYMotion)
            .HL_FIELD(angularYLimit).HL_FIELD(swingLimit).HL_FIELD(enabled);
    }

    Joint();
    Joint(const Joint& other);
    ~Joint() override;

    struct State;
    State& state() { return *state_; }

protected:
    void activated() override;
    void deactivated() override;

private:
    std::unique_ptr<State> state_;
};

}  // namespace haulage
