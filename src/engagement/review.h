#pragma once
// The in-app review prompt, through the store's review flow: request a ticket, then launch
// the flow with it; the store decides whether the player sees the prompt. Nothing is stored,
// so the prompt is asked for every time such an object first runs.
//
//   InAppReviewer  one request and launch on its first frame; failures are warnings
//   ReviewHandler  on its first frame a request at once and another one second later, each
//                  launching on its own; carries the rate-us panel's rating buttons

#include <optional>
#include <string>

#include "platform/core/class_info.h"
#include "platform/services/review.h"

namespace haulage::game {

class InAppReviewer : public Behaviour {
    HAULAGE_CLASS(InAppReviewer)
public:
    static void describe(Describe<InAppReviewer>&) {}

    void onFirstFrame() override;

private:
    Sequence requestAndLaunch();

    ReviewFlow* _reviewManager = nullptr;
    std::optional<ReviewTicket> _playReviewInfo;
};

class ReviewHandler : public Behaviour {
    HAULAGE_CLASS(ReviewHandler)
public:
    std::string storePage;  ///< the game's store page, opened by five stars

    static void describe(Describe<ReviewHandler>& d) {
        d.HL_FIELD(storePage).HL_OP(RequestReview).HL_OP(OnRateFive).HL_OP(OnRateFour);
    }

    void onFirstFrame() override;

    /// Starts the request sequence and, beside it, the delayed one (review()).
    void RequestReview();
    /// Five stars: the store page in the browser.
    void OnRateFive();
    /// Four stars: an app-open ad.
    void OnRateFour();
    /// The delayed sequence: one second of game time, then a request and a launch, silently.
    Sequence review();

private:
    Sequence requestReviewFlow();

    ReviewFlow* _reviewManager = nullptr;
    std::optional<ReviewTicket> _playReviewInfo;
};

}  // namespace haulage::game
