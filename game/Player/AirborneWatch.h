#pragma once

/// Tells take-offs and landings apart from the vertical speed of a body, whatever made it jump (the
/// small jump, the jetpack, a trampoline) and whatever it lands on.
class AirborneWatch {
  public:
    enum class Change { None, TookOff, Landed };

    float takeOffSpeed = 2.5f; ///< m/s upwards that count as leaving the ground
    float fallSpeed = 2.0f;    ///< m/s downwards that count as falling
    float restSpeed = 0.6f;    ///< a fall that slows below this (m/s) has hit something

    /// Feeds this frame's vertical speed (m/s, up positive); a landing reports the fastest fall since
    /// the last one in `impact` (m/s, positive).
    Change Feed(float verticalSpeed, float* impact = nullptr);
    bool airborne() const { return _airborne; }

  private:
    bool _airborne = false;
    float _fastestFall = 0.0f;
};
