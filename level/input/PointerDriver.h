#pragma once

#include "platform/engine/Math.h"

namespace glimvale {

// Which of the engine's pointers a driver works.
enum class PointerDevice { Touch, Mouse };

// Plays a finger (or the mouse) on the level through the engine's input, as a backend feeds
// it: Press, DragTo and Release say what the pointer does from the next frame on, at world
// positions (a board cell (x, y) is the world point (x, y)), and FeedNextFrame, called once
// before every frame the engine steps, hands the engine that frame's pointer, converted to the
// screen by the level camera. A touch starts as Began, moves as Moved or rests as Stationary,
// and ends as Ended for one frame; the mouse holds its primary button from the press to the
// release. The scripted replays of the batch run and the tests drive play through it.
class PointerDriver {
public:
    explicit PointerDriver(PointerDevice device = PointerDevice::Touch) : _device(device) {}

    // Puts the pointer down at `world`; a pointer already down moves there instead.
    void Press(engine::Vector2 world);
    // Puts it down at a screen point (pixels from the bottom-left corner), an interface
    // element's, say; it stays there until a press or drag at a world point.
    void PressOnScreen(engine::Vector2 screen);
    // Moves a pointer that is down; nothing while it is up.
    void DragTo(engine::Vector2 world);
    // Lifts the pointer; nothing while it is up.
    void Release();

    bool IsDown() const { return _down; }
    engine::Vector2 Position() const { return _world; }

    // The pointer for the coming frame. Without a level camera the pointer stays where the
    // screen had it last (the origin at first).
    void FeedNextFrame();

private:
    enum class Phase { Up, Began, Held, Ended };

    PointerDevice _device;
    Phase _phase = Phase::Up;
    bool _down = false;
    bool _onScreen = false;  // the pointer is at _screen, not at _world
    engine::Vector2 _world;
    engine::Vector2 _screen;
    engine::Vector2 _lastFedScreen;
};

}  // namespace glimvale
