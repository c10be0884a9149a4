#pragma once

// An interface to test: an engine with its event system on a screen of a chosen size, a root
// canvas that takes input, elements made in one call, and a finger in screen pixels stepped a
// fixed frame at a time.

#include <optional>
#include <string>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Canvas.h"
#include "platform/presentation/Image.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/RectTransform.h"

namespace engine::testing {

class InterfaceScene {
public:
    static constexpr float FrameSeconds = 1.0f / 60.0f;

    // The screen is the canvas's reference, 1080 x 1920, unless told otherwise: one canvas unit
    // is one pixel, and the screen's centre is the canvas's origin.
    explicit InterfaceScene(Vector2 screen = Canvas::DefaultReferenceResolution) {
        _savedWidth = Screen::width();
        _savedHeight = Screen::height();
        _savedInsets = Screen::safeAreaInsets();
        Screen::SetSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
        _events.emplace();
        canvasObject = &GameObject::Create("Canvas");
        canvas = &canvasObject->AddComponent<Canvas>();
        canvasObject->AddComponent<RectTransform>();
        canvasObject->AddComponent<GraphicRaycaster>();
    }
    ~InterfaceScene() {
        Input::FeedTouches({});
        Screen::SetSize(_savedWidth, _savedHeight);
        Screen::SetSafeAreaInsets(_savedInsets);
    }
    InterfaceScene(const InterfaceScene&) = delete;
    InterfaceScene& operator=(const InterfaceScene&) = delete;

    EventSystem& events() { return *_events; }

    // A child of `parent` (the canvas by default) with a rectangle `size` big at `position`
    // from its parent's centre, and a picture unless told otherwise.
    GameObject& Element(std::string name, Vector2 position, Vector2 size, GameObject* parent = nullptr,
                        bool picture = true) {
        GameObject& object = GameObject::Create(std::move(name));
        object.transform().SetParent(&(parent ? *parent : *canvasObject).transform(), false);
        auto& rect = object.AddComponent<RectTransform>();
        rect.SetAnchoredPosition(position);
        rect.SetSizeDelta(size);
        if (picture)
            object.AddComponent<Image>();
        return object;
    }

    // The finger, in screen pixels from the bottom-left corner; each takes effect in the next
    // frame stepped.
    void Press(Vector2 screen) {
        _finger = screen;
        _phase = TouchPhase::Began;
        _down = true;
    }
    void MoveTo(Vector2 screen) { _finger = screen; }
    void Release() {
        _phase = TouchPhase::Ended;
        _down = false;
    }
    // Steps `frames` frames, feeding the finger before each.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // A touch lasts one frame; fed into the kept buffer, it allocates nothing.
            if (_phase.has_value()) {
                Input::FeedTouch({0, _finger, _finger - _fed, *_phase});
                _fed = _finger;
                _phase = _down ? std::optional(TouchPhase::Moved) : std::nullopt;
            }
            engine.Step(FrameSeconds);
        }
    }
    // Press, a frame, release, a frame, and one more for the lifted finger.
    void Tap(Vector2 screen) {
        Press(screen);
        Step();
        Release();
        Step(2);
    }
    // The screen point of an element's centre.
    static Vector2 ScreenPointOf(const GameObject& object) {
        return RectTransform::LocalPointToScreenPoint(object.transform(), {});
    }

    Engine engine;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;

private:
    std::optional<EventSystem> _events;
    Vector2 _finger;
    Vector2 _fed;
    std::optional<TouchPhase> _phase;
    bool _down = false;
    int _savedWidth = 0;
    int _savedHeight = 0;
    Screen::Insets _savedInsets;
};

}  // namespace engine::testing
