/*
 * Lets a character lift a box and set it down on a list of markers that are used in turn.
 * everyFrame measures distances and offers the buttons, whose listeners call PickupBox and
 * DropBox. Those two test the state again themselves and flip isCarrying. Dropping switches the
 * used marker off, advances currentPositionIndex and disables the behaviour, so it must be enabled
 * again before it can offer another lift.
 */
#include "gameplay/pick_up.h"

#include <string>

#include "platform/core/log.h"
#include "platform/runtime/runtime.h"
#include "state/stored_keys.h"

namespace haulage::game {

HAULAGE_REGISTER(PickUp);

namespace {

/// How far the carry point may be from the box for a press to lift it (not the offer distance).
constexpr float kLiftReach = 3.0f;

void setShown(const Handle<Button>& b, bool shown) {
    if (Button* button = b.get()) button->object().setActive(shown);
}

std::string flag(bool value) { return value ? "True" : "False"; }

}  // namespace

Object& PickUp::box() {
    // Falls back to this object until boxTransform is set, so callers get a valid reference even
    // before the first frame.
    Object* own = boxTransform.get();
    return own ? *own : object();
}

std::int32_t PickUp::handTutorial() const {
    SettingsStore* store = runtime().store();
    // Without a settings store the tutorial counts as not done, and the hints are shown.
    return store ? Stored(*store).get(key::handTutorial) : 0;
}

void PickUp::tutorialDone() {
    if (SettingsStore* store = runtime().store()) Stored(*store).set(key::handTutorial, 1);
}

// The list must not be empty, since the remainder by zero is undefined; DropBox checks this first.
// With three markers, 2 wraps to 0.
std::size_t PickUp::nextIndex(std::size_t index) const { return (index + 1) % dropPositions.size(); }

void PickUp::onFirstFrame() {
    boxTransform = object();
    // The listeners hold a handle instead of a bare pointer, so a press after this box is gone
    // does nothing. Because the buttons are shared, one press reaches the listeners of several
    // boxes, and the checks in PickupBox and DropBox decide which box responds.
    const Handle<PickUp> self(this);
    if (Button* b = pickupButton.get())
        b->addListener([self] {
            if (PickUp* p = self.get()) p->PickupBox();
        });
    if (Button* b = dropButton.get())
        b->addListener([self] {
            if (PickUp* p = self.get()) p->DropBox();
        });
    setShown(dropButton, false);
    setShown(pickupButton, false);
}

void PickUp::everyFrame() {
    const Vec3 at = box().transform().position();
    for (const Handle<Object>& marker : dropPositions) {
        const Object* m = marker.get();
        if (!m || glm::distance(m->transform().position(), at) > dropButtonThreshold) continue;
        if (handTutorial() == 0) setActive(tutHand2, true);
        log().info("Pos Check");
        setShown(dropButton, true);
        // One marker in range is enough; the button does not say which marker will be used, as
        // DropBox goes by currentPositionIndex.
        break;
    }
    const Object* hands = pickUpPoint.get();
    if (!isCarrying && hands && glm::distance(hands->transform().position(), at) <= pickUpButtonThreshold) {
        if (handTutorial() == 0) setActive(tutHand1, true);
        setShown(pickupButton, true);
    }
}

void PickUp::PickupBox() {
    log().info("isCarrying: " + flag(isCarrying));
    Object* hands = pickUpPoint.get();
    if (isCarrying || !hands) return;
    Transform& boxPose = box().transform();
    // With the default offer distance of 2.5, hands that have drifted to 2.9 by the time of the
    // press still lift the box, but at 3.1 the press is ignored.
    if (glm::distance(hands->transform().position(), boxPose.position()) > kLiftReach) return;
    setShown(pickupButton, false);
    log().info("isCarrying2: " + flag(isCarrying));
    isCarrying = true;
    setActive(pickUpDir, false);
    setActive(dropOffDir, true);
    if (Animator* a = animator.get()) a->setBool("IsLifting", true);
    // Parent first, then zero the local pose: the zeros are relative to the hands, so the box
    // lands exactly on the carry point and follows it.
    boxPose.setParent(&hands->transform());
    boxPose.setLocalPosition(Vec3(0));
    boxPose.setLocalRotation(kIdentityRotation);
}

void PickUp::DropBox() {
    log().info("isCarrying: " + flag(isCarrying));
    if (!isCarrying || dropPositions.empty()) return;
    Transform& boxPose = box().transform();
    // Detached before it is placed, or the box would go on following the hands.
    boxPose.setParent(nullptr, true);
    // An index out of the list (the list was changed by the scene) counts from its start.
    std::size_t index = currentPositionIndex >= 0 ? static_cast<std::size_t>(currentPositionIndex) : 0;
    // With three markers a stored 5 becomes 2, and a negative value has already become 0.
    index %= dropPositions.size();
    const Object* current = dropPositions[index].get();
    const bool currentFree = current && current->activeSelf();

    isCarrying = false;
    if (Animator* a = animator.get()) a->setBool("IsLifting", false);
    setShown(dropButton, false);

    // An active marker is still free. If marker 1 of three is free, the box goes there and 2 is
    // next; if it is off or missing, the box goes to 2 and the index wraps to 0.
    if (currentFree) {
        boxPose.setPosition(current->transform().position());
        setActive(dropPositions[index], false);
        index = nextIndex(index);
        tutorialDone();
    } else {
        tutorialDone();
        index = nextIndex(index);
        if (const Object* next = dropPositions[index].get()) boxPose.setPosition(next->transform().position());
        setActive(dropPositions[index], false);
        index = nextIndex(index);
    }
    currentPositionIndex = static_cast<std::int32_t>(index);
    setEnabled(false);
}

}  // namespace haulage::game
