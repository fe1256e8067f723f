#pragma once

#include "engine/packages/VirtualCamera.h"

#include <string>

namespace engine {

/// A virtual camera that orbits its target: it sits on a sphere of `radius` metres round `follow`,
/// lifted `height` metres, at `yaw` round it and `pitch` above it, and looks at `lookAt`
/// (or at `follow` when no look-at target is set). Each frame it reads its two input axes by name
/// into `xAxisValue`/`yAxisValue` and turns by value × speed. An empty axis name reads no input: the
/// current value is then left as it is (and still applied), so whoever clears a name zeroes the value
/// too (zeroInput) to stop the orbit at once.
class FreeLookCamera : public VirtualCamera {
public:
    float radius = 5.0f;        ///< metres from the target
    float height = 2.0f;        ///< metres above the target
    float xAxisSpeed = 3.0f;    ///< degrees of yaw per unit of x input (input is per frame: 0.1 unit per mouse pixel)
    float yAxisSpeed = 2.0f;    ///< degrees of pitch per unit of y input; up (+) lowers the camera, so the view tilts up
    std::string xAxisName = "Mouse X"; ///< empty: no input is read
    std::string yAxisName = "Mouse Y";
    float xAxisValue = 0.0f;    ///< this frame's x input
    float yAxisValue = 0.0f;    ///< this frame's y input
    float yaw = 0.0f;           ///< the camera's heading in degrees (a Y Euler angle); 0 sits on the target's -Z side looking along +Z
    float pitch = 10.0f;        ///< degrees; positive puts the camera higher
    float minPitch = -30.0f;    ///< degrees
    float maxPitch = 70.0f;     ///< degrees

    /// Names the horizontal input axis ("" reads none).
    void setXAxisName(const std::string& name) { xAxisName = name; }
    /// Names the vertical input axis ("" reads none).
    void setYAxisName(const std::string& name) { yAxisName = name; }
    /// Clears both axis names: the camera reads no input until they are set again.
    void clearAxisNames();
    /// Sets both current input values to 0.
    void zeroInput();

    void visitFields(FieldVisitor& v) override;

protected:
    void computePose(float dt, glm::vec3& position, glm::quat& rotation) override;
};

} // namespace engine
