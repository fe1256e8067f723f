/*
 * Builds the view and projection matrices from the transform and the camera's fields, and converts
 * points between world, viewport (0..1 across the camera's rectangle) and screen pixels. The z of
 * a viewport or screen point is the distance in front of the camera along its forward axis, not a
 * depth-buffer value, which lets the conversions back to world space undo the forward ones. Screen
 * conversions go through viewport space, and pixelRect() supplies the rectangle for them and for
 * the aspect ratio.
 */
#include "engine/render/Camera.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

template <> struct EnumNames<Camera::ClearFlags> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"Skybox", "SolidColor", "Depth", "Nothing"};
};

// Null when there is no current world, no Renderer in it, or no main camera chosen by the
// Renderer.
Camera* Camera::main() {
    World* world = World::currentOrNull();
    Renderer* r = world ? world->findSystem<Renderer>() : nullptr;
    return r ? r->mainCamera() : nullptr;
}

bool Camera::isMain() const { return gameObject().compareTag("MainCamera"); }

glm::ivec2 Camera::targetSize() const {
    // Sizes below 1 are raised to 1, so a texture target has at least one pixel each way.
    if (!targetTexture.empty()) return {std::max(targetWidth, 1), std::max(targetHeight, 1)};
    const Renderer* r = gameObject().world().findSystem<Renderer>();
    return r ? r->screenSize() : Renderer::kDefaultScreenSize;
}

glm::vec4 Camera::pixelRect() const {
    const glm::vec2 size(targetSize());
    const glm::vec4 r = glm::clamp(rect, glm::vec4(0.0f), glm::vec4(1.0f));
    // The size is cut off at the target's edge: on a target 800 wide, x 0.75 with width 0.5 starts
    // at pixel 600 and is min(0.5, 0.25) * 800 = 200 wide.
    return {r.x * size.x, r.y * size.y, std::min(r.z, 1.0f - r.x) * size.x, std::min(r.w, 1.0f - r.y) * size.y};
}

float Camera::aspect() const {
    const glm::vec4 p = pixelRect();
    return p.w > 0.0f ? p.z / p.w : 1.0f;
}

glm::mat4 Camera::viewMatrix() const {
    // The engine's axes are left-handed (+X right, +Y up, +Z forward); GL's view space looks down −Z,
    // so the forward axis is flipped. The mirror this makes is why front faces wind clockwise.
    const Transform& t = transform();
    const glm::vec3 p = t.position(), r = glm::normalize(t.right()), u = glm::normalize(t.up()),
                    f = glm::normalize(t.forward());
    // glm indexes as [column][row], so right, up and negated forward fill the rows. The last
    // column moves the camera to the origin: a point 5 units ahead gets view z = -5.
    glm::mat4 view(1.0f);
    view[0][0] = r.x, view[1][0] = r.y, view[2][0] = r.z;
    view[0][1] = u.x, view[1][1] = u.y, view[2][1] = u.z;
    view[0][2] = -f.x, view[1][2] = -f.y, view[2][2] = -f.z;
    view[3][0] = -glm::dot(r, p);
    view[3][1] = -glm::dot(u, p);
    view[3][2] = glm::dot(f, p);
    return view;
}

glm::mat4 Camera::projectionMatrix() const {
    // The limits keep the near plane positive and the far plane beyond it: 0 for both becomes
    // 0.0001 and 0.0011.
    const float n = std::max(nearClipPlane, 1e-4f);
    const float f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        // orthographicSize is half the height: 5 at aspect 2 shows an area 20 wide and 10 high.
        const float h = orthographicSize, w = orthographicSize * aspect();
        return glm::ortho(-w, w, -h, h, n, f);
    }
    return glm::perspective(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), aspect(), n, f);
}

glm::vec3 Camera::worldToViewportPoint(const glm::vec3& world) const {
    const glm::vec4 clip = projectionMatrix() * viewMatrix() * glm::vec4(world, 1.0f);
    const float distance = glm::dot(world - transform().position(), glm::normalize(transform().forward()));
    // In perspective, clip.w is the distance ahead, so it vanishes for points level with the
    // camera. They have no projection, and the centre is returned instead of dividing by zero.
    if (std::abs(clip.w) < 1e-12f) return {0.5f, 0.5f, distance};
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, distance};
}

glm::vec3 Camera::viewportToScreenPoint(const glm::vec3& viewport) const {
    const glm::vec4 p = pixelRect();
    return {p.x + viewport.x * p.z, p.y + viewport.y * p.w, viewport.z};
}

glm::vec3 Camera::screenToViewportPoint(const glm::vec3& screen) const {
    const glm::vec4 p = pixelRect();
    // Inverts viewportToScreenPoint(): with a rectangle 200 wide starting at 600, screen x 700
    // gives 0.5. An empty rectangle gives 0.
    return {p.z > 0.0f ? (screen.x - p.x) / p.z : 0.0f, p.w > 0.0f ? (screen.y - p.y) / p.w : 0.0f, screen.z};
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
    return viewportToScreenPoint(worldToViewportPoint(world));
}

// Carries the viewport point back through the inverse matrices at the near plane (depth -1) and
// the far plane (depth 1). The ray starts on the near plane, not at the camera, and works for both
// projections.
Ray Camera::viewportPointToRay(const glm::vec2& viewport) const {
    const glm::mat4 inv = glm::inverse(projectionMatrix() * viewMatrix());
    const glm::vec2 ndc = viewport * 2.0f - 1.0f;
    glm::vec4 nearPoint = inv * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inv * glm::vec4(ndc, 1.0f, 1.0f);
    // Both points need their own divide by w before they are subtracted, or the direction would be
    // wrong in perspective.
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    return {glm::vec3(nearPoint), glm::normalize(glm::vec3(farPoint - nearPoint))};
}

Ray Camera::screenPointToRay(const glm::vec2& screen) const {
    return viewportPointToRay(glm::vec2(screenToViewportPoint(glm::vec3(screen, 0.0f))));
}

glm::vec3 Camera::viewportToWorldPoint(const glm::vec3& viewport) const {
    // Walk along the ray until the point is z metres in front of the camera (not z along the ray).
    const Ray ray = viewportPointToRay(glm::vec2(viewport));
    const glm::vec3 forward = glm::normalize(transform().forward());
    const glm::vec3 eye = transform().position();
    const float along = glm::dot(ray.direction, forward);
    if (std::abs(along) < 1e-9f) return ray.origin;
    // The ray starts some way ahead already, so that part is subtracted: with z 10, an origin 0.1
    // ahead and along 0.8, t is 9.9 / 0.8 = 12.375.
    const float t = (viewport.z - glm::dot(ray.origin - eye, forward)) / along;
    return ray.point(t);
}

glm::vec3 Camera::screenToWorldPoint(const glm::vec3& screen) const {
    return viewportToWorldPoint(screenToViewportPoint(screen));
}

void Camera::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("fieldOfView", fieldOfView);
    v("nearClipPlane", nearClipPlane);
    v("farClipPlane", farClipPlane);
    v("orthographic", orthographic);
    v("orthographicSize", orthographicSize);
    v("clearFlags", clearFlags);
    v("backgroundColor", backgroundColor);
    v("depth", depth);
    v("rect", rect);
    v("cullingMask", cullingMask);
    v("targetTexture", targetTexture);
    v("targetWidth", targetWidth);
    v("targetHeight", targetHeight);
}

void Camera::onLiveChanged(bool live) {
    gameObject().world().enrol<Renderer>(*this, live);
}

} // namespace engine
