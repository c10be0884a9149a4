/*
 * Computes the sizes and places of a canvas's elements in one walk from the root down. Rebuild
 * starts LayOut on the root's children, and LayOut settles an element before it goes into that
 * element's children. Sizes are asked for upwards: a fitter or a group calls MinSize or
 * PreferredSize, which may ask a nested group, which asks its own children. Places are handed
 * downwards: a group's Arrange writes the children's anchors, sizes and positions, and the walk
 * then turns these into rectangles.
 */
#include "platform/ui/Layout.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Canvas.h"
#include "platform/presentation/Image.h"
#include "platform/ui/RectTransform.h"

namespace engine {

namespace {

float Axis(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
float Padding(const RectOffset& padding, int axis) { return axis == 0 ? padding.horizontal() : padding.vertical(); }
// Where in the room left over a group's alignment puts its content, from the left or the top.
float AlignmentShare(TextAnchor anchor, int axis) {
    // Relies on TextAnchor's order, three columns by three rows: MiddleRight is 5, so 5 % 3 = 2
    // gives 1.0 across and 5 / 3 = 1 gives 0.5 down.
    const int index = static_cast<int>(anchor);
    return 0.5f * static_cast<float>(axis == 0 ? index % 3 : index / 3);
}

// Counting, measuring and arranging go through this one filter, so they agree on which children
// exist. The RectTransform is dereferenced unchecked because TakesPartInLayout has already
// required it.
template <class Visit>
void ForEachLaidOutChild(const GameObject& element, Visit&& visit) {
    for (Transform* child : element.transform().children())
        if (CanvasLayout::TakesPartInLayout(child->gameObject()))
            visit(child->gameObject(), *child->gameObject().GetComponent<RectTransform>());
}

int LaidOutChildCount(const GameObject& element) {
    int count = 0;
    ForEachLaidOutChild(element, [&](const GameObject&, const RectTransform&) { ++count; });
    return count;
}

// Puts a child of a group at (x, y) from the group's top-left corner (y downwards), `size` big.
void PlaceInGroup(RectTransform& child, Vector2 at, Vector2 size) {
    // With both anchors on one point the parent's size adds nothing, so the size delta is the
    // child's whole size.
    child.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    child.SetSizeDelta(size);
    const Vector2 pivot = child.pivot();
    // The position is that of the pivot, with y upwards. A 100 by 50 child at (10, 20) with its
    // pivot in the middle gets (60, -45).
    child.SetAnchoredPosition({at.x + pivot.x * size.x, -(at.y + (1.0f - pivot.y) * size.y)});
}

// A disabled layout element counts as none, so the element's group or rectangle answers instead.
const LayoutElement* ElementOf(const GameObject& object) {
    const auto* element = object.GetComponent<LayoutElement>();
    return element && element->enabled() ? element : nullptr;
}

const LayoutGroup* GroupOf(const GameObject& object) {
    const auto* group = object.GetComponent<LayoutGroup>();
    return group && group->enabled() ? group : nullptr;
}

// The order matters: the fitter changes the size that Place reads, the group needs the placed
// size, and the children must be arranged before the walk places them.
void LayOut(GameObject& object, const Rect& parent) {
    if (!object.activeSelf())
        return;
    Rect own;
    if (auto* rect = object.GetComponent<RectTransform>()) {
        if (const auto* fitter = object.GetComponent<ContentSizeFitter>(); fitter && fitter->enabled()) {
            Vector2 delta = rect->sizeDelta();
            const ContentSizeFitter::FitMode modes[2] = {fitter->horizontalFit, fitter->verticalFit};
            for (int axis = 0; axis < 2; ++axis) {
                if (modes[axis] == ContentSizeFitter::FitMode::Unconstrained)
                    continue;
                const float size = modes[axis] == ContentSizeFitter::FitMode::MinSize
                                       ? CanvasLayout::MinSize(object, axis)
                                       : CanvasLayout::PreferredSize(object, axis);
                // The size delta comes on top of the part of the parent that the anchors span.
                // Anchored from 0 to 1 in a parent 900 wide, a wanted width of 600 needs a delta
                // of -300; with equal anchors the delta is the size itself.
                const float spread = Axis(rect->anchorMax(), axis) - Axis(rect->anchorMin(), axis);
                (axis == 0 ? delta.x : delta.y) = size - spread * (axis == 0 ? parent.width : parent.height);
            }
            rect->SetSizeDelta(delta);
        }
        own = rect->Place(parent);
        if (auto* image = object.GetComponent<Image>()) {
            const Vector2 size(own.width, own.height);
            if (image->size() != size)
                image->SetSize(size);
        }
        if (const LayoutGroup* group = GroupOf(object))
            group->Arrange(object, {own.width, own.height});
    } else {
        // Subtracting the object's position keeps the rectangle where it was, seen from the
        // object: a left edge at -100 becomes -130 for an object at x = 30.
        const Vector3& at = object.transform().localPosition();
        own = {parent.x - at.x, parent.y - at.y, parent.width, parent.height};
    }
    for (Transform* child : object.transform().children())
        LayOut(child->gameObject(), own);
}

}  // namespace

// --- the pass ----------------------------------------------------------------------------

bool CanvasLayout::TakesPartInLayout(const GameObject& child) {
    // Looks at the child's own active flag, not its parents', so a group below an inactive parent
    // can still be measured.
    if (!child.activeSelf() || !child.GetComponent<RectTransform>())
        return false;
    const LayoutElement* element = ElementOf(child);
    return !element || !element->ignoreLayout;
}

// Zero is an answer of its own; only a negative value passes the question on to the group.
float CanvasLayout::MinSize(const GameObject& element, int axis) {
    if (const LayoutElement* own = ElementOf(element); own && Axis(own->minSize, axis) >= 0.0f)
        return Axis(own->minSize, axis);
    if (const LayoutGroup* group = GroupOf(element))
        return group->MinSize(element, axis);
    return 0.0f;
}

float CanvasLayout::PreferredSize(const GameObject& element, int axis) {
    // A preferred size below the minimum is raised to it: 50 with a minimum of 80 gives 80.
    if (const LayoutElement* own = ElementOf(element); own && Axis(own->preferredSize, axis) >= 0.0f)
        return std::max(Axis(own->preferredSize, axis), MinSize(element, axis));
    if (const LayoutGroup* group = GroupOf(element))
        return group->PreferredSize(element, axis);
    if (const auto* rect = element.GetComponent<RectTransform>()) {
        // Unstretched, its size is its own, whether or not a pass has placed it yet.
        if (Axis(rect->anchorMin(), axis) == Axis(rect->anchorMax(), axis))
            return Axis(rect->sizeDelta(), axis);
        // A stretched element has no size of its own, so the answer is the rectangle it has at
        // present.
        return axis == 0 ? rect->rect().width : rect->rect().height;
    }
    return 0.0f;
}

// A negative value, the default, becomes 0, so it can't take away from the shares of the other
// children.
float CanvasLayout::FlexibleSize(const GameObject& element, int axis) {
    const LayoutElement* own = ElementOf(element);
    return own ? std::max(0.0f, Axis(own->flexibleSize, axis)) : 0.0f;
}

void CanvasLayout::Rebuild(const Canvas& canvas, Vector2 screen) {
    const Vector2 size = canvas.Size(screen);
    // The canvas's rectangle is centred on its origin: 1080 by 1920 starts at (-540, -960).
    const Rect whole{-size.x / 2.0f, -size.y / 2.0f, size.x, size.y};
    GameObject& root = canvas.gameObject();
    if (auto* rect = root.GetComponent<RectTransform>())
        rect->TakeCanvasSize(size);
    // The walk starts below the root, which takes its size from the canvas and not from a fitter.
    for (Transform* child : root.transform().children())
        LayOut(child->gameObject(), whole);
}

// Redoes the whole root canvas, not just this element, as sizes can depend on parents and
// siblings. Does nothing when the element is on no canvas.
void CanvasLayout::ForceRebuildLayoutImmediate(RectTransform& element) {
    if (const Canvas* root = Canvas::RootOf(element.transform()))
        Rebuild(*root, {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
}

// --- rows and columns ----------------------------------------------------------------------

float LinearLayoutGroup::Total(const GameObject& element, int axis, bool preferred) const {
    float total = 0.0f;
    int count = 0;
    ForEachLaidOutChild(element, [&](const GameObject& child, const RectTransform&) {
        const float size = preferred ? CanvasLayout::PreferredSize(child, axis) : CanvasLayout::MinSize(child, axis);
        // Along the row the sizes add up; across it the largest child decides. Three children of
        // 100 with a spacing of 10 and a padding of 5 on each side ask for 300 + 20 + 10 = 330
        // along the row.
        total = axis == _mainAxis ? total + size : std::max(total, size);
        ++count;
    });
    if (axis == _mainAxis && count > 1)
        total += spacing * static_cast<float>(count - 1);
    return total + Padding(padding, axis);
}

float LinearLayoutGroup::MinSize(const GameObject& element, int axis) const {
    return Total(element, axis, false);
}

float LinearLayoutGroup::PreferredSize(const GameObject& element, int axis) const {
    return Total(element, axis, true);
}

// Goes over the children twice: first to add up their sizes and shares, then to place them,
// because no slot is known until the total is.
void LinearLayoutGroup::Arrange(GameObject& element, Vector2 size) const {
    const int main = _mainAxis;
    const int cross = 1 - main;
    const bool controlMain = main == 0 ? childControlWidth : childControlHeight;
    const bool controlCross = cross == 0 ? childControlWidth : childControlHeight;
    const bool expandMain = main == 0 ? childForceExpandWidth : childForceExpandHeight;
    const bool expandCross = cross == 0 ? childForceExpandWidth : childForceExpandHeight;
    const float innerMain = Axis(size, main) - Padding(padding, main);
    const float innerCross = Axis(size, cross) - Padding(padding, cross);

    // Each child's size along the row and its share of what is left over.
    auto mainSize = [&](const GameObject& child, const RectTransform& rect) {
        return controlMain ? CanvasLayout::PreferredSize(child, main) : Axis({rect.rect().width, rect.rect().height}, main);
    };
    auto flexibility = [&](const GameObject& child) {
        // Forced expansion gives each child at least one share; a larger flexible size still
        // counts in full.
        return std::max(CanvasLayout::FlexibleSize(child, main), expandMain ? 1.0f : 0.0f);
    };
    float used = 0.0f;
    float flexible = 0.0f;
    int count = 0;
    ForEachLaidOutChild(element, [&](const GameObject& child, const RectTransform& rect) {
        used += mainSize(child, rect);
        flexible += flexibility(child);
        ++count;
    });
    // Leaves before count - 1 could become negative.
    if (count == 0)
        return;
    used += spacing * static_cast<float>(count - 1);
    // Never below zero: when the children need more than there is, they keep their sizes and run
    // past the end.
    const float spare = std::max(0.0f, innerMain - used);
    const float startPadding = main == 0 ? padding.left : padding.top;
    const float crossPadding = cross == 0 ? padding.left : padding.top;
    // Alignment moves the row only when no child takes the spare room; otherwise the slots fill
    // that room and the row begins at the padding.
    float at = startPadding + (flexible > 0.0f ? 0.0f : spare * AlignmentShare(childAlignment, main));
    ForEachLaidOutChild(element, [&](GameObject& child, RectTransform& rect) {
        const float own = mainSize(child, rect);
        // Two children of 100 with shares 1 and 3 and a spare of 300 get slots of 175 and 325.
        const float slot = own + (flexible > 0.0f ? spare * flexibility(child) / flexible : 0.0f);
        // A child whose size isn't controlled keeps it and is aligned inside its wider slot.
        const float shown = controlMain ? slot : own;
        const float crossOwn = Axis({rect.rect().width, rect.rect().height}, cross);
        // A controlled child fills the room across when expanding, else takes its preferred size
        // up to that room. An uncontrolled one may be larger; centred, it then sticks out equally
        // on both sides.
        const float crossShown = !controlCross ? crossOwn
                                 : expandCross ? innerCross
                                               : std::min(CanvasLayout::PreferredSize(child, cross), innerCross);
        const float offsetMain = at + (slot - shown) * AlignmentShare(childAlignment, main);
        const float offsetCross = crossPadding + (innerCross - crossShown) * AlignmentShare(childAlignment, cross);
        const Vector2 place = main == 0 ? Vector2(offsetMain, offsetCross) : Vector2(offsetCross, offsetMain);
        const Vector2 extent = main == 0 ? Vector2(shown, crossShown) : Vector2(crossShown, shown);
        PlaceInGroup(rect, place, extent);
        at += slot + spacing;
    });
}

// --- grids -------------------------------------------------------------------------------

Vector2Int GridLayoutGroup::Cells(int count, float width) const {
    if (count <= 0)
        return {0, 0};
    int columns = 1;
    switch (constraint) {
    case Constraint::FixedColumnCount: columns = std::max(1, constraintCount); break;
    case Constraint::FixedRowCount: {
        const int rows = std::max(1, constraintCount);
        // Rounds up: 7 children in 3 rows need 3 columns. The cells still fill row by row, so the
        // count is an upper limit: 5 children with 4 rows asked for make 2 columns and 3 rows.
        columns = (count + rows - 1) / rows;
        break;
    }
    case Constraint::Flexible:
        // The last column needs no gap after it, so one gap is added before dividing: cells of 100
        // with gaps of 10 fit 4 times in 430, as 440 / 110 = 4. The small extra keeps rounding
        // errors from losing a column that just fits.
        columns = std::max(1, static_cast<int>(std::floor((width - padding.horizontal() + cellSpacing.x + 0.001f) /
                                                          (cellSize.x + cellSpacing.x))));
        break;
    }
    // Without empty columns the block is only as wide as its filled cells, which is what the
    // alignment needs.
    columns = std::min(columns, count);
    return {columns, (count + columns - 1) / columns};
}

// Cells have a fixed size and can't shrink, so the minimum equals the preferred size.
float GridLayoutGroup::MinSize(const GameObject& element, int axis) const {
    return PreferredSize(element, axis);
}

float GridLayoutGroup::PreferredSize(const GameObject& element, int axis) const {
    const int count = LaidOutChildCount(element);
    const auto* rect = element.GetComponent<RectTransform>();
    Vector2Int cells = Cells(count, rect ? rect->rect().width : 0.0f);
    // The wanted width can't be derived from the present width, so a flexible grid asks for a
    // nearly square block: 10 children give 4 columns. The height does follow the present width.
    if (axis == 0 && constraint == Constraint::Flexible && count > 0)
        cells.x = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    const int along = axis == 0 ? cells.x : cells.y;
    const float cell = Axis(cellSize, axis);
    const float gap = Axis(cellSpacing, axis);
    return Padding(padding, axis) + (along > 0 ? along * cell + (along - 1) * gap : 0.0f);
}

void GridLayoutGroup::Arrange(GameObject& element, Vector2 size) const {
    const int count = LaidOutChildCount(element);
    const Vector2Int cells = Cells(count, size.x);
    // Past this point there is at least one column, which the division by cells.x below relies on.
    if (count == 0)
        return;
    const Vector2 block(cells.x * cellSize.x + (cells.x - 1) * cellSpacing.x,
                        cells.y * cellSize.y + (cells.y - 1) * cellSpacing.y);
    // Aligns the block as a whole; a last row that isn't full still starts at the left.
    const Vector2 start(padding.left + (size.x - padding.horizontal() - block.x) * AlignmentShare(childAlignment, 0),
                        padding.top + (size.y - padding.vertical() - block.y) * AlignmentShare(childAlignment, 1));
    int index = 0;
    ForEachLaidOutChild(element, [&](GameObject&, RectTransform& rect) {
        // With 4 columns, index 5 lands in column 1 of row 1.
        const int column = index % cells.x;
        const int row = index / cells.x;
        PlaceInGroup(rect,
                     {start.x + column * (cellSize.x + cellSpacing.x), start.y + row * (cellSize.y + cellSpacing.y)},
                     cellSize);
        ++index;
    });
}

}  // namespace engine
