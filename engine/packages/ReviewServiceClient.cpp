/*
 * Counts each call before passing it on, so operations that later fail are included; the service
 * is looked up per call, not stored.
 */
#include "engine/packages/ReviewServiceClient.h"

#include "engine/packages/ReviewService.h"

namespace engine {

std::shared_ptr<ReviewServiceOperation> ReviewServiceClient::requestReviewFlow() {
    ++operations_;
    return ReviewService::get().requestReviewFlow();
}

std::shared_ptr<ReviewServiceOperation> ReviewServiceClient::launchReviewFlow(const ReviewInfo& info) {
    ++operations_;
    return ReviewService::get().launchReviewFlow(info);
}

} // namespace engine
