#pragma once
// How a runtime gets the services behind the game: whoever builds the runtime hands in a
// factory (the app, the console's session and the tests hand in the simulated one; a build on
// a real device would hand in its own).

#include <memory>

namespace haulage {

class RuntimeCore;
class Services;

using ServicesFactory = std::unique_ptr<Services> (*)(RuntimeCore&);

/// The simulated services, over a simulated outside world of their own (a session points
/// them at its shared one with Runtime::useSimulation).
std::unique_ptr<Services> simulatedServices(RuntimeCore& core);

}  // namespace haulage
