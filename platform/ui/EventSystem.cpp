/*
 * Turns the frame's pointer state into calls on handler components. AfterInput lays out the
 * canvases, ray casts the pointer once and hands the same top hit to Press, UpdateHover and
 * Release, while Move works from the drag target that Press stored. Those steps share `_pointer`
 * and `_held`, so their order decides what a handler sees. Ray casters come in through Register,
 * either from their own OnEnable or from the scan in the constructor. Handlers are found by
 * climbing from the hit, and Execute then calls them on that one object.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Layout.h"

namespace engine {

namespace {

// Set by the constructor and cleared by the destructor; it does not own the system.
EventSystem* g_current = nullptr;

// Calls `call` on every active, enabled component of `object` that handles H; says whether any did.
template <class H, class Call>
bool Execute(GameObject* object, Call&& call) {
    if (!object)
        return false;
    bool handled = false;
    // A handler may add components; the count is read each time round.
    for (std::size_t index = 0; index < object->componentCount(); ++index) {
        Component& component = object->GetComponentAt(index);
        H* handler = detail::ComponentCast<H>::From(&component);
        if (!handler)
            continue;
        const Behaviour* behaviour = detail::ComponentCast<Behaviour>::From(&component);
        if (behaviour && !behaviour->isActiveAndEnabled())
            continue;
        call(*handler);
        handled = true;
    }
    return handled;
}

// Applies the same test as Execute without calling anything: a disabled Behaviour does not count,
// while a component that is no Behaviour does. An object whose handlers are all disabled is
// therefore passed over, and HandlerAbove goes on to its parent.
template <class H>
bool HasHandler(const GameObject& object) {
    for (std::size_t index = 0; index < object.componentCount(); ++index) {
        Component& component = object.GetComponentAt(index);
        if (!detail::ComponentCast<H>::From(&component))
            continue;
        const Behaviour* behaviour = detail::ComponentCast<Behaviour>::From(&component);
        if (!behaviour || behaviour->isActiveAndEnabled())
            return true;
    }
    return false;
}

// The first object from `start` up with a handler of H.
template <class H>
GameObject* HandlerAbove(GameObject* start) {
    for (Transform* up = start ? &start->transform() : nullptr; up; up = up->parent())
        if (HasHandler<H>(up->gameObject()))
            return &up->gameObject();
    return nullptr;
}

}  // namespace

// The check comes before anything is registered, so a second system that throws leaves the first
// one in place. Ray casters enabled earlier found no current system in their OnEnable, which is
// why the scenes are searched for them here.
EventSystem::EventSystem() {
    if (g_current)
        throw std::logic_error("Only one event system may exist at a time");
    Engine& engine = Engine::Instance();
    engine.AddSystem(*this);
    g_current = this;
    std::vector<GraphicRaycaster*> found;
    for (const auto& scene : engine.Scenes())
        for (GameObject* root : scene->GetRootGameObjects())
            root->GetComponentsInChildren(found);
    for (GraphicRaycaster* raycaster : found)
        if (raycaster->isActiveAndEnabled())
            Register(*raycaster);
}

EventSystem::~EventSystem() {
    g_current = nullptr;
    // The engine may already be gone at this point, and there is then nothing to be removed from.
    if (Engine::HasInstance())
        Engine::Instance().RemoveSystem(*this);
}

EventSystem* EventSystem::Current() noexcept { return g_current; }

bool EventSystem::IsPointerOwnedByInterface() noexcept { return g_current && g_current->_owned; }

// Adding twice has no effect, so a ray caster is asked once per ray cast. The order of arrival
// matters: it settles ties between hits in RaycastAll.
void EventSystem::Register(GraphicRaycaster& raycaster) {
    if (std::find(_raycasters.begin(), _raycasters.end(), &raycaster) == _raycasters.end())
        _raycasters.push_back(&raycaster);
}

void EventSystem::Unregister(GraphicRaycaster& raycaster) { std::erase(_raycasters, &raycaster); }

// Canvases nested under one root lead to the same root here, so `_laidOut` keeps that root from
// being rebuilt once per ray caster.
void EventSystem::LayOutCanvases() {
    const Vector2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    _laidOut.clear();
    for (GraphicRaycaster* raycaster : _raycasters) {
        const Canvas* root = raycaster->isActiveAndEnabled() ? Canvas::RootOf(raycaster->transform()) : nullptr;
        if (!root || std::find(_laidOut.begin(), _laidOut.end(), root) != _laidOut.end())
            continue;
        _laidOut.push_back(root);
        CanvasLayout::Rebuild(*root, screen);
    }
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
    results.clear();
    for (const GraphicRaycaster* raycaster : _raycasters)
        if (raycaster->isActiveAndEnabled())
            raycaster->Raycast(eventData, results);
    // A stable insertion sort: the hits are few, and std::stable_sort takes a heap buffer.
    auto above = [](const RaycastResult& a, const RaycastResult& b) {
        // Layer outranks order and order outranks depth: a hit on layer 1 with order 0 comes
        // before one on layer 0 with order 5.
        if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        return a.depth > b.depth;
    };
    // A hit moves forward only while it is strictly above its neighbour, so equal hits keep the
    // order in which they were added.
    for (std::size_t i = 1; i < results.size(); ++i)
        for (std::size_t j = i; j > 0 && above(results[j], results[j - 1]); --j)
            std::swap(results[j], results[j - 1]);
}

void EventSystem::SetSelectedGameObject(GameObject* selected) {
    GameObject* previous = _selected.Get();
    if (previous == selected)
        return;
    // Stored before the callbacks, so both handlers already see the new selection, and selecting
    // the same object again from inside them returns at once. Either object may be null, which
    // Execute skips.
    _selected = selected;
    Execute<ISelectHandler>(previous, [](ISelectHandler& handler) { handler.OnDeselect(); });
    Execute<ISelectHandler>(selected, [](ISelectHandler& handler) { handler.OnSelect(); });
}

void EventSystem::AfterInput() {
    // Hits are tested against sizes and positions, so the layout has to be current before the ray
    // cast.
    LayOutCanvases();

    bool began = false;
    bool ended = false;
    if (Input::touchCount() > 0) {
        const Touch& touch = Input::GetTouch(0);
        _pointer.position = touch.position;
        ended = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        began = touch.phase == TouchPhase::Began && !_held;
    } else {
        const Vector3 mouse = Input::mousePosition();
        _pointer.position = Vector2(mouse.x, mouse.y);
        // The mouse is compared with `_held` instead of being asked for a change: button down
        // while not held is a press, button up while held is a release.
        began = Input::GetMouseButton(0) && !_held;
        ended = !Input::GetMouseButton(0) && _held;
    }
    // Left alone in the frame of the release, where `_held` is still true, so code running later
    // in that frame still sees the pointer as owned. It falls in the next frame without a press.
    if (!_held && !began)
        _owned = false;
    _pointer.delta = _pointer.position - _lastPosition;
    _lastPosition = _pointer.position;

    RaycastAll(_pointer, _results);
    GameObject* hit = _results.empty() ? nullptr : _results.front().gameObject;
    // Filled in before Press, which copies it into pointerPressRaycast.
    _pointer.pointerCurrentRaycast = _results.empty() ? RaycastResult{} : _results.front();

    if (began)
        Press(hit);
    UpdateHover(hit);
    // Skipped in the frame of the press. In the frame of the release it runs before Release, so
    // the last movement still reaches the drag handler, and can still start a drag, before
    // OnEndDrag.
    if (_held && !began)
        Move();
    if (ended && _held)
        Release(hit);

    // Read after the press was handled, so an object selected in this frame gets its first update
    // at once.
    if (GameObject* selected = _selected.Get(); selected && selected->activeInHierarchy())
        Execute<ISelectHandler>(selected, [](ISelectHandler& handler) { handler.OnUpdateSelected(); });
}

void EventSystem::LateUpdate() { LayOutCanvases(); }

void EventSystem::Press(GameObject* hit) {
    _held = true;
    // Any hit claims the pointer, even one with no handler on it or above it.
    _owned = hit != nullptr;
    _pointer.pressPosition = _pointer.position;
    _pointer.pointerPressRaycast = _pointer.pointerCurrentRaycast;
    _pointer.dragging = false;
    GameObject* pressed = HandlerAbove<IPointerDownHandler>(hit);
    GameObject* clicked = HandlerAbove<IPointerClickHandler>(hit);
    // An object that handles clicks but not presses still becomes pointerPress, because Release
    // gives no click when pointerPress is null.
    _pointer.pointerPress = pressed ? pressed : clicked;
    _clickTarget = clicked;
    _pointer.pointerDrag = HandlerAbove<IDragHandler>(hit);
    // A press on nothing, or on something with no select handler above it, clears the selection.
    SetSelectedGameObject(HandlerAbove<ISelectHandler>(hit));
    Execute<IPointerDownHandler>(pressed, [&](IPointerDownHandler& handler) { handler.OnPointerDown(_pointer); });
}

// The distance is measured from the press, not from the last frame: with a threshold of 10, moving
// 6 across and 8 up gives 10 and starts the drag. The same call then goes on to send the first
// OnDrag with this frame's delta.
void EventSystem::Move() {
    GameObject* dragged = _pointer.pointerDrag.Get();
    if (dragged && !_pointer.dragging &&
        (_pointer.position - _pointer.pressPosition).magnitude() >= dragThreshold) {
        Execute<IBeginDragHandler>(dragged, [&](IBeginDragHandler& handler) { handler.OnBeginDrag(_pointer); });
        _pointer.dragging = true;
        // The pressed object gets its up call now, and clearing both references keeps Release from
        // sending a second one or a click. When one object takes both press and drag, as a slider
        // can, its press stays alive.
        if (GameObject* pressed = _pointer.pointerPress.Get(); pressed && pressed != dragged) {
            Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& handler) { handler.OnPointerUp(_pointer); });
            _pointer.pointerPress = nullptr;
            _clickTarget = nullptr;
        }
    }
    // A pointer held still sends no OnDrag.
    if (dragged && _pointer.dragging && _pointer.delta != Vector2())
        Execute<IDragHandler>(dragged, [&](IDragHandler& handler) { handler.OnDrag(_pointer); });
}

void EventSystem::Release(GameObject* hit) {
    _held = false;
    GameObject* pressed = _pointer.pointerPress.Get();
    Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& handler) { handler.OnPointerUp(_pointer); });
    GameObject* clicked = _clickTarget.Get();
    // The hit may be another child than the one pressed; what counts is that the climb from it
    // reaches the same click handler.
    if (pressed && clicked && HandlerAbove<IPointerClickHandler>(hit) == clicked)
        Execute<IPointerClickHandler>(clicked, [&](IPointerClickHandler& handler) { handler.OnPointerClick(_pointer); });
    if (GameObject* dragged = _pointer.pointerDrag.Get(); dragged && _pointer.dragging)
        Execute<IEndDragHandler>(dragged, [&](IEndDragHandler& handler) { handler.OnEndDrag(_pointer); });
    // Cleared only after the up, click and end drag calls, whose handlers are passed `_pointer`
    // and can still read these fields.
    _pointer.pointerPress = nullptr;
    _pointer.pointerDrag = nullptr;
    _pointer.dragging = false;
    _clickTarget = nullptr;
}

void EventSystem::UpdateHover(GameObject* hit) {
    // A lifted finger hovers nothing; the mouse hovers where it is.
    if (Input::touchCount() > 0 && !_held && _pointer.pointerPress.Get() == nullptr) {
        const TouchPhase phase = Input::GetTouch(0).phase;
        if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled)
            hit = nullptr;
    }
    // Exits run from the innermost object outwards and enters from the outermost inwards. Moving
    // from one button to its neighbour in the same panel sends an exit to the first and an enter
    // to the second; the panel is in both chains and hears nothing.
    _chain.clear();
    for (Transform* up = hit ? &hit->transform() : nullptr; up; up = up->parent())
        _chain.push_back(&up->gameObject());
    auto inChain = [&](const GameObject* object) {
        return std::find(_chain.begin(), _chain.end(), object) != _chain.end();
    };
    for (const Ref<GameObject>& was : _hovered)
        if (GameObject* object = was.Get(); object && !inChain(object)) {
            _pointer.pointerEnter = object;
            Execute<IPointerExitHandler>(object, [&](IPointerExitHandler& handler) { handler.OnPointerExit(_pointer); });
        }
    for (auto it = _chain.rbegin(); it != _chain.rend(); ++it) {
        GameObject* object = *it;
        const bool wasHovered = std::any_of(_hovered.begin(), _hovered.end(),
                                            [&](const Ref<GameObject>& was) { return was.Get() == object; });
        if (!wasHovered) {
            _pointer.pointerEnter = object;
            Execute<IPointerEnterHandler>(object, [&](IPointerEnterHandler& handler) { handler.OnPointerEnter(_pointer); });
        }
    }
    _hovered.resize(_chain.size());
    for (std::size_t i = 0; i < _chain.size(); ++i)
        _hovered[i] = _chain[i];
    // The loops above pointed pointerEnter at each object being told; it ends on the hit itself,
    // or null.
    _pointer.pointerEnter = hit;
}

}  // namespace engine
