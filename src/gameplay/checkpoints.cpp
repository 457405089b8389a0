/*
 * Records how far the truck has come along the course and puts it back there on request. A cPoints
 * trigger finds its own number in the parent CheckPoint's list and raises the highest number
 * reached; respawnBtn finds that set by tag and calls its respawnTruck. A respawn has two halves:
 * the first freezes and moves truck and trailer, and the sequence it starts releases and couples
 * them again after a wait.
 */
#include "gameplay/checkpoints.h"

#include <string>

#include "gameplay/vehicle_contact.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/media/audio_source.h"
#include "platform/physics/colliders.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/trailer_link.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_scene_manager.h"

namespace haulage::game {

HAULAGE_REGISTER(CheckPoint);
HAULAGE_REGISTER(cPoints);
HAULAGE_REGISTER(respawnBtn);

namespace {

constexpr double kPhysicsBackAfter = 0.75;  // game seconds the respawned truck stays frozen
constexpr double kConfettiFor = 1.0;

VehicleController* playerTruck(World& world) {
    VehicleSceneManager* manager = VehicleSceneManager::current(world);
    return manager ? manager->playerVehicle().get() : nullptr;
}

// Velocities are cleared before the body is put to sleep; a null body is accepted, so callers need
// not check.
void stop(RigidBody* body) {
    if (!body) return;
    body->setVelocity(Vec3(0));
    body->setAngularVelocity(Vec3(0));
    body->sleep();
}

void setTurnMotion(Object& trailer, AngularMotion motion) {
    if (Joint* joint = trailer.getComponent<Joint>()) joint->angularYMotion = motion;
}

}  // namespace

// ---- the checkpoint set ------------------------------------------------------------------------

bool CheckPoint::trailerHitched() const {
    // Looks at the link's `hitched` flag, and a missing trailer or link counts as not hitched.
    Object* t = trailer.get();
    TrailerLink* link = t ? t->getComponent<TrailerLink>() : nullptr;
    return link && link->hitched;
}

void CheckPoint::respawnTruck() {
    if (currentHighestCheckPoint < 1) return;
    // A number past the list (set by a scene binding) or a checkpoint gone: nowhere to go, so
    // the truck is left alone rather than frozen in place.
    if (static_cast<std::size_t>(currentHighestCheckPoint) > checkPoints.size()) return;
    // Numbers start at 1 and the list at 0: checkpoint 3 is entry 2. The guards above keep this
    // index within the list.
    Object* target = checkPoints[static_cast<std::size_t>(currentHighestCheckPoint - 1)].get();
    if (!target) return;

    Object* trailerObject = trailer.get();
    // Yaw at the coupling is locked for the move; unKinematisizeThaTruck sets it back to Limited.
    if (trailerHitched()) setTurnMotion(*trailerObject, AngularMotion::Locked);

    VehicleController* truck = playerTruck(world());
    if (truck) {
        RigidBody* body = truck->body();
        // While kinematic, the body is not moved by forces or collisions, so the truck stays where
        // it is put until the sequence clears this.
        if (body) body->isKinematic = true;
        if (body) {
            body->setVelocity(Vec3(0));
            body->setAngularVelocity(Vec3(0));
        }
        truck->setSpeedKmh(0);
        if (body) body->sleep();
    }

    if (trailerHitched()) stop(trailerObject->getComponent<RigidBody>());

    const Vec3 position = target->transform().position();
    const Quat rotation = target->transform().rotation();
    if (truck) {
        truck->transform().setPosition(position);
        truck->transform().setRotation(rotation);
    }

    // Switching the link off uncouples the trailer, so whether this respawn did it is kept for
    // coupling it again when physics takes over. The trailer comes along: turned to the
    // checkpoint's heading and standing in line behind the truck, its coupling at the hitch.
    bool linkSwitchedOff = false;
    if (trailerHitched()) {
        TrailerLink* link = trailerObject->getComponent<TrailerLink>();
        link->setEnabled(false);
        linkSwitchedOff = true;
        // The truck already stands at the checkpoint here, which lineUpBehind needs in order to
        // place the trailer behind its new position.
        trailerObject->transform().setRotation(rotation);
        if (truck) link->lineUpBehind(*truck);
        stop(trailerObject->getComponent<RigidBody>());
    }

    // This sequence is what ends the freeze, so no return may come between making the body
    // kinematic and this line.
    startSequence(unKinematisizeThaTruck(linkSwitchedOff));
}

Sequence CheckPoint::unKinematisizeThaTruck(bool linkSwitchedOff) {
    co_await waitSeconds(kPhysicsBackAfter);
    // Looked up afresh, since the player vehicle may have changed or gone during the wait.
    if (VehicleController* truck = playerTruck(world()))
        if (RigidBody* body = truck->body()) body->isKinematic = false;
    Object* trailerObject = trailer.get();
    if (!trailerObject) co_return;
    TrailerLink* link = trailerObject->getComponent<TrailerLink>();
    // A trailer that was not coupled when the respawn began, and has not been coupled since, is
    // left uncoupled.
    if (link && (linkSwitchedOff || link->hitched)) {
        link->setEnabled(true);
        VehicleController* truck = playerTruck(world());
        // Enabling the link may already have coupled it, so hitchTo is called only if it is still
        // apart.
        if (linkSwitchedOff && truck && !link->isHitched()) link->hitchTo(*truck);
        setTurnMotion(*trailerObject, AngularMotion::Limited);
    }
}

// ---- a checkpoint ------------------------------------------------------------------------------

void cPoints::onFirstFrame() { parentScript = object().getComponentInParent<CheckPoint>(); }

void cPoints::onTriggerEnter(Object& other) {
    if (!isPlayerTruckOrTrailer(other)) return;  // the walking driver passes nothing
    CheckPoint* set = parentScript.get();
    if (set) {
        for (std::size_t i = 0; i < set->checkPoints.size(); ++i) {
            if (set->checkPoints[i].get() != &object()) continue;
            // The third entry has i = 2 and gets number 3. A checkpoint missing from the list
            // keeps the number it had.
            cpNumber = static_cast<std::int32_t>(i + 1);
            log().info("Z my value should be " + std::to_string(cpNumber));
        }
    }
    // With its box off, this checkpoint is not triggered again by the trailer following the truck.
    if (auto* box = object().getComponent<BoxCollider>()) box->enabled = false;
    if (auto* audio = object().getComponent<AudioSource>()) audio->play();
    // The sequence waits a second before hiding child 0, so starting it before the confetti is
    // shown does no harm.
    startSequence(disableConfettiVFX());
    setChildActive(1, false);
    setChildActive(0, true);
    // Progress only rises here: passing checkpoint 2 after 4 leaves 4.
    if (set && set->currentHighestCheckPoint < cpNumber) set->currentHighestCheckPoint = cpNumber;
}

// An index past the last child is ignored, so a checkpoint may lack the confetti or the marker.
void cPoints::setChildActive(std::size_t index, bool active) {
    if (index < transform().childCount()) transform().child(index).object().setActive(active);
}

Sequence cPoints::disableConfettiVFX() {
    co_await waitSeconds(kConfettiFor);
    setChildActive(0, false);
}

// ---- the respawn button ------------------------------------------------------------------------

void respawnBtn::onFirstFrame() {
    respawnButton = object().getComponent<Button>();
    if (Button* button = respawnButton.get())
        button->addListener([self = Handle<respawnBtn>(this)] {
            if (respawnBtn* b = self.get()) b->respawnTruck();
        });
}

void respawnBtn::respawnTruck() {
    Object* set = world().findWithTag("checkpointP");
    if (!set || !set->activeInHierarchy()) return;
    if (CheckPoint* checkpoints = set->getComponent<CheckPoint>()) checkpoints->respawnTruck();
}

}  // namespace haulage::game
