#pragma once

#include <cstdint>
#include <string>

namespace engine {

/// How a request to the local review service ended. Names are what the game logs.
enum class ReviewErrorCode { NoError, ServiceUnavailable, StoreNotInstalled, InvalidRequest, InternalError };

/// "NoError", "ServiceUnavailable", "StoreNotInstalled", "InvalidRequest", "InternalError".
inline const char* reviewErrorCodeName(ReviewErrorCode code) {
    switch (code) {
    case ReviewErrorCode::NoError:
        return "NoError";
    case ReviewErrorCode::ServiceUnavailable:
        return "ServiceUnavailable";
    case ReviewErrorCode::StoreNotInstalled:
        return "StoreNotInstalled";
    case ReviewErrorCode::InvalidRequest:
        return "InvalidRequest";
    case ReviewErrorCode::InternalError:
        return "InternalError";
    }
    return "InternalError";
}

/// What a successful request hands over for one launch of the rating dialog.
struct ReviewInfo {
    uint64_t id = 0; ///< 0: none
};

/// An operation of the review service that completes later, on the main thread (a routine waits
/// for isDone()).
class ReviewServiceOperation {
  public:
    bool isDone() const { return done_; }
    /// NoError unless the operation failed; meaningful once done.
    ReviewErrorCode error() const { return error_; }
    /// The review information of a successful request (id 0 otherwise).
    const ReviewInfo& result() const { return info_; }

    /// Ends the operation; done by the service. A second call changes nothing.
    void complete(ReviewErrorCode error, ReviewInfo info = {}) {
        if (done_) return;
        done_ = true;
        error_ = error;
        info_ = info;
    }

  private:
    bool done_ = false;
    ReviewErrorCode error_ = ReviewErrorCode::NoError;
    ReviewInfo info_;
};

} // namespace engine
