/*
 * Decides what draws above what in the interface and in which order ray cast hits are reported.
 * One component moves the renderer or canvas on its object between two stored layer and order
 * pairs when the event hub reports a listed button. The group gives a subtree its own canvas and
 * ray caster, finding or adding them on first use, and its flags remember which it added so that
 * removal can undo just that. The ray caster gathers hits into one static list, which it empties
 * before it returns.
 */
#include "presentation/widgets/SortingComponents.h"

#include <algorithm>

#include "core/events/EventManager.h"
#include "platform/engine/GameObject.h"
#include "platform/presentation/Canvas.h"
#include "platform/presentation/Renderer.h"

namespace glimvale {

// --- SortingLayerComponent -----------------------------------------------------------------

namespace {
bool Lists(const std::vector<Constants::ButtonClick>& buttons, Constants::ButtonClick button) {
    return std::find(buttons.begin(), buttons.end(), button) != buttons.end();
}
}  // namespace

void SortingLayerComponent::Awake() {
    _canvas = GetComponent<engine::Canvas>();
    _renderer = GetComponent<engine::Renderer>();
    EventManager::OnButtonClick.Subscribe(this, &SortingLayerComponent::ButtonClickedEventHandler);
}

void SortingLayerComponent::OnDestroy() {
    EventManager::OnButtonClick.Unsubscribe(this, &SortingLayerComponent::ButtonClickedEventHandler);
}

void SortingLayerComponent::Start() {
    // Without the override, starting leaves the layer and order as they already are.
    if (overrideSortingLayer)
        ResetToDefaultSortingLayer();
}

void SortingLayerComponent::ResetToDefaultSortingLayer() {
    // A renderer takes precedence: when the object has both, the canvas is left alone. A renderer
    // also gets the default pair whatever overrideSortingLayer says; here the flag matters only to
    // a canvas.
    if (engine::Renderer* renderer = _renderer.Get()) {
        renderer->SetSortingLayerName(Constants::ToString(defaultSortingLayerName));
        renderer->SetSortingOrder(defaultSortingOrder);
    } else if (engine::Canvas* canvas = _canvas.Get()) {
        if (overrideSortingLayer) {
            canvas->SetSortingLayerName(Constants::ToString(defaultSortingLayerName));
            canvas->SetSortingOrder(defaultSortingOrder);
        } else {
            canvas->SetOverrideSorting(false);
        }
    }
    _isSetToTargetSortingLayer = false;
}

void SortingLayerComponent::SetToTargetSortingLayer() {
    // Set even when neither component is found, so it records the last request and not a visible
    // change.
    _isSetToTargetSortingLayer = true;
    if (engine::Renderer* renderer = _renderer.Get()) {
        renderer->SetSortingLayerName(Constants::ToString(targetSortingLayerName));
        renderer->SetSortingOrder(targetSortingOrder);
    } else if (engine::Canvas* canvas = _canvas.Get()) {
        // Makes the canvas sort by its own layer and order; a reset without overrideSortingLayer
        // switches exactly this off again.
        canvas->SetOverrideSorting(true);
        canvas->SetSortingLayerName(Constants::ToString(targetSortingLayerName));
        canvas->SetSortingOrder(targetSortingOrder);
    }
}

void SortingLayerComponent::ButtonClickedEventHandler(const ButtonClickEventArgs& args) {
    if (!_canvas && !_renderer)
        return;
    if (Lists(listenerButtonsToDefaultCanvas, args.ButtonClick))
        ResetToDefaultSortingLayer();
    else if (Lists(listenerButtonsToTargetCanvas, args.ButtonClick))
        SetToTargetSortingLayer();
}

// --- CustomGraphicRaycaster ----------------------------------------------------------------

std::vector<engine::GraphicRaycaster::Hit> CustomGraphicRaycaster::s_SortedGraphics;

void CustomGraphicRaycaster::Raycast(const engine::PointerEventData& eventData,
                                     std::vector<engine::RaycastResult>& results) const {
    engine::Vector3 world;
    // Without hits, results stays as the caller passed it.
    if (!CollectHits(eventData.position, s_SortedGraphics, world)) {
        s_SortedGraphics.clear();
        return;
    }
    // Greatest depth first, equal depths in their order. Collected in drawing order, so a stable
    // sort by depth is the reverse; std::stable_sort would take a buffer from the heap each cast.
    std::reverse(s_SortedGraphics.begin(), s_SortedGraphics.end());
    AppendResults(s_SortedGraphics, eventData.position, world, results);
    // clear() keeps the vector's capacity, so later casts reuse its storage until one collects
    // more hits than it can hold.
    s_SortedGraphics.clear();
}

// --- UISortingGroup ------------------------------------------------------------------------

void UISortingGroup::Awake() { Initialize(); }

void UISortingGroup::Initialize() {
    // SubCanvas() notes an existing canvas's override setting before it returns, so the value
    // given back on removal is the one from before this call.
    SubCanvas().SetOverrideSorting(true);
    Raycaster();
}

// Tries the cached reference, then a component on the object, then adds one. Asking for the canvas
// can therefore create it, and only that last step marks it as the group's own to destroy.
engine::Canvas& UISortingGroup::SubCanvas() {
    if (engine::Canvas* canvas = _canvas.Get())
        return *canvas;
    engine::Canvas* canvas = GetComponent<engine::Canvas>();
    if (!canvas) {
        canvas = &gameObject().AddComponent<engine::Canvas>();
        _addedCanvas = true;
    } else {
        _canvasOverrodeBefore = canvas->overrideSorting();
    }
    _canvas = canvas;
    return *canvas;
}

CustomGraphicRaycaster& UISortingGroup::Raycaster() {
    if (CustomGraphicRaycaster* raycaster = _customGraphicRaycaster.Get())
        return *raycaster;
    CustomGraphicRaycaster* raycaster = GetComponent<CustomGraphicRaycaster>();
    if (!raycaster) {
        raycaster = &gameObject().AddComponent<CustomGraphicRaycaster>();
        _addedRaycaster = true;
    }
    _customGraphicRaycaster = raycaster;
    return *raycaster;
}

void UISortingGroup::SetSortingOrder(int order) {
    _sortingOrder = order;
    ApplySortingOrder();
}

void UISortingGroup::SetSortingLayer(int layer) {
    _sortingLayer = layer;
    ApplySortingOrder();
}

// Layer 2 with order 5 gives 5 + 2 * 1000 = 2005. Nothing clamps the order, so bands stay apart
// only while it lies between 0 and 999.
void UISortingGroup::ApplySortingOrder() { SubCanvas().SetSortingOrder(_sortingOrder + _sortingLayer * LayerMultiplier); }

void UISortingGroup::RemoveDependencies() {
    // What was there before the group stays; what it added goes at the frame's end, as every
    // destroy does, so a ray cast or a draw under way still finds it.
    if (CustomGraphicRaycaster* raycaster = _customGraphicRaycaster.Get(); raycaster && _addedRaycaster)
        engine::Destroy(*raycaster);
    if (engine::Canvas* canvas = _canvas.Get(); canvas && _addedCanvas)
        engine::Destroy(*canvas);
    else if (canvas)
        canvas->SetOverrideSorting(_canvasOverrodeBefore);
    // With both references empty and the flags down, a second call finds nothing to destroy or
    // restore.
    _customGraphicRaycaster = nullptr;
    _canvas = nullptr;
    _addedCanvas = false;
    _addedRaycaster = false;
}

void UISortingGroup::Remove() {
    RemoveDependencies();
    engine::Destroy(*this);
}

}  // namespace glimvale
