// The simulated store review flow and the random source of game code.
//
// A request hands out a ticket good for one launch; both complete reviewLatency real seconds
// later, or with the configured error while ReviewRequest or ReviewLaunch is failing.

#include <random>

#include <fmt/format.h>

#include "platform/services/services_internal.h"

namespace haulage {

std::string toString(ReviewError error) {
    switch (error) {
        case ReviewError::None: return "None";
        case ReviewError::Unknown: return "Unknown";
        case ReviewError::StoreNotFound: return "StoreNotFound";
        case ReviewError::InvalidRequest: return "InvalidRequest";
        case ReviewError::InternalError: return "InternalError";
    }
    return fmt::format("Code {}", static_cast<int>(error));
}

namespace services_detail {

void SimulatedReview::requestReviewFlow(std::function<void(std::optional<ReviewTicket>, ReviewError)> done) {
    Simulation& sim = *core_->sim;
    ++sim.reviewRequests;
    const std::optional<int> failing = sim.failure(Simulation::Service::ReviewRequest);
    core_->after(sim.reviewLatency, [this, failing, done = std::move(done)] {
        if (failing) {
            if (done) done(std::nullopt, static_cast<ReviewError>(*failing));
            return;
        }
        const ReviewTicket ticket{nextTicket_++};
        unusedTickets_.insert(ticket.id);
        if (done) done(ticket, ReviewError::None);
    });
}

void SimulatedReview::launchReviewFlow(const ReviewTicket& ticket, std::function<void(ReviewError)> done) {
    Simulation& sim = *core_->sim;
    ReviewError error = ReviewError::None;
    if (auto failing = sim.failure(Simulation::Service::ReviewLaunch)) error = static_cast<ReviewError>(*failing);
    else if (unusedTickets_.erase(ticket.id) == 0) error = ReviewError::InvalidRequest;  // never issued, or used
    if (error == ReviewError::None) ++sim.reviewLaunches;
    core_->after(sim.reviewLatency, [error, done = std::move(done)] {
        if (done) done(error);
    });
}

int SimulatedRandom::index(int count) {
    if (count <= 1) return 0;
    return std::uniform_int_distribution<int>(0, count - 1)(core_->sim->randomEngine());
}

}  // namespace services_detail
}  // namespace haulage
