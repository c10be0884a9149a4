#pragma once

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace engine {

class GameObject;
class GraphicRaycaster;

// One interface graphic under the pointer, as a ray caster found it.
struct RaycastResult {
    GameObject* gameObject = nullptr;  // valid for the frame it was found in
    const GraphicRaycaster* module = nullptr;
    float distance = 0.0f;
    Vector2 screenPosition;
    int displayIndex = 0;
    int index = 0;  // among the results of the cast
    int depth = 0;  // the graphic's drawing order in its canvas, later above
    int sortingLayer = 0;
    int sortingOrder = 0;
    Vector3 worldPosition;
    Vector3 worldNormal;
};

// The pointer as the event system hands it to handlers. Positions are screen pixels from the
// bottom-left corner.
struct PointerEventData {
    Vector2 position;
    Vector2 delta;          // since the last frame
    Vector2 pressPosition;  // where the press began
    bool dragging = false;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    // Who gets what: the object entered, the one that took the press, the one dragged.
    Ref<GameObject> pointerEnter;
    Ref<GameObject> pointerPress;
    Ref<GameObject> pointerDrag;
};

// What an interface component hears of the pointer. The event system hands each event to the
// first active, enabled component with that handler on the object hit or above it.
class IPointerEnterHandler {
public:
    virtual void OnPointerEnter(const PointerEventData& eventData) = 0;
protected:
    ~IPointerEnterHandler() = default;
};
class IPointerExitHandler {
public:
    virtual void OnPointerExit(const PointerEventData& eventData) = 0;
protected:
    ~IPointerExitHandler() = default;
};
class IPointerDownHandler {
public:
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;
protected:
    ~IPointerDownHandler() = default;
};
class IPointerUpHandler {
public:
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;
protected:
    ~IPointerUpHandler() = default;
};
class IPointerClickHandler {
public:
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
protected:
    ~IPointerClickHandler() = default;
};
class IBeginDragHandler {
public:
    virtual void OnBeginDrag(const PointerEventData& eventData) = 0;
protected:
    ~IBeginDragHandler() = default;
};
class IDragHandler {
public:
    virtual void OnDrag(const PointerEventData& eventData) = 0;
protected:
    ~IDragHandler() = default;
};
class IEndDragHandler {
public:
    virtual void OnEndDrag(const PointerEventData& eventData) = 0;
protected:
    ~IEndDragHandler() = default;
};
// The selected element (a text field with the keyboard's focus) each frame, and when it gains
// or loses the selection.
class ISelectHandler {
public:
    virtual void OnSelect() = 0;
    virtual void OnDeselect() = 0;
    virtual void OnUpdateSelected() = 0;
protected:
    ~ISelectHandler() = default;
};

}  // namespace engine
