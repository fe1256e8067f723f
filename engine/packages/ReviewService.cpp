/*
 * Plays the part of a store review service with a queue of delayed callbacks. A request's callback
 * issues a one-time id; a launch's callback spends that id and may open the dialog, whose
 * operation then stays unfinished until closeDialog posts its completion. afterRoutines drives all
 * of this: it advances the clock, runs what is due, then syncs the views, so without it no
 * operation completes.
 */
#include "engine/packages/ReviewService.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/packages/ReviewServiceViews.h"
#include "engine/scene/SceneFile.h"

#include <algorithm>

namespace engine {
namespace {

std::optional<ReviewServiceSettings>& settingsOverride() {
    static std::optional<ReviewServiceSettings> value;
    return value;
}

} // namespace

ReviewService::ReviewService(World& world)
    : world_(world), settings_(loadSettings()), views_(std::make_unique<ReviewServiceViews>(world)) {}

// Defined here because the header only forward-declares ReviewServiceViews, and unique_ptr needs
// the full type to delete it.
ReviewService::~ReviewService() = default;

ReviewService& ReviewService::get() {
    return World::current().system<ReviewService>();
}

void ReviewService::setSettingsOverride(std::optional<ReviewServiceSettings> settings) {
    settingsOverride() = std::move(settings);
}

ReviewServiceSettings ReviewService::loadSettings() {
    if (settingsOverride()) return *settingsOverride();
    const auto file = Assets::resolve("ads/review.json");
    std::error_code ec;
    if (!file || !std::filesystem::is_regular_file(*file, ec)) {
        Log::warning("Review service: no settings file ads/review.json; using the defaults");
        return {};
    }
    std::vector<std::string> errors;
    ReviewServiceSettings settings = ReviewServiceSettings::readFile(*file, errors);
    for (const auto& e : errors)
        Log::error("Review service: " + e);
    return settings;
}

void ReviewService::post(double delay, std::function<void()> callback) {
    pending_.push_back({now_ + std::max(0.0, delay), ++lastOrder_, std::move(callback)});
}

std::shared_ptr<ReviewServiceOperation> ReviewService::requestReviewFlow() {
    auto op = std::make_shared<ReviewServiceOperation>();
    // Copied now, so a later setSettings can't change the outcome of a request already under way.
    const ReviewErrorCode error = settings_.requestError;
    post(settings_.requestLatency, [this, op, error] {
        if (error != ReviewErrorCode::NoError) {
            op->complete(error);
            return;
        }
        const uint64_t id = ++lastInfo_;
        unusedInfos_.insert(id);
        op->complete(ReviewErrorCode::NoError, ReviewInfo{id});
    });
    return op;
}

std::shared_ptr<ReviewServiceOperation> ReviewService::launchReviewFlow(const ReviewInfo& info) {
    auto op = std::make_shared<ReviewServiceOperation>();
    const ReviewErrorCode error = settings_.launchError;
    post(settings_.launchLatency, [this, op, error, info] {
        // Nothing is erased for an id never issued, already spent, or 0, since ids start at 1. The
        // id is spent even when the launch then errors or shows no dialog.
        if (unusedInfos_.erase(info.id) == 0) {
            op->complete(ReviewErrorCode::InvalidRequest);
            return;
        }
        if (error != ReviewErrorCode::NoError) {
            op->complete(error);
            return;
        }
        // The service decides: one dialog at a time, and none at all when the settings say so.
        if (!settings_.showDialog || dialog_) {
            op->complete(ReviewErrorCode::NoError);
            return;
        }
        dialog_ = Dialog{op, 0};
        ++dialogsShown_;
    });
    return op;
}

void ReviewService::pickStars(int stars) {
    if (dialog_ && stars >= 1 && stars <= 5) dialog_->stars = stars;
}

void ReviewService::closeDialog() {
    if (!dialog_) return;
    // Copied out first, because the reset destroys the dialog that holds it.
    auto launch = dialog_->launch;
    dialog_.reset();
    // Even with no delay, this completes when the queue next runs, never inside the call.
    post(0.0, [launch] { launch->complete(ReviewErrorCode::NoError); });
}

void ReviewService::afterRoutines(float) {
    const uint64_t postedBefore = lastOrder_;
    // Unscaled time, so latencies ignore the game's time scale.
    now_ += Time::unscaledDeltaTime();
    std::vector<Pending> due, later;
    for (auto& p : pending_)
        (p.order <= postedBefore && p.due <= now_ ? due : later).push_back(std::move(p));
    // Put back before the callbacks run, so one that posts again adds to the new queue and waits
    // for a later frame.
    pending_ = std::move(later);
    // Callbacks due at the same time run in posting order, which std::sort would not keep by
    // itself.
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (auto& p : due)
        p.callback();
    views_->sync(*this);
}

} // namespace engine
