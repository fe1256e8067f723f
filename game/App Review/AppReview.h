#pragma once

#include "engine/core/Routine.h"
#include "engine/packages/ReviewServiceClient.h"
#include "game/Shared/Singletonee.h"

#include <memory>
#include <string>

/// Asks the store's review service to show its rating dialog over the game. Lives for the whole run
/// like the ad manager. Failures are only logged ("Kit >> " + the error code's name); a prompt that
/// goes through logs nothing, and the game never learns whether the player rated.
class AppReview : public Singletonee<AppReview> {
  public:
    /// Bound to a button: makes a new review-service client and starts RequestAppReview with it.
    /// Two quick presses run two independent prompts, each with its own client.
    void DisplayAppReview();
    /// Writes "Kit >> " + `log` to the debug log.
    void Log(const std::string& log);
    /// The client of the latest prompt (nullptr before the first).
    const std::shared_ptr<engine::ReviewServiceClient>& reviewManager() const { return _reviewManager; }

    void visitFields(engine::FieldVisitor& v) override;

  private:
    engine::Routine RequestAppReview();

    std::shared_ptr<engine::ReviewServiceClient> _reviewManager;
};
