#pragma once

#include "engine/packages/VirtualCamera.h"
#include "engine/physics/PhysicsWorld.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {

class Collider;

/// A virtual camera that orbits its target: it sits on a sphere of `radius` metres round `follow`,
/// lifted `height` metres, at `yaw` round it and `pitch` above it, and looks at `lookAt`
/// (or at `follow` when no look-at target is set). Each frame it reads its two input axes by name
/// into `xAxisValue`/`yAxisValue` and turns by value × speed. An empty axis name reads no input: the
/// current value is then left as it is (and still applied), so whoever clears a name zeroes the value
/// too (zeroInput) to stop the orbit at once.
///
/// With `avoidObstacles` it keeps the target in view: it comes in along its line to the target's
/// middle in front of whatever solid collider tagged in `obstacleTags` stands in the way (a table
/// between them, or a wall the orbit would put it behind, even one it could look over), quickly,
/// and eases back out once the way is clear. Triggers and colliders of other tags (characters,
/// props) never move it. Four raycasts a frame, a few more where they pass through characters.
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

    bool avoidObstacles = false;                           ///< keep the target in view (see above)
    std::vector<std::string> obstacleTags{"Obstacle", "Ground"}; ///< tags of what the camera stays in front of
    float focusHeight = 0.5f;     ///< metres above `follow` of the point kept in view (a small character's middle)
    float cameraRadius = 0.3f;    ///< metres kept clear round the camera
    float wallProbeHeight = 1.0f; ///< metres above `follow` of the level probe for walls (taller than tables and chairs)
    float minDistance = 0.8f;     ///< metres: the camera comes no closer to the focus than this
    float pullInTime = 0.05f;     ///< seconds to close most (63%) of the way in
    float easeOutTime = 0.45f;    ///< seconds to close most of the way back out
    float distance = 0.0f;        ///< metres from the focus the camera is at now (run-time)
    bool obstructed = false;      ///< true while something holds the camera in from its orbit (run-time)

    /// Names the horizontal input axis ("" reads none).
    void setXAxisName(const std::string& name) { xAxisName = name; }
    /// Names the vertical input axis ("" reads none).
    void setYAxisName(const std::string& name) { yAxisName = name; }
    /// Clears both axis names: the camera reads no input until they are set again.
    void clearAxisNames();
    /// Sets both current input values to 0.
    void zeroInput();

    /// Metres from `focus` towards `wanted` the camera may come before it meets an obstacle (at most
    /// the whole way); `ground` is the target's own position under the focus. Needs no component state.
    float clearDistance(PhysicsWorld& physics, const glm::vec3& ground, const glm::vec3& focus,
                        const glm::vec3& wanted) const;

    void visitFields(FieldVisitor& v) override;

protected:
    void computePose(float dt, glm::vec3& position, glm::quat& rotation) override;

private:
    /// Where the camera goes this frame on its way to `orbit_`, kept in front of obstacles.
    glm::vec3 keepInView(const glm::vec3& ground, float dt);
    /// Metres along the ray to the first obstacle within its reach, passing through anything else;
    /// `hit` is what the whole ray meets first.
    std::optional<float> firstObstacle(PhysicsWorld& physics, const PhysicsWorld::Ray& ray,
                                       std::optional<RaycastHit> hit) const;
    bool isObstacle(const Collider& collider) const;

    glm::vec3 orbit_{0.0f}; // the orbit position, damped, before any pull-in
};

} // namespace engine
