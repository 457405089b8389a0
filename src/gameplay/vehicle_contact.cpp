/*
 * Decides whether a touched object belongs to the truck the player controls, or to a trailer
 * linked to it.
 */
#include "gameplay/vehicle_contact.h"

#include "platform/vehicle/trailer_link.h"
#include "platform/vehicle/vehicle_controller.h"

namespace haulage::game {

bool isPlayerTruckOrTrailer(const Object& other) {
    // A controller found here settles the answer, so the trailer link is not consulted.
    if (const VehicleController* truck = other.getComponentInParent<VehicleController>())
        return truck->playerControlled;
    if (const TrailerLink* link = other.getComponentInParent<TrailerLink>()) {
        const VehicleController* truck = link->truck();
        // A trailer whose link has no truck does not count.
        return truck && truck->playerControlled;
    }
    return false;
}

}  // namespace haulage::game
