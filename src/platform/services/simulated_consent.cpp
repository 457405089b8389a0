// The simulated consent service and the mediation adapters' consent calls.
//
// The consent the user gives in a form is kept in the simulation, as the real service keeps
// it on the device: it survives a relaunch, and only reset() forgets it.

#include <fmt/format.h>

#include "platform/services/services_internal.h"

namespace haulage::services_detail {

void SimulatedConsent::requestInfoUpdate(const ConsentRequestParameters& /*params*/,
                                         std::function<void(std::optional<ConsentError>)> done) {
    Simulation& sim = *core_->sim;
    ++sim.consentInfoRequests;
    std::optional<ConsentError> error;
    if (auto code = sim.failure(Simulation::Service::ConsentInfo)) error = ConsentError{*code, "Consent information could not be updated."};
    core_->after(sim.serviceLatency, [error, done = std::move(done)] {
        if (done) done(error);
    });
}

void SimulatedConsent::loadAndShowFormIfRequired(std::function<void(std::optional<ConsentError>)> done) {
    Simulation& sim = *core_->sim;
    std::optional<ConsentError> error;
    bool showsForm = false;
    if (auto code = sim.failure(Simulation::Service::ConsentForm)) error = ConsentError{*code, "The consent form could not be shown."};
    else showsForm = sim.consentFormRequired && !sim.consentObtained;
    if (showsForm) ++sim.consentFormsShown;
    std::weak_ptr<Core> weakCore = core_;
    core_->after(sim.serviceLatency, [weakCore, error, showsForm, done = std::move(done)] {
        if (auto core = weakCore.lock(); core && showsForm) core->sim->consentObtained = true;
        if (done) done(error);
    });
}

bool SimulatedConsent::canRequestAds() const { return core_->sim->consentObtained || core_->sim->canRequestAds; }

void SimulatedConsent::reset() { core_->sim->consentObtained = false; }

void SimulatedMediation::setAppLovinConsent(bool consent) { core_->sim->appLovinConsent = consent; }

std::optional<std::string> SimulatedMediation::setTavoraConsent(const std::string& key, bool value) {
    Simulation& sim = *core_->sim;
    if (auto code = sim.failure(Simulation::Service::Tavora)) return fmt::format("the Tavora Ads adapter refused the value (code {})", *code);
    if (key.empty()) return std::string("a consent value needs a name");
    sim.tavoraConsent.emplace_back(key, value);
    return std::nullopt;
}

}  // namespace haulage::services_detail
