#include "game/App Review/AppReview.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/packages/ReviewServiceOperation.h"

void AppReview::DisplayAppReview() {
    if (isDuplicate()) return;
    _reviewManager = std::make_shared<engine::ReviewServiceClient>();
    startRoutine(RequestAppReview());
}

engine::Routine AppReview::RequestAppReview() {
    // This prompt's own client: a second press replaces _reviewManager while this one still waits.
    const std::shared_ptr<engine::ReviewServiceClient> client = _reviewManager;
    // Named awaitables: GCC 12 mishandles lambda-holding temporaries inside co_await.
    const auto request = client->requestReviewFlow();
    engine::WaitUntil requested{[op = request.get()] { return op->isDone(); }};
    co_await requested;
    if (request->error() != engine::ReviewErrorCode::NoError) {
        Log(engine::reviewErrorCodeName(request->error()));
        co_return;
    }
    const auto launch = client->launchReviewFlow(request->result());
    engine::WaitUntil launched{[op = launch.get()] { return op->isDone(); }};
    co_await launched;
    if (launch->error() != engine::ReviewErrorCode::NoError)
        Log(engine::reviewErrorCodeName(launch->error()));
}

void AppReview::Log(const std::string& log) {
    engine::Log::info("Kit >> " + log);
}

void AppReview::visitFields(engine::FieldVisitor& v) {
    Singletonee<AppReview>::visitFields(v);
    // The service's client object: read as whether one has been made; writing it changes nothing.
    v.property<bool>(
        "_reviewManager", [this] { return _reviewManager != nullptr; }, [](bool) {});
}
