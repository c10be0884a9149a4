#pragma once

#include <string_view>

#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"

namespace engine {

// An orthographic camera looking along its forward axis. The orthographic size
// is half the view's height in world units; the aspect is width over height,
// taken from the pixel size unless set. Screen points are in pixels from the
// bottom-left corner, with z the distance in front of the camera; viewport
// points run 0..1 across the view.
class Camera : public MonoBehaviour {
public:
    static constexpr std::string_view MainCameraTag = "MainCamera";
    static constexpr int DefaultPixelWidth = 1080;
    static constexpr int DefaultPixelHeight = 1920;

    // The main camera: the earliest enabled camera on an active object tagged
    // "MainCamera" that shows on display 0 (the screen the window draws), or nullptr.
    // The engine keeps the list of enabled cameras for this; it is the only state
    // the cameras share.
    static Camera* main();

    float orthographicSize() const { return _orthographicSize; }
    // Must be a positive number; anything else is refused with a warning.
    void SetOrthographicSize(float size);
    float aspect() const;
    // Fixes the aspect until ResetAspect; a non-positive value is refused.
    void SetAspect(float aspect);
    void ResetAspect() { _aspectOverride = 0.0f; }

    int pixelWidth() const { return _pixelWidth; }
    int pixelHeight() const { return _pixelHeight; }
    // The size of the view on screen; each side at least 1 pixel.
    void SetPixelSize(int width, int height);
    int targetDisplay() const { return _targetDisplay; }
    void SetTargetDisplay(int display) { _targetDisplay = display; }

    // World width and height of the view.
    Vector2 viewSize() const;

    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    float _orthographicSize = 5.0f;
    float _aspectOverride = 0.0f;  // 0: from the pixel size
    int _pixelWidth = DefaultPixelWidth;
    int _pixelHeight = DefaultPixelHeight;
    int _targetDisplay = 0;
};

}  // namespace engine
