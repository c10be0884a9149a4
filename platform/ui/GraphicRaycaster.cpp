/*
 * Finds the images of one canvas under a screen point and reports them as ray cast results, last
 * drawn first. Raycast runs the steps in order: CollectHits maps the point onto the root canvas's
 * plane and walks the hierarchy, the hits are reversed, and AppendResults adds the sorting values
 * that EventSystem compares across ray casters. Enabling and disabling the component adds it to
 * and takes it from the current event system.
 */
#include "platform/ui/GraphicRaycaster.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Canvas.h"
#include "platform/presentation/Image.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"

namespace engine {

namespace {

// Compares in the transform's own space, so rotation and scale are accounted for, with the size
// centred on its origin. Edges count as inside: a width of 200 with padding 10 accepts local x
// from -110 to 110.
bool Holds(const Transform& transform, Vector2 size, float padding, const Vector3& world) {
    const Vector3 local = transform.InverseTransformPoint(world);
    return local.x >= -size.x / 2.0f - padding && local.x <= size.x / 2.0f + padding &&
           local.y >= -size.y / 2.0f - padding && local.y <= size.y / 2.0f + padding;
}

struct Walk {
    const Canvas* canvas;
    Vector3 world;
    float padding;
    std::vector<GraphicRaycaster::Hit>* hits;
    int depth = 0;
};

}  // namespace

// Without an event system nothing is registered; one made later picks up the enabled ray casters
// itself.
void GraphicRaycaster::OnEnable() {
    if (EventSystem* events = EventSystem::Current())
        events->Register(*this);
}

void GraphicRaycaster::OnDisable() {
    if (EventSystem* events = EventSystem::Current())
        events->Unregister(*this);
}

// Returns false with `hits` untouched when there is no enabled canvas here, no root, or the point
// is off the screen.
bool GraphicRaycaster::CollectHits(Vector2 screen, std::vector<Hit>& hits, Vector3& world) const {
    const auto* canvas = GetComponent<Canvas>();
    const Canvas* root = canvas && canvas->enabled() ? Canvas::RootOf(transform()) : nullptr;
    if (!root)
        return false;
    const Vector2 pixels(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    const Vector2 viewport(screen.x / pixels.x, screen.y / pixels.y);
    if (viewport.x < 0.0f || viewport.x > 1.0f || viewport.y < 0.0f || viewport.y > 1.0f)
        return false;
    const Vector2 size = root->Size(pixels);
    // The canvas's origin is its centre, hence the 0.5. On a 1080 by 1920 screen with a canvas of
    // equal size, (810, 960) becomes viewport (0.75, 0.5) and local point (270, 0).
    world = root->transform().TransformPoint(Vector3((viewport.x - 0.5f) * size.x, (viewport.y - 0.5f) * size.y, 0.0f));

    Walk walk{canvas, world, raycastPadding, &hits};
    // Depth first, in drawing order; `through`: a group above lets ray casts pass.
    auto visit = [&walk](auto& self, const GameObject& object, bool through) -> void {
        if (!object.activeSelf())
            return;
        // An enabled nested canvas ends the walk here and leaves its images to a ray caster of its
        // own; a disabled one is walked as part of this canvas.
        if (const auto* nested = object.GetComponent<Canvas>(); nested && nested != walk.canvas && nested->enabled())
            return;
        if (const auto* group = object.GetComponent<CanvasGroup>(); group && group->enabled())
            through = (group->ignoreParentGroups ? false : through) || !group->blocksRaycasts;
        // A point outside the mask drops the masked object itself along with everything under it.
        if (const auto* mask = object.GetComponent<Mask>(); mask && mask->enabled())
            if (const auto* rect = object.GetComponent<RectTransform>();
                rect && !Holds(object.transform(), {rect->rect().width, rect->rect().height}, 0.0f, walk.world))
                return;
        if (const auto* image = object.GetComponent<Image>(); image && image->enabled()) {
            // Every enabled image reached takes a number, whether it can be hit or not. Parents
            // are numbered before their children, so a higher depth means drawn later.
            const int depth = walk.depth++;
            if (!through && image->raycastTarget() &&
                Holds(object.transform(), image->size(), walk.padding, walk.world))
                walk.hits->push_back({image, depth});
        }
        for (const Transform* child : object.transform().children())
            self(self, child->gameObject(), through);
    };
    visit(visit, gameObject(), false);
    return true;
}

void GraphicRaycaster::AppendResults(const std::vector<Hit>& hits, Vector2 screen, const Vector3& world,
                                     std::vector<RaycastResult>& results) const {
    // The canvas sorts as itself when it is a root or overrides sorting, else as the canvas above
    // that does.
    const Canvas* sorting = GetComponent<Canvas>();
    // Disabled canvases are passed over; if none overrides sorting, the climb ends with the
    // topmost enabled one.
    for (const Transform* up = transform().parent(); up && sorting && !sorting->overrideSorting(); up = up->parent())
        if (const auto* above = up->gameObject().GetComponent<Canvas>(); above && above->enabled())
            sorting = above;
    for (const Hit& hit : hits) {
        RaycastResult result;
        result.gameObject = &hit.graphic->gameObject();
        result.module = this;
        result.screenPosition = screen;
        // Counts the results already in the list, so it gives the order of arrival before
        // RaycastAll sorts them.
        result.index = static_cast<int>(results.size());
        result.depth = hit.depth;
        result.sortingLayer = sorting ? sorting->sortingLayerID() : 0;
        result.sortingOrder = sorting ? sorting->sortingOrder() : 0;
        result.worldPosition = world;
        result.worldNormal = Vector3(0.0f, 0.0f, -1.0f);
        results.push_back(result);
    }
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
    // `_hits` is kept between calls to reuse its storage, so it must be emptied first.
    _hits.clear();
    Vector3 world;
    if (!CollectHits(eventData.position, _hits, world))
        return;
    // Collected in drawing order, each depth once: the last drawn first is the reverse.
    std::reverse(_hits.begin(), _hits.end());
    AppendResults(_hits, eventData.position, world, results);
}

}  // namespace engine
