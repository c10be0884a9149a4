/*
 * Buffers input in three static states: the Feed calls write only `_next`, the queries read
 * `_current`, and the down/up queries also compare it with `_previous`. BeginFrame shifts the
 * states along, so fed input stays invisible until it runs.
 */
#include "platform/engine/Input.h"

#include <stdexcept>

namespace engine {

Input::State Input::_current;
Input::State Input::_previous;
Input::State Input::_next;

namespace {
size_t KeyIndex(KeyCode key) { return static_cast<size_t>(key); }
// The range check comes first because shifting by a negative count is undefined. A mask of 5 means
// buttons 0 and 2 are held.
bool Pressed(int mask, int button) { return button >= 0 && button < 3 && (mask >> button) & 1; }
}  // namespace

int Input::touchCount() { return static_cast<int>(_current.touches.size()); }

const Touch& Input::GetTouch(int index) {
    if (index < 0 || index >= touchCount()) throw std::out_of_range("Index out of bounds.");
    return _current.touches[static_cast<size_t>(index)];
}

bool Input::GetMouseButton(int button) { return Pressed(_current.mouseButtons, button); }
bool Input::GetMouseButtonDown(int button) {
    return Pressed(_current.mouseButtons, button) && !Pressed(_previous.mouseButtons, button);
}
bool Input::GetMouseButtonUp(int button) {
    return !Pressed(_current.mouseButtons, button) && Pressed(_previous.mouseButtons, button);
}
Vector3 Input::mousePosition() { return Vector3(_current.mouse); }

bool Input::GetKey(KeyCode key) { return _current.keys[KeyIndex(key)]; }
bool Input::GetKeyDown(KeyCode key) {
    // `pressed` catches what comparing two frames misses: a key released and pressed again between
    // frames is held in both, yet counts as down again.
    return _current.pressed[KeyIndex(key)] || (_current.keys[KeyIndex(key)] && !_previous.keys[KeyIndex(key)]);
}
bool Input::GetKeyUp(KeyCode key) { return !_current.keys[KeyIndex(key)] && _previous.keys[KeyIndex(key)]; }

void Input::FeedTouches(std::span<const Touch> touches) {
    _next.touches.assign(touches.begin(), touches.end());
}
void Input::FeedTouch(const Touch& touch) { _next.touches.push_back(touch); }
void Input::FeedMouse(Vector2 position, int buttonMask) {
    _next.mouse = position;
    _next.mouseButtons = buttonMask;
}
void Input::FeedKey(KeyCode key, bool down) {
    // Only a change from up to down is marked, so repeated downs for a held key add no new press.
    if (down && !_next.keys[KeyIndex(key)]) _next.pressed[KeyIndex(key)] = true;
    _next.keys[KeyIndex(key)] = down;
}
void Input::FeedText(std::string_view text) { _next.text.append(text); }
const std::string& Input::inputString() { return _current.text; }

void Input::BeginFrame() {
    // Must run before `_current` is overwritten, or no button or key change would ever show.
    _previous.mouseButtons = _current.mouseButtons;
    _previous.keys = _current.keys;
    _current.mouse = _next.mouse;
    _current.mouseButtons = _next.mouseButtons;
    _current.keys = _next.keys;
    _current.pressed = _next.pressed;
    // Presses are cleared, while `_next.keys` and the mouse carry over: a held key needs no
    // further feeding.
    _next.pressed = {};
    // Swapping then clearing reuses both buffers' storage.
    _current.text.swap(_next.text);
    _next.text.clear();
    // Touches last one frame: a finger that stays down is fed again, as moved or stationary.
    _current.touches.swap(_next.touches);
    _next.touches.clear();
}

void Input::Reset() {
    _current = State{};
    _previous = State{};
    _next = State{};
}

}  // namespace engine
