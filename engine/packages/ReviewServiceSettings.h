#pragma once

#include "engine/core/Fields.h"
#include "engine/packages/ReviewServiceOperation.h"

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

/// The local review service's settings file (assets/ads/review.json):
///
///   { "request": { "latency": 0.3, "error": "NoError" },   seconds until the information arrives; its
///   outcome
///     "launch":  { "latency": 0.2, "error": "NoError" },   seconds until the dialog shows (or the launch
///     fails) "dialog":  { "show": true } }                        false: launches succeed without showing it
///
/// "error" is one of NoError, ServiceUnavailable, StoreNotInstalled, InvalidRequest, InternalError.
/// Every key is optional; unknown keys are errors.
struct ReviewServiceSettings {
    double requestLatency = 0.3;
    ReviewErrorCode requestError = ReviewErrorCode::NoError;
    double launchLatency = 0.2;
    ReviewErrorCode launchError = ReviewErrorCode::NoError;
    bool showDialog = true;

    /// Each problem adds "LABEL: /json/path: what" to `errors` and keeps that value's default.
    static ReviewServiceSettings fromJson(const Json& document, const std::string& label,
                                          std::vector<std::string>& errors);
    /// An unreadable file gives one error line and the defaults.
    static ReviewServiceSettings readFile(const std::filesystem::path& file,
                                          std::vector<std::string>& errors);
};

} // namespace engine
