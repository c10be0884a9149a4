#pragma once

#include <span>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/ui/PointerEvents.h"

namespace engine {

class Canvas;
class GameObject;
class GraphicRaycaster;

// The interface's input: one pointer (the first touch, else the mouse with its primary button)
// ray cast against the canvases that take input, before anything else of the frame reads it.
//
// Made after the engine (the application's start, a test's fixture) and registered as its frame
// system; one exists at a time, and one made after ray casters takes in the enabled ones. Each
// frame, once the input is current, it lays out the canvases of its ray casters
// (CanvasLayout), ray casts the pointer with every ray caster and orders the hits by their
// canvas's sorting layer, then order, then drawing depth, top-most first (equal ones keep the
// ray casters' order). Then, to the first handler on the top hit or above it:
//   - pointer enter and exit, to each object from the top hit up, as the pointer comes and goes;
//   - down on a press, then up on the release, and a click when the release lands on the
//     object that took the press's click (off and back on still clicks; released off does not);
//   - begin drag, drag and end drag to the press's drag handler once the pointer has moved
//     `dragThreshold` pixels; a drag taken by another object than the press (a scroll list
//     under a button) ends the press without a click;
//   - select and deselect: a press selects the selectable under it (or nothing), and the
//     selected one hears OnUpdateSelected each frame (a text field reads the keyboard there).
// A press that begins over any ray-cast target belongs to the interface until the pointer is
// lifted: PointerOwnedByInterface says so, and the board does not see it. Once the pointer is
// lifted, hover goes on for the mouse alone.
//
// The canvases are laid out again after the frame's LateUpdate, for drawing. A frame allocates
// nothing once its lists have grown.
class EventSystem final : public IFrameSystem {
public:
    EventSystem();
    ~EventSystem() override;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    static EventSystem* Current() noexcept;

    // Pixels the pointer moves before a press becomes a drag.
    float dragThreshold = 10.0f;

    void AfterInput() override;
    void LateUpdate() override;

    // The press now down (or lifted this frame) began over the interface.
    bool PointerOwnedByInterface() const noexcept { return _owned; }
    // The same for the running event system; false without one.
    static bool IsPointerOwnedByInterface() noexcept;

    // All hits at a screen point, top-most first, into `results` (emptied first).
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;
    const PointerEventData& pointer() const noexcept { return _pointer; }

    GameObject* currentSelectedGameObject() const { return _selected.Get(); }
    void SetSelectedGameObject(GameObject* selected);

    // Lays out the canvases of the ray casters now.
    void LayOutCanvases();

    std::span<GraphicRaycaster* const> raycasters() const { return _raycasters; }
    void Register(GraphicRaycaster& raycaster);
    void Unregister(GraphicRaycaster& raycaster);

private:
    void Press(GameObject* hit);
    void Move();
    void Release(GameObject* hit);
    void UpdateHover(GameObject* hit);

    std::vector<GraphicRaycaster*> _raycasters;
    std::vector<const Canvas*> _laidOut;
    mutable std::vector<RaycastResult> _results;
    std::vector<Ref<GameObject>> _hovered;  // the hovered object, then those above it
    std::vector<GameObject*> _chain;
    PointerEventData _pointer;
    Ref<GameObject> _clickTarget;
    Ref<GameObject> _selected;
    Vector2 _lastPosition;
    bool _owned = false;
    bool _held = false;
};

}  // namespace engine
