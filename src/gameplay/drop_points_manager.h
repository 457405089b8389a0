#pragma once
// Wins a Cargo level once every drop-off marker has been switched off by a box drop.

#include <vector>

#include "platform/core/class_info.h"

namespace haulage::game {

class DropPointsManager : public Behaviour {
    HAULAGE_CLASS(DropPointsManager)
public:
    std::vector<Handle<Object>> dropPositions;  ///< the drop-off markers
    bool allIactive = true;                     ///< no marker was active in the last walk

    static void describe(Describe<DropPointsManager>& d) { d.HL_FIELD(dropPositions).HL_FIELD(allIactive); }

    void everyFrame() override;
};

}  // namespace haulage::game
