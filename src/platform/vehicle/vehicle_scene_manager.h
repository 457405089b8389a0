#pragma once
// The driving side of a scene: the catalogue of trucks that can be spawned, the player
// vehicle, the control settings, and the on-screen driving controls.

#include <vector>

#include "platform/core/class_info.h"

namespace haulage {

class VehicleController;

enum class MobileControlStyle { TouchButtons, SteeringWheel };

template <>
struct EnumDescription<MobileControlStyle> {
    static constexpr std::pair<MobileControlStyle, std::string_view> entries[] = {
        {MobileControlStyle::TouchButtons, "TouchButtons"}, {MobileControlStyle::SteeringWheel, "SteeringWheel"}};
};

/// One per scene that drives. The catalogue lists template objects (prefab copies kept
/// inactive in the scene, or templates made in code), index 0 to 9.
class VehicleSceneManager final : public Behaviour {
    HAULAGE_CLASS(VehicleSceneManager)
public:
    std::vector<Handle<Object>> vehicles;
    MobileControlStyle mobileControlStyle = MobileControlStyle::TouchButtons;
    bool hideDrivingUiWithoutVehicle = true;
    /// The on-screen driving controls are on: one setting for the whole run, made once (where
    /// the device is known) and kept by every scene that drives.
    static inline bool mobileControlsEnabled = false;
    /// The driving interface, shown only while there is a player vehicle (when the setting says so).
    Handle<Object> drivingUi;
    /// The two on-screen control layouts; the one the style names is shown while enabled.
    Handle<Object> touchButtonsUi;
    Handle<Object> steeringWheelUi;

    static void describe(Describe<VehicleSceneManager>& d) {
        d.HL_FIELD(vehicles).HL_FIELD(mobileControlStyle).HL_FIELD(hideDrivingUiWithoutVehicle)
            .HL_FIELD(mobileControlsEnabled).HL_FIELD(drivingUi).HL_FIELD(touchButtonsUi).HL_FIELD(steeringWheelUi)
            .HL_OP(spawnVehicle).HL_OP(removePlayerVehicle).HL_OP(setMobileControlStyle);
    }

    /// The first live manager of this world, or null: "does this scene drive".
    static VehicleSceneManager* current(World& world);

    /// The player vehicle, or empty.
    Handle<VehicleController> playerVehicle() const;
    Object* playerVehicleObject() const;
    /// Spawns catalogue entry `index` at a world pose as the player vehicle, engine running;
    /// the previous player vehicle is removed first. Null (and an error logged) for an index
    /// with no usable entry.
    VehicleController* spawn(int index, const Vec3& position, const Quat& rotation);
    /// spawn() with Euler degrees, for scenes and the console.
    void spawnVehicle(std::int32_t index, Vec3 position, Vec3 eulerDegrees);
    /// Removes the player vehicle at once from play (its object is destroyed at the end of
    /// the frame); its trailer stays where it is.
    void removePlayerVehicle();
    /// Makes a truck already in the scene the player vehicle (the previous one stays, undriven).
    void setPlayerVehicle(VehicleController& vehicle);
    void setMobileControlStyle(MobileControlStyle style) { mobileControlStyle = style; }

    void onEnabled() override;
    void onDisabled() override;
    void onFirstFrame() override;
    void everyFrame() override;

private:
    void showInterface();
    Handle<VehicleController> player_;
};

/// The on-screen driving controls: touch buttons or a steering wheel write these, and the
/// player vehicle reads them with the keys and the gamepad (the strongest input wins).
///
/// The layouts' widgets reach them through the input: hold buttons hold the keys "Gas",
/// "Brake", "SteerLeft", "SteerRight" and "Handbrake", and a steering wheel sets the axis
/// "SteeringWheel"; the readings below take those beside the fields.
class MobileDrivingControls final : public Behaviour {
    HAULAGE_CLASS(MobileDrivingControls)
public:
    float gas = 0;    ///< 0..1
    float brake = 0;  ///< 0..1 (reverses from a standstill)
    float steer = 0;  ///< -1 left .. 1 right
    bool handbrake = false;

    static void describe(Describe<MobileDrivingControls>& d) {
        d.HL_FIELD(gas).HL_FIELD(brake).HL_FIELD(steer).HL_FIELD(handbrake)
            .HL_OP(setGas).HL_OP(setBrake).HL_OP(setSteer).HL_OP(setHandbrake).HL_OP(releaseAll);
    }

    void setGas(float v) { gas = v; }
    void setBrake(float v) { brake = v; }
    void setSteer(float v) { steer = v; }
    void setHandbrake(bool on) { handbrake = on; }
    void releaseAll() {
        gas = brake = steer = 0;
        handbrake = false;
    }

    /// Gas and brake together, -1 (full brake) to 1 (full gas).
    float throttleNow() const;
    /// -1 left to 1 right: the arrows held, else the wheel or `steer`, whichever is further.
    float steerNow() const;
    bool handbrakeNow() const;

    /// The first live controls of this world, or null.
    static MobileDrivingControls* current(World& world);

    void onEnabled() override;
    void onDisabled() override;
};

}  // namespace haulage
