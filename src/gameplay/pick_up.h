#pragma once
// Box carrying on foot: each box offers the pick-up button when the character's hands are near
// it and the drop button near a drop-off marker, is lifted into the hands and put down on its
// next marker. A first-time hint (two tutorial hands) shows until the first box is dropped.

#include <cstdint>
#include <vector>

#include "platform/core/class_info.h"
#include "platform/media/animator.h"
#include "platform/ui/button.h"

namespace haulage::game {

/// On each box.
class PickUp : public Behaviour {
    HAULAGE_CLASS(PickUp)
public:
    /// The box's own object, taken on the first frame.
    Handle<Object> boxTransform;
    /// The carrying character's animator.
    Handle<Animator> animator;
    /// The box is in the character's hands.
    bool isCarrying = false;
    /// The carry point at the character's hands.
    Handle<Object> pickUpPoint;
    /// The level's shared buttons.
    Handle<Button> pickupButton;
    Handle<Button> dropButton;
    /// The drop-off markers this box may go to, in order.
    std::vector<Handle<Object>> dropPositions;
    /// The next marker to use.
    std::int32_t currentPositionIndex = 0;
    /// Distances at which the drop and pick-up buttons are offered.
    float dropButtonThreshold = 2.5f;
    float pickUpButtonThreshold = 2.5f;
    /// Direction hints: to the box (hidden once lifted) and to the drop-off (shown once lifted).
    Handle<Object> pickUpDir;
    Handle<Object> dropOffDir;
    /// Tutorial hands for the pick-up and the drop button.
    Handle<Object> tutHand1;
    Handle<Object> tutHand2;

    static void describe(Describe<PickUp>& d) {
        d.HL_FIELD(boxTransform).HL_FIELD(animator).HL_FIELD(isCarrying).HL_FIELD(pickUpPoint)
            .HL_FIELD(pickupButton).HL_FIELD(dropButton).HL_FIELD(dropPositions).HL_FIELD(currentPositionIndex)
            .HL_FIELD(dropButtonThreshold).HL_FIELD(pickUpButtonThreshold).HL_FIELD(pickUpDir)
            .HL_FIELD(dropOffDir).HL_FIELD(tutHand1).HL_FIELD(tutHand2)
            .HL_OP(PickupBox).HL_OP(DropBox).HL_OP(disableSelf);
    }

    /// Lifts this box when the carry point is within 3 units of it.
    void PickupBox();
    /// Puts this box on its next drop-off marker and retires it.
    void DropBox();
    void disableSelf() { setEnabled(false); }

    void onFirstFrame() override;
    void everyFrame() override;

private:
    Object& box();
    std::int32_t handTutorial() const;
    void tutorialDone();
    std::size_t nextIndex(std::size_t index) const;
};

}  // namespace haulage::game
