#pragma once
// The driving camera: follows the player vehicle (or `target`) after every frame, in one of
// six modes. Game code switches it on and off by activating its object. In the chase view the
// player may turn it round the truck: while the input key "MouseRight" is held, the "Mouse X"
// axis turns it by `orbitSpeed` degrees a unit; let go, it eases back behind the truck.

#include "platform/core/class_info.h"

namespace haulage {

enum class VehicleCameraMode { ThirdPerson, FirstPerson, Wheel, Fixed, Cinematic, Top };

template <>
struct EnumDescription<VehicleCameraMode> {
    static constexpr std::pair<VehicleCameraMode, std::string_view> entries[] = {
        {VehicleCameraMode::ThirdPerson, "ThirdPerson"}, {VehicleCameraMode::FirstPerson, "FirstPerson"},
        {VehicleCameraMode::Wheel, "Wheel"},             {VehicleCameraMode::Fixed, "Fixed"},
        {VehicleCameraMode::Cinematic, "Cinematic"},     {VehicleCameraMode::Top, "Top"}};
};

class VehicleCamera final : public Behaviour {
    HAULAGE_CLASS(VehicleCamera)
public:
    VehicleCameraMode mode = VehicleCameraMode::ThirdPerson;
    float height = 3.5f;         ///< third person: above the truck, metres
    float distance = 10.0f;      ///< third person: behind the truck, metres
    float followSharpness = 6;   ///< how quickly the chase view catches up (per second; 0: at once)
    Vec3 wheelOffset{1.6f, 0.6f, 1.0f};  ///< wheel view, in the truck's local space
    Vec3 fixedPosition{0, 10, -20};      ///< fixed view, world space
    float cinematicSpeed = 15.0f;        ///< degrees per second round the truck
    float topHeight = 30.0f;
    Handle<Object> target;       ///< empty: the player vehicle
    float orbitSpeed = 4;        ///< chase view: degrees round the truck per unit of "Mouse X"
    float orbitReturn = 3;       ///< how quickly it eases back behind the truck (per second)
    float orbitYaw = 0;          ///< chase view: degrees turned round the truck now

    static void describe(Describe<VehicleCamera>& d) {
        d.HL_FIELD(mode).HL_FIELD(height).HL_FIELD(distance).HL_FIELD(followSharpness).HL_FIELD(wheelOffset)
            .HL_FIELD(fixedPosition).HL_FIELD(cinematicSpeed).HL_FIELD(topHeight).HL_FIELD(target)
            .HL_FIELD(orbitSpeed).HL_FIELD(orbitReturn).HL_FIELD(orbitYaw)
            .HL_OP(setMode).HL_OP(nextMode);
    }

    void setMode(VehicleCameraMode m);
    void nextMode();
    /// What it follows now, or null.
    Object* followed() const;

    void afterEveryFrame() override;

private:
    bool snap_ = true;  ///< the next update goes straight to the view (new mode or target)
    Handle<Object> lastTarget_;
};

}  // namespace haulage
