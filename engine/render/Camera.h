#pragma once

#include "engine/core/Behaviour.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>

namespace engine {

/// A half-line in world space.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f}; ///< unit length
    glm::vec3 point(float distance) const { return origin + direction * distance; }
};

/// Looks along its object's forward (+Z) axis and draws what it sees, into the window (its viewport
/// rect of it) or into a render texture other code can show ("rt:<targetTexture>"). Cameras draw in
/// increasing `depth`; the one tagged "MainCamera" is the main camera.
///
/// Screen points are window pixels with the origin at the bottom left (x right, y up), viewport
/// points run 0..1 over the camera's rect the same way; the z of either is metres in front of the
/// camera.
class Camera : public Behaviour {
public:
    enum class ClearFlags { Skybox, SolidColor, Depth, Nothing };

    float fieldOfView = 60.0f;   ///< vertical, degrees
    float nearClipPlane = 0.3f;  ///< metres
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f; ///< half the view's height in metres, orthographic only
    ClearFlags clearFlags = ClearFlags::Skybox;
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f}; ///< SolidColor clears to this
    float depth = 0.0f;          ///< cameras draw in increasing depth; a later one draws over an earlier one
    glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f}; ///< viewport x, y, width, height as fractions of the target
    int cullingMask = -1;        ///< bit n set: objects on layer n are drawn
    std::string targetTexture;   ///< non-empty: draws into the render texture "rt:<name>" instead of the window
    int targetWidth = 256;       ///< render texture size in pixels
    int targetHeight = 256;

    /// The live camera tagged "MainCamera" of the current World (the lowest depth if several), or nullptr.
    static Camera* main();
    bool isMain() const;

    /// Pixels of the target: the window's drawable size (1280×720 before any window), or the render
    /// texture's size.
    glm::ivec2 targetSize() const;
    /// The camera's rect in target pixels: x, y (bottom left), width, height.
    glm::vec4 pixelRect() const;
    float aspect() const;
    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix() const;

    glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 worldToViewportPoint(const glm::vec3& world) const;
    /// The world point at viewport (x, y) and z metres in front of the camera.
    glm::vec3 viewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 screenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 screenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 viewportToScreenPoint(const glm::vec3& viewport) const;
    /// The ray from the camera through screen pixel (x, y), starting on the near plane.
    Ray screenPointToRay(const glm::vec2& screen) const;
    Ray viewportPointToRay(const glm::vec2& viewport) const;

    void visitFields(FieldVisitor& v) override;
    void onLiveChanged(bool live) override;
};

} // namespace engine
