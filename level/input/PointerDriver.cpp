/*
 * Keeps a pointer's position and phase between frames and turns them into one input sample per
 * frame. The press, drag and release calls just record what is wanted; FeedNextFrame converts the
 * position, feeds the engine and advances the phase.
 */
#include "level/input/PointerDriver.h"

#include <span>

#include "level/LevelView.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneManager.h"
#include "platform/presentation/Camera.h"

namespace glimvale {

void PointerDriver::Press(engine::Vector2 world) {
    _world = world;
    _onScreen = false;
    // A pointer already down keeps its phase, so a repeated press reads as a move and not as a
    // second Began.
    if (!_down)
        _phase = Phase::Began;
    _down = true;
}

void PointerDriver::PressOnScreen(engine::Vector2 screen) {
    _screen = screen;
    _onScreen = true;
    if (!_down)
        _phase = Phase::Began;
    _down = true;
}

void PointerDriver::DragTo(engine::Vector2 world) {
    if (!_down)
        return;
    _world = world;
    _onScreen = false;
}

void PointerDriver::Release() {
    if (!_down)
        return;
    _down = false;
    _phase = Phase::Ended;
}

void PointerDriver::FeedNextFrame() {
    using engine::Input;
    // The finger presses on the scene in front.
    if (const engine::Camera* camera = LevelView::CameraOf(engine::SceneManager::GetActiveScene());
        camera && !_onScreen) {
        // Converted anew for each frame, so the finger stays on its world point even when the
        // camera moves.
        const engine::Vector3 screen =
            camera->WorldToScreenPoint(engine::Vector3(_world.x, _world.y, 0.0f));
        _screen = engine::Vector2(screen.x, screen.y);
    }
    if (_device == PointerDevice::Mouse) {
        Input::FeedMouse(_screen, _down ? 1 : 0);
        _phase = _down ? Phase::Held : Phase::Up;
        return;
    }
    engine::Touch touch;
    touch.position = _screen;
    touch.deltaPosition = _screen - _lastFedScreen;
    switch (_phase) {
    case Phase::Up:
        Input::FeedTouches({});
        return;
    case Phase::Began:
        touch.phase = engine::TouchPhase::Began;
        // The last fed position still belongs to the previous touch, so the difference computed
        // above would be a false jump.
        touch.deltaPosition = engine::Vector2();
        _phase = Phase::Held;
        break;
    case Phase::Held:
        touch.phase = touch.deltaPosition == engine::Vector2() ? engine::TouchPhase::Stationary
                                                               : engine::TouchPhase::Moved;
        break;
    case Phase::Ended:
        touch.phase = engine::TouchPhase::Ended;
        _phase = Phase::Up;
        break;
    }
    _lastFedScreen = _screen;
    Input::FeedTouches(std::span(&touch, 1));
}

}  // namespace glimvale
