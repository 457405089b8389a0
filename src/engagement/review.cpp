#include "engagement/review.h"

#include <memory>

#include "ads/admob_ads_manager.h"
#include "platform/runtime/runtime.h"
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

/// The wait for a call to complete. Sequences keep it as a named local and await that: GCC 12
/// destroys a temporary awaited in a co_await expression twice, and a temporary wait would
/// release the shared result once too often (freeing it while the sequence still reads it).
detail::WaitAwaiter untilDone(const std::shared_ptr<ReviewCall>& call) {
    return waitUntil([call] { return call->done; });
}

}  // namespace

// ---- InAppReviewer ----------------------------------------------------------------------------

void InAppReviewer::onFirstFrame() { startSequence(requestAndLaunch()); }

Sequence InAppReviewer::requestAndLaunch() {
    _reviewManager = &runtime().services().review();

    auto request = requestFlow(*_reviewManager);
    auto requested = untilDone(request);
    co_await requested;
    if (!request->ticket) {
        log().warning("Review request failed: " + toString(request->error));
        co_return;
    }

    _playReviewInfo = request->ticket;
    auto launch = launchFlow(*_reviewManager, *_playReviewInfo);
    auto launched = untilDone(launch);
    co_await launched;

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
    auto requested = untilDone(request);
    co_await requested;
    if (!request->ticket) {
        log().error("Failed to request review flow: " + toString(request->error));
        co_return;
    }

    auto launch = launchFlow(*_reviewManager, *request->ticket);
    auto launched = untilDone(launch);
    co_await launched;
    if (launch->error != ReviewError::None) log().error("Failed to launch review flow: " + toString(launch->error));
    else log().info("Review flow launched successfully");
}

Sequence ReviewHandler::review() {
    co_await waitSeconds(1);

    auto request = requestFlow(*_reviewManager);
    auto requested = untilDone(request);
    co_await requested;
    if (!request->ticket) co_return;

    _playReviewInfo = request->ticket;
    auto launch = launchFlow(*_reviewManager, *_playReviewInfo);
    auto launched = untilDone(launch);
    co_await launched;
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
