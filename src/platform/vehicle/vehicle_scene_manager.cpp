// The scene's driving manager: catalogue, player vehicle and control settings.

#include "platform/vehicle/vehicle_scene_manager.h"

#include <algorithm>

#include "platform/core/runtime_core.h"
#include "platform/input/input.h"
#include "platform/vehicle/trailer_link.h"
#include "platform/vehicle/vehicle_controller.h"

namespace haulage {

HAULAGE_REGISTER(VehicleSceneManager);
HAULAGE_REGISTER(MobileDrivingControls);

namespace {

template <class T>
std::vector<Handle<T>>& liveList() {
    static std::vector<Handle<T>> list;
    return list;
}

template <class T>
void joinList(T* self) {
    auto& list = liveList<T>();
    if (std::find(list.begin(), list.end(), Handle<T>(self)) == list.end()) list.emplace_back(self);
}

template <class T>
void leaveList(T* self) {
    std::erase_if(liveList<T>(), [self](const Handle<T>& h) { return !h || h.get() == self; });
}

template <class T>
T* firstLive(World& world) {
    for (auto& h : liveList<T>())
        if (T* t = h.get(); t && t->isLive() && &t->object().world() == &world) return t;
    return nullptr;
}

}  // namespace

// ---- manager ---------------------------------------------------------------------------------

VehicleSceneManager* VehicleSceneManager::current(World& world) { return firstLive<VehicleSceneManager>(world); }

void VehicleSceneManager::onEnabled() { joinList(this); }
void VehicleSceneManager::onDisabled() { leaveList(this); }

void VehicleSceneManager::onFirstFrame() {
    // A truck placed in the scene as the player's is taken as the player vehicle.
    if (!player_)
        for (VehicleController* v : VehicleController::all(world()))
            if (v->playerControlled) {
                player_ = Handle<VehicleController>(v);
                break;
            }
    showInterface();
}

void VehicleSceneManager::everyFrame() { showInterface(); }

void VehicleSceneManager::showInterface() {
    const bool driving = playerVehicle().get() != nullptr;
    if (Object* ui = drivingUi.get(); ui && hideDrivingUiWithoutVehicle && ui->activeSelf() != driving) ui->setActive(driving);
    if (!mobileControlsEnabled && core().system<Input>().touchScreenSeen()) {
        mobileControlsEnabled = true;  // a player on a touch screen drives with the on-screen controls
        log().info("Playing by touch: the on-screen driving controls are on.");
    }
    const bool onScreen = mobileControlsEnabled && (driving || !hideDrivingUiWithoutVehicle);
    if (Object* b = touchButtonsUi.get()) {
        const bool show = onScreen && mobileControlStyle == MobileControlStyle::TouchButtons;
        if (b->activeSelf() != show) b->setActive(show);
    }
    if (Object* s = steeringWheelUi.get()) {
        const bool show = onScreen && mobileControlStyle == MobileControlStyle::SteeringWheel;
        if (s->activeSelf() != show) s->setActive(show);
    }
}

Handle<VehicleController> VehicleSceneManager::playerVehicle() const {
    VehicleController* v = player_.get();
    if (!v || v->object().destroyRequested() || !v->object().activeInHierarchy()) return {};
    return player_;
}

Object* VehicleSceneManager::playerVehicleObject() const {
    VehicleController* v = playerVehicle().get();
    return v ? &v->object() : nullptr;
}

void VehicleSceneManager::setPlayerVehicle(VehicleController& vehicle) {
    if (VehicleController* old = player_.get(); old && old != &vehicle) old->setPlayerControlled(false);
    vehicle.setPlayerControlled(true);
    player_ = Handle<VehicleController>(vehicle);
    showInterface();
}

void VehicleSceneManager::removePlayerVehicle() {
    VehicleController* v = player_.get();
    player_.reset();
    if (v) {
        v->detachTrailer();
        v->setPlayerControlled(false);
        // Out of play at once, so a truck spawned in its place this frame meets nothing.
        v->object().setActive(false);
        v->object().destroy();
    }
    showInterface();
}

VehicleController* VehicleSceneManager::spawn(int index, const Vec3& position, const Quat& rotation) {
    Object* tmpl = index >= 0 && index < static_cast<int>(vehicles.size()) ? vehicles[static_cast<std::size_t>(index)].get() : nullptr;
    if (!tmpl) {
        log().errorf("VehicleSceneManager: no vehicle number {} in the catalogue ({} entries)", index, vehicles.size());
        return nullptr;
    }
    if (!tmpl->getComponent<VehicleController>()) {
        log().errorf("VehicleSceneManager: catalogue entry {} ({}) has no VehicleController", index, tmpl->name());
        return nullptr;
    }
    removePlayerVehicle();
    Object& copy = world().instantiate(*tmpl, position, rotation);
    if (!copy.activeSelf()) copy.setActive(true);
    VehicleController* v = copy.getComponent<VehicleController>();
    v->startEngineInstantly();
    setPlayerVehicle(*v);
    return v;
}

void VehicleSceneManager::spawnVehicle(std::int32_t index, Vec3 position, Vec3 eulerDegrees) {
    spawn(index, position, quatFromEuler(eulerDegrees));
}

// ---- on-screen controls ----------------------------------------------------------------------

MobileDrivingControls* MobileDrivingControls::current(World& world) { return firstLive<MobileDrivingControls>(world); }

void MobileDrivingControls::onEnabled() { joinList(this); }
void MobileDrivingControls::onDisabled() { leaveList(this); }

// ---- on-screen controls ----------------------------------------------------------------------

float MobileDrivingControls::throttleNow() const {
    const Input& in = core().system<Input>();
    const float g = std::max(std::clamp(gas, 0.0f, 1.0f), in.key("Gas") ? 1.0f : 0.0f);
    const float b = std::max(std::clamp(brake, 0.0f, 1.0f), in.key("Brake") ? 1.0f : 0.0f);
    return g - b;
}

float MobileDrivingControls::steerNow() const {
    const Input& in = core().system<Input>();
    const float arrows = (in.key("SteerRight") ? 1.0f : 0.0f) - (in.key("SteerLeft") ? 1.0f : 0.0f);
    return strongerOf(arrows, strongerOf(in.axis("SteeringWheel"), std::clamp(steer, -1.0f, 1.0f)));
}

bool MobileDrivingControls::handbrakeNow() const { return handbrake || core().system<Input>().key("Handbrake"); }

}  // namespace haulage
