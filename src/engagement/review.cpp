#include "engagement/review.h"

#include <memory>

#include "ads/admob_ads_manager.h"
#include "platform/core/runtime.h"
#include "platform/services/services.h"

namespace haulage::game {

namespace {

/// One call to the review flow, awaited across frames: `done` is set when it completes.
struct ReviewCall {
    bool done = false;
    std::optional<ReviewTicket> ticket;
    ReviewError error = ReviewError::None;
};

std::shared_ptr<ReviewCall> requestFlow(ReviewFlow& flow) {
    auto call = std::make_shared<ReviewCall>();
    flow.requestReviewFlow([call](std::optional<ReviewTicket> ticket, ReviewError error) {
        call->ticket = ticket;
        call->error = error;
        call->done = true;
    });
    return call;
}

std::shared_ptr<ReviewCall> launchFlow(ReviewFlow& flow, const ReviewTicket& ticket) {
    auto call = std::make_shared<ReviewCall>();
    flow.launchReviewFlow(ticket, [call](ReviewError error) {
        call->error = error;
        call->done = true;
    });
    return call;
}

/// The wait for a call's completion. It refers to the call, which the waiting sequence keeps
/// alive; it holds no shared pointer of its own: with GCC 12, a shared pointer captured by the
/// condition of a co_await was released early, and the call was freed while still awaited
/// (found by the address sanitizer).
std::function<bool()> finished(const ReviewCall& call) {
    return [&call] { return call.done; };
}

}  // namespace

// ---- InAppReviewer ----------------------------------------------------------------------------

void InAppReviewer::onFirstFrame() { startSequence(requestAndLaunch()); }

Sequence InAppReviewer::requestAndLaunch() {
    _reviewManager = &runtime().services().review();

    auto request = requestFlow(*_reviewManager);
    co_await waitUntil(finished(*request));
    if (!request->ticket) {
        log().warning("Review request failed: " + toString(request->error));
        co_return;
    }

    _playReviewInfo = request->ticket;
    auto launch = launchFlow(*_reviewManager, *_playReviewInfo);
    co_await waitUntil(finished(*launch));

    _playReviewInfo.reset();
    if (launch->error != ReviewError::None) log().warning("Review launch failed: " + toString(launch->error));
    else log().info("In-App Review flow completed.");
}

// ---- ReviewHandler ------------------------------------------------------------------------------

void ReviewHandler::onFirstFrame() {
    _reviewManager = &runtime().services().review();
    RequestReview();
}

void ReviewHandler::RequestReview() {
    if (!_reviewManager) _reviewManager = &runtime().services().review();  // a button pressed before the first frame
    startSequence(requestReviewFlow());
    startSequence(review());
}

Sequence ReviewHandler::requestReviewFlow() {
    auto request = requestFlow(*_reviewManager);
    co_await waitUntil(finished(*request));
    if (!request->ticket) {
        log().error("Failed to request review flow: " + toString(request->error));
        co_return;
    }

    // A copy in the sequence's own frame, so the launch never reads the request's result.
    const ReviewTicket ticket = *request->ticket;
    auto launch = launchFlow(*_reviewManager, ticket);
    co_await waitUntil(finished(*launch));
    if (launch->error != ReviewError::None) log().error("Failed to launch review flow: " + toString(launch->error));
    else log().info("Review flow launched successfully");
}

Sequence ReviewHandler::review() {
    co_await waitSeconds(1);

    auto request = requestFlow(*_reviewManager);
    co_await waitUntil(finished(*request));
    if (!request->ticket) co_return;

    _playReviewInfo = request->ticket;
    auto launch = launchFlow(*_reviewManager, *_playReviewInfo);
    co_await waitUntil(finished(*launch));
    _playReviewInfo.reset();
}

void ReviewHandler::OnRateFive() { runtime().services().browser().open(storePage); }

void ReviewHandler::OnRateFour() {
    if (AdmobAdsManager* manager = ads()) manager->ShowAppOpenAd();
    else log().warning("No app-open ad: there is no ad manager in this run");
}

HAULAGE_REGISTER(InAppReviewer);
HAULAGE_REGISTER(ReviewHandler);

}  // namespace haulage::game
