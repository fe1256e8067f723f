#pragma once

#include "engine/core/Handle.h"

namespace engine {

class GameObject;
class ReviewService;
class World;

/// Draws the review service's rating dialog over the game as UI objects on a top-most canvas
/// ("ReviewServiceCanvas", made on first need, surviving scene loads): "ReviewDialog" with five star
/// buttons "ReviewStar1" … "ReviewStar5", "ReviewSubmit" (usable once a star is picked) and
/// "ReviewNotNow".
class ReviewServiceViews {
  public:
    static constexpr int kSortingOrder = 32100; ///< above the ads

    explicit ReviewServiceViews(World& world) : world_(world) {}
    /// Brings the dialog's view in line with the service; called once a frame.
    void sync(ReviewService& service);

  private:
    GameObject* ensureDialog(ReviewService& service);

    World& world_;
    Handle<GameObject> canvas_;
    Handle<GameObject> dialog_;
};

} // namespace engine
