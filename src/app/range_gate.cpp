// A trigger gate for the driving range of the vehicle scenarios (tests/scenario_assets): it
// reports what passes through it, so a script can tell that a truck really drove there.

#include "platform/core/class_info.h"
#include "platform/runtime/runtime.h"

namespace haulage::range {

class Gate : public Behaviour {
    HAULAGE_CLASS(Gate)
public:
    static void describe(Describe<Gate>&) {}
    void onTriggerEnter(Object& other) override { log().infof("Range: {} entered the gate", other.name()); }
    void onTriggerLeave(Object& other) override { log().infof("Range: {} left the gate", other.name()); }
};
HAULAGE_REGISTER(Gate);

}  // namespace haulage::range
