#pragma once
// The store's in-app review flow: request a ticket, then launch the flow with it. Both
// complete at a later frame boundary; whether the prompt reaches the player is the store's
// decision, not the caller's.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace haulage {

/// A ticket for one launch of the review flow.
struct ReviewTicket {
    std::uint64_t id = 0;
};

/// The flow's error codes; a code the flow does not name reads as "Code N".
enum class ReviewError : int { None = 0, Unknown = 1, StoreNotFound = 2, InvalidRequest = 3, InternalError = 4 };
std::string toString(ReviewError error);

class ReviewFlow {
public:
    virtual ~ReviewFlow() = default;
    /// `done` receives a ticket, or no ticket and the error.
    virtual void requestReviewFlow(std::function<void(std::optional<ReviewTicket>, ReviewError)> done) = 0;
    /// Launches the flow with a ticket from requestReviewFlow, good for one launch.
    virtual void launchReviewFlow(const ReviewTicket& ticket, std::function<void(ReviewError)> done) = 0;
};

}  // namespace haulage
