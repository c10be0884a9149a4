/*
 * Converts points between screen pixels, the 0..1 viewport and the world for an orthographic
 * camera, and finds the main one among the enabled cameras. Screen conversions only scale by the
 * pixel size and leave the rest to the viewport ones, which use the view size and the transform.
 * Enabling and disabling keep the shared list that main searches in order.
 */
#include "platform/presentation/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace engine {
namespace {

// Enabled cameras in the order they were enabled. Handles, so a camera that
// died without being disabled is never reached.
std::vector<Ref<Camera>>& EnabledCameras() {
    static std::vector<Ref<Camera>> cameras;
    return cameras;
}

bool PositiveNumber(float value) {
    return std::isfinite(value) && value > 0.0f;
}

}  // namespace

// The level editor sends the view it hides to display 1.
Camera* Camera::main() {
    auto& cameras = EnabledCameras();
    // Handles of destroyed cameras compare equal to null and must go before the loop dereferences
    // the entries.
    std::erase(cameras, nullptr);
    for (const Ref<Camera>& camera : cameras)
        if (camera->isActiveAndEnabled() && camera->targetDisplay() == 0 &&
            camera->gameObject().CompareTag(MainCameraTag))
            return camera.Get();
    return nullptr;
}

void Camera::OnEnable() {
    auto& cameras = EnabledCameras();
    // The search keeps a camera from being listed twice. One that was disabled and enabled again
    // joins at the end, behind those that stayed enabled.
    if (std::find(cameras.begin(), cameras.end(), Ref<Camera>(this)) == cameras.end())
        cameras.emplace_back(this);
}

void Camera::OnDisable() {
    std::erase(EnabledCameras(), Ref<Camera>(this));
}

void Camera::SetOrthographicSize(float size) {
    if (!PositiveNumber(size)) {
        Debug::LogWarning(Format("Camera '{0}': orthographic size {1} refused", name(), size));
        return;
    }
    _orthographicSize = size;
}

float Camera::aspect() const {
    return _aspectOverride > 0.0f
               ? _aspectOverride
               : static_cast<float>(_pixelWidth) / static_cast<float>(_pixelHeight);
}

void Camera::SetAspect(float aspect) {
    if (!PositiveNumber(aspect)) {
        Debug::LogWarning(Format("Camera '{0}': aspect {1} refused", name(), aspect));
        return;
    }
    _aspectOverride = aspect;
}

void Camera::SetPixelSize(int width, int height) {
    // A side of at least 1 keeps aspect and the screen conversions from dividing by 0.
    _pixelWidth = std::max(width, 1);
    _pixelHeight = std::max(height, 1);
}

Vector2 Camera::viewSize() const {
    // With the default size 5 and 1080 by 1920 pixels, the view is 10 high and 5.625 wide.
    float height = _orthographicSize * 2.0f;
    return {height * aspect(), height};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    Vector2 size = viewSize();
    // Viewport 0.5 is the centre, so subtracting it puts the camera's own position at local 0.
    Vector3 local{(viewport.x - 0.5f) * size.x, (viewport.y - 0.5f) * size.y, viewport.z};
    const Transform& t = transform();
    return t.position() + t.rotation() * local;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Transform& t = transform();
    // Undoes ViewportToWorldPoint in reverse order: the position comes off first, then the
    // rotation.
    Vector3 local = t.rotation().Inverse() * (world - t.position());
    Vector2 size = viewSize();
    return {local.x / size.x + 0.5f, local.y / size.y + 0.5f, local.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint({screen.x / static_cast<float>(_pixelWidth),
                                 screen.y / static_cast<float>(_pixelHeight), screen.z});
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Vector3 viewport = WorldToViewportPoint(world);
    return {viewport.x * static_cast<float>(_pixelWidth),
            viewport.y * static_cast<float>(_pixelHeight), viewport.z};
}

}  // namespace engine
