#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode {
    None, Escape, Space, Return, Backspace, Tab,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    LeftControl, LeftAlt,
    Count
};

// Touches, mouse and keys as the game reads them during a frame. Backends and
// tests feed the next frame's state; the frame loop makes it current at the
// start of each frame, so a whole frame sees one consistent state.
class Input {
public:
    static int touchCount();
    static const Touch& GetTouch(int index);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 mousePosition();
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // The characters typed during the frame, UTF-8, in order (the window's text input).
    static const std::string& inputString();

    // Feeding the next frame.
    // Replaces the next frame's touches, keeping the buffer's room.
    static void FeedTouches(std::span<const Touch> touches);
    // Adds one touch to the next frame's, keeping the buffers' room: a backend that feeds a
    // touch every frame allocates nothing.
    static void FeedTouch(const Touch& touch);
    static void FeedMouse(Vector2 position, int buttonMask);
    // A key pressed and let go before the next frame still counts as pressed down in it.
    static void FeedKey(KeyCode key, bool down);
    // Adds typed characters to the next frame's; the buffer's room is kept.
    static void FeedText(std::string_view text);

private:
    friend class Engine;
    static void BeginFrame();
    static void Reset();

    static constexpr int MouseButtons = 3;
    struct State {
        std::vector<Touch> touches;
        Vector2 mouse;
        int mouseButtons = 0;
        std::array<bool, static_cast<size_t>(KeyCode::Count)> keys{};
        std::array<bool, static_cast<size_t>(KeyCode::Count)> pressed{};  // went down
        std::string text;
    };
    static State _current;
    static State _previous;
    static State _next;
};

}  // namespace engine
