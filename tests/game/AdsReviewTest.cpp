/*
 * Runs the in-app review prompt against a simulated review service and checks the dialog and the
 * log. The fixture registers the components, sets the outcome of the request and launch steps, and
 * advances a GameLoop in frames of 1/60 s. Results arrive on later frames, so a test presses
 * first, then runs enough simulated time for both 0.1 s steps. Success leaves no "Kit >> " line, a
 * failure leaves one with the name of its code.
 */
#include "app/GameLoop.h"
#include "engine/core/Log.h"
#include "engine/packages/ReviewService.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/EngineComponents.h"
#include "game/Ads/RegisterAds.h"
#include "game/App Review/AppReview.h"
#include "game/GameRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class AdsReview : public ::testing::Test {
  protected:
    // The loop is a member and so already exists when this runs. Clearing the history last also
    // drops lines logged while setting up.
    void SetUp() override {
        engine::registerEngineComponents();
        registerGameComponents();
        registerAds(engine::ComponentRegistry::instance());
        engine::Log::clearHistory();
    }
    void TearDown() override { engine::ReviewService::setSettingsOverride(std::nullopt); }
    // The service with these outcomes; each step takes 0.1 s.
    engine::ReviewService& service(engine::ReviewErrorCode request, engine::ReviewErrorCode launch) {
        auto& s = engine::ReviewService::get();
        s.setSettings({0.1, request, 0.1, launch, true});
        return s;
    }
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest frame. As a float, 1/60 is slightly too large, so 0.3 s
        // divided by it comes out just under 18 and plain truncation would run 17 frames.
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i)
            loop.frame(kFrame);
    }
    std::vector<std::string> kitLines() const {
        std::vector<std::string> out;
        for (const auto& l : engine::Log::history())
            if (l.rfind("Kit >> ", 0) == 0) out.push_back(l);
        return out;
    }

    app::GameLoop loop;
};

TEST_F(AdsReview, ASuccessfulPromptLogsNothingAndFailuresLogTheCodeName) {
    using Code = engine::ReviewErrorCode;
    struct Case {
        Code request, launch;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {Code::NoError, Code::NoError, {}},
        {Code::ServiceUnavailable, Code::NoError, {"Kit >> ServiceUnavailable"}},
        {Code::NoError, Code::StoreNotInstalled, {"Kit >> StoreNotInstalled"}},
    };
    AppReview* review = AppReview::Instance.get();
    ASSERT_NE(review, nullptr);
    for (const auto& c : cases) {
        engine::Log::clearHistory();
        auto& s = service(c.request, c.launch);
        review->DisplayAppReview();
        // Request and launch take 0.2 s together, so both have ended by now.
        run(0.3);
        EXPECT_EQ(s.isDialogOnShow(), c.request == Code::NoError && c.launch == Code::NoError);
        // A shown dialog keeps its prompt open until it is closed, and the three frames after this
        // let it finish before the log is read.
        s.closeDialog();
        run(0.05);
        EXPECT_EQ(kitLines(), c.lines);
    }
}

TEST_F(AdsReview, TwoQuickPressesRunTwoPromptsEachWithItsOwnClient) {
    AppReview* review = AppReview::Instance.get();
    auto& s = service(engine::ReviewErrorCode::NoError, engine::ReviewErrorCode::NoError);
    review->DisplayAppReview();
    // Kept because the second press replaces the manager that reviewManager() returns.
    auto first = review->reviewManager();
    review->DisplayAppReview();
    auto second = review->reviewManager();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    run(0.3);
    // Each prompt asked for its information and launched with it through its own client.
    EXPECT_EQ(first->operationsStarted(), 2);
    EXPECT_EQ(second->operationsStarted(), 2);
    EXPECT_EQ(s.dialogsShown(), 1) << "the service shows one dialog at a time";
    s.closeDialog();
    run(0.05);
    EXPECT_TRUE(kitLines().empty()) << "neither prompt failed (a shared information would be refused)";

    s.setSettings({0.1, engine::ReviewErrorCode::InternalError, 0.1, engine::ReviewErrorCode::NoError, true});
    review->DisplayAppReview();
    review->DisplayAppReview();
    // The request itself fails after 0.1 s, so neither prompt reaches its launch. The history was
    // empty up to here, so exactly these two lines may appear.
    run(0.2);
    EXPECT_EQ(kitLines(), (std::vector<std::string>{"Kit >> InternalError", "Kit >> InternalError"}));
}

} // namespace
