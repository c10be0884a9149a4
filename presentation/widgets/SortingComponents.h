#pragma once

#include <vector>

#include "core/constants/Constants.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "platform/ui/GraphicRaycaster.h"

namespace engine {
class Canvas;
class Renderer;
}  // namespace engine

namespace glimvale {

struct ButtonClickEventArgs;

// Switches its canvas (or the renderer on its object) between a default and a target sorting
// layer and order when given buttons are pressed. A button in both lists resets to the default.
// Without `overrideSortingLayer`, a canvas's default is to sort with its parent. It listens from
// its creation to its destruction, disabled or not.
class SortingLayerComponent final : public engine::MonoBehaviour {
public:
    bool overrideSortingLayer = false;
    Constants::SortingLayerName defaultSortingLayerName = Constants::SortingLayerName::Default;
    Constants::SortingLayerName targetSortingLayerName = Constants::SortingLayerName::Default;
    int defaultSortingOrder = 0;
    int targetSortingOrder = 0;
    std::vector<Constants::ButtonClick> listenerButtonsToTargetCanvas;
    std::vector<Constants::ButtonClick> listenerButtonsToDefaultCanvas;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ResetToDefaultSortingLayer();
    void SetToTargetSortingLayer();
    bool isSetToTargetSortingLayer() const { return _isSetToTargetSortingLayer; }

private:
    void ButtonClickedEventHandler(const ButtonClickEventArgs& args);

    engine::Ref<engine::Canvas> _canvas;
    engine::Ref<engine::Renderer> _renderer;
    bool _isSetToTargetSortingLayer = false;
};

// The interface's ray caster where a subtree is lifted above the rest: the hits of its canvas,
// top-most first, for a pointer on the screen (there is one display, so a touch or the mouse is
// always on the canvas's). Hits of equal depth keep their drawing order. All of them sort
// through one shared list, so ray casts never run at once.
class CustomGraphicRaycaster final : public engine::GraphicRaycaster {
public:
    void Raycast(const engine::PointerEventData& eventData, std::vector<engine::RaycastResult>& results) const override;

private:
    static std::vector<Hit> s_SortedGraphics;
};

// Gives an interface subtree its own canvas that sorts above its parent's, in bands of
// LayerMultiplier orders per layer, with a ray caster so that it stays touchable. Remove()
// takes away only the canvas and ray caster it added itself (at the frame's end, with the group).
class UISortingGroup final : public engine::MonoBehaviour {
public:
    static constexpr int LayerMultiplier = 1000;

    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order);
    int SortingLayer() const { return _sortingLayer; }
    void SetSortingLayer(int layer);

    engine::Canvas& SubCanvas();
    CustomGraphicRaycaster& Raycaster();

    void Awake() override;
    void Initialize();
    // The canvas's order: the order plus the layer's band.
    void ApplySortingOrder();
    void RemoveDependencies();
    void Remove();

private:
    int _sortingOrder = 0;
    int _sortingLayer = 0;
    engine::Ref<engine::Canvas> _canvas;
    engine::Ref<CustomGraphicRaycaster> _customGraphicRaycaster;
    bool _addedCanvas = false;
    bool _addedRaycaster = false;
    bool _canvasOverrodeBefore = false;  // a canvas that was there: its own setting, given back
};

}  // namespace glimvale
