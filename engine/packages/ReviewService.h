#pragma once

#include "engine/core/WorldSystem.h"
#include "engine/packages/ReviewServiceOperation.h"
#include "engine/packages/ReviewServiceSettings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {

class ReviewServiceViews;
class World;

/// The store's in-app review service, local to this machine: hands out review information, then
/// launches a small rating dialog over the game with it. Both complete later, on the main thread
/// (step 5 of a later frame, never inside the call). The service alone decides whether the dialog
/// shows; the game never learns whether the player rated. Outcomes and delays come from
/// assets/ads/review.json. One service per World (World::system<ReviewService>()).
class ReviewService : public WorldSystem {
  public:
    explicit ReviewService(World& world);
    ~ReviewService() override;
    ReviewService(const ReviewService&) = delete;
    ReviewService& operator=(const ReviewService&) = delete;

    /// The service of the current World (made on first use).
    static ReviewService& get();

    /// Asks for review information; done after the request latency, with the information or an error.
    std::shared_ptr<ReviewServiceOperation> requestReviewFlow();
    /// Shows the rating dialog with `info` (each information launches once); done when the dialog
    /// closes, at once when the service decides not to show it (one is already up, or the settings
    /// say so), or with an error.
    std::shared_ptr<ReviewServiceOperation> launchReviewFlow(const ReviewInfo& info);

    /// The rating dialog is on screen.
    bool isDialogOnShow() const { return dialog_.has_value(); }
    /// Stars picked in the dialog on show (0 before a pick).
    int dialogStars() const { return dialog_ ? dialog_->stars : 0; }
    /// The player picks 1..5 stars (other values are ignored).
    void pickStars(int stars);
    /// The player submits or dismisses the dialog; its launch completes without telling which.
    void closeDialog();
    /// How many dialogs this service has shown.
    int dialogsShown() const { return dialogsShown_; }

    const ReviewServiceSettings& settings() const { return settings_; }
    void setSettings(ReviewServiceSettings settings) { settings_ = std::move(settings); }
    /// Settings every new service uses instead of its file (tests); nullopt: read the file.
    static void setSettingsOverride(std::optional<ReviewServiceSettings> settings);

    void afterRoutines(float dt) override;

  private:
    struct Pending {
        double due;
        uint64_t order;
        std::function<void()> callback;
    };
    struct Dialog {
        std::shared_ptr<ReviewServiceOperation> launch;
        int stars = 0;
    };
    void post(double delay, std::function<void()> callback);
    static ReviewServiceSettings loadSettings();

    World& world_;
    ReviewServiceSettings settings_;
    std::vector<Pending> pending_;
    std::set<uint64_t> unusedInfos_;
    std::optional<Dialog> dialog_;
    std::unique_ptr<ReviewServiceViews> views_;
    double now_ = 0.0;
    uint64_t lastOrder_ = 0;
    uint64_t lastInfo_ = 0;
    int dialogsShown_ = 0;
};

} // namespace engine
