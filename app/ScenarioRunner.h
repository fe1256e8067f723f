#pragma once

#include "app/GameLoop.h"

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>

namespace app {

/// Runs a scenario script: plain text, one command a line, '#' starts a comment (outside quotes),
/// words split on spaces, double quotes group text ("Play again", with \" and \\ inside quotes).
///
/// The app does not load scene 0 when it runs a scenario: the script loads what it needs (`load N`,
/// usually after `select …`, `prefs …`, `seed N` or `fake-now "…"`).
///
/// Names the commands use:
/// - TARGET: an object name (the first match in hierarchy order, inactive objects included) or a
///   '/'-separated path from a root object.
/// - TYPE.FIELD: a static field the type's owner registered, else a field of the type's first live
///   component: the first component of that registered type (or one derived from it) on an object
///   active in the hierarchy, in hierarchy order; when no such object holds one, the first on an
///   inactive object. Fields nest: TYPE.FIELD.sub, TYPE.FIELD[2], TYPE.FIELD[2].name.
///
/// Values compare as text: integers in decimal, floats within 0.001, booleans true/false, strings as
/// they are, object references as their path, null as null, lists and records as JSON (numbers in
/// them within 0.001). `set` takes the same forms; an unquoted null clears a reference, and lists or
/// records are written as JSON text.
///
/// `advance S` runs round(S / frame time) frames; `frames N` runs N. Every frame is GameLoop::frame.
/// `press TARGET` clicks the object's Button at once (no frame runs); it fails when the object is
/// inactive in the hierarchy, the button disabled or not interactable. Whether another control
/// covers the button is the UI raycast's question; that check joins these three once the raycast
/// exists.
///
/// `bot on|off` switches the autopilot (app/Bot.h) on or off; it plays from the next frame, and off
/// hands every held axis and button back to the devices.
///
/// `assets DIR` (a path relative to the script's folder) points the asset root at another folder
/// and reads its build list, so engine scenarios can run against a fixture of their own.
///
/// Exit status: 0 when every command ran (after printing "scenario passed: N commands"), 1 when an
/// expectation failed ("FILE:LINE: expected …, got …"), 2 when a command cannot run (unknown command,
/// target, type, field or method, a bad argument), with the same FILE:LINE form on the error stream.
/// The whole script is checked for unknown commands and argument counts before the first command runs.
class ScenarioRunner {
public:
    enum Status { Passed = 0, Failed = 1, Unrunnable = 2 };

    ScenarioRunner(GameLoop& loop, double frameTime, std::ostream& out, std::ostream& err);

    /// The longest single `advance`: a day of game time.
    static constexpr double kMaxAdvanceSeconds = 24.0 * 3600.0;
    /// Scenario files are a few kilobytes; anything far larger is not one.
    static constexpr std::uintmax_t kMaxFileBytes = 1024u * 1024u;
    /// Runs a regular file of at most kMaxFileBytes (else Unrunnable, with the reason).
    int runFile(const std::filesystem::path& file);
    /// Runs `text` as if read from a file called `label`; `baseDir` anchors the `assets` command.
    int runText(std::string_view text, const std::string& label, const std::filesystem::path& baseDir = {});

    /// Reads and checks every line of `text` without running any: Passed, or Unrunnable with the
    /// error written as a run would.
    int check(std::string_view text, const std::string& label);

    /// The last error line written (empty after a passing run).
    const std::string& lastError() const { return lastError_; }
    int commandsRun() const { return commandsRun_; }

private:
    struct Impl;
    GameLoop& loop_;
    double frameTime_;
    std::ostream& out_;
    std::ostream& err_;
    std::string lastError_;
    int commandsRun_ = 0;
};

} // namespace app
