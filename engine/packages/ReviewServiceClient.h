#pragma once

#include "engine/packages/ReviewServiceOperation.h"

#include <memory>

namespace engine {

/// A client of the review service, as the game makes one for each prompt: its operations go to the
/// current World's service.
class ReviewServiceClient {
  public:
    /// Asks for review information (see ReviewService::requestReviewFlow).
    std::shared_ptr<ReviewServiceOperation> requestReviewFlow();
    /// Launches the rating dialog with `info` (see ReviewService::launchReviewFlow).
    std::shared_ptr<ReviewServiceOperation> launchReviewFlow(const ReviewInfo& info);
    /// Operations this client has started.
    int operationsStarted() const { return operations_; }

  private:
    int operations_ = 0;
};

} // namespace engine
