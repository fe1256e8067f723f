/*
 * Turns a stream of vertical speeds into take-off and landing events, remembering the fastest fall
 * between calls.
 */
#include "game/Player/AirborneWatch.h"

#include <algorithm>

AirborneWatch::Change AirborneWatch::Feed(float verticalSpeed, float* impact) {
    if (verticalSpeed < -fallSpeed) {
        // Walking off a ledge counts as airborne too: the landing should still puff.
        _airborne = true;
        _fastestFall = std::max(_fastestFall, -verticalSpeed);
        return Change::None;
    }
    if (verticalSpeed > takeOffSpeed && !_airborne) {
        _airborne = true;
        _fastestFall = 0.0f;
        return Change::TookOff;
    }
    // Requiring a recorded fall keeps a jump's peak from landing: 3, -4, -6, 0 gives TookOff,
    // None, None, Landed with impact 6.
    if (_airborne && _fastestFall > 0.0f && verticalSpeed > -restSpeed) {
        if (impact) *impact = _fastestFall;
        _airborne = false;
        _fastestFall = 0.0f;
        return Change::Landed;
    }
    return Change::None;
}
