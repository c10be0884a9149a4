#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

class Canvas;
class GameObject;
class RectTransform;

// What an element asks of the layout group it sits in, per axis. A negative value asks nothing
// and the element's own size (or its own group's) answers instead.
class LayoutElement final : public Behaviour {
public:
    bool ignoreLayout = false;
    Vector2 minSize{-1.0f, -1.0f};
    Vector2 preferredSize{-1.0f, -1.0f};
    // Shares of the room a group has left over, after every preferred size.
    Vector2 flexibleSize{-1.0f, -1.0f};
};

// Where a group puts its children when they take less room than it has.
enum class TextAnchor : std::uint8_t {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

struct RectOffset {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
};

// Arranges the active children (with a RectTransform, not ignoring layout) of its element in
// the pass (CanvasLayout), before they are placed: it sets their anchors to its top-left corner
// and their position and size. Children are taken in hierarchy order.
class LayoutGroup : public Behaviour {
public:
    RectOffset padding;
    float spacing = 0.0f;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // The sizes the children ask for, with padding and spacing, per axis (0 x, 1 y).
    virtual float MinSize(const GameObject& element, int axis) const = 0;
    virtual float PreferredSize(const GameObject& element, int axis) const = 0;
    // Places the children inside `size`, the element's rectangle.
    virtual void Arrange(GameObject& element, Vector2 size) const = 0;

protected:
    LayoutGroup() = default;
    LayoutGroup(const LayoutGroup&) = default;
};

// A row (horizontal) or a column of children.
class LinearLayoutGroup : public LayoutGroup {
public:
    // The group sets its children's size on that axis (x, y): preferred size plus a share of
    // what is left by flexibility; otherwise each keeps its own.
    bool childControlWidth = false;
    bool childControlHeight = false;
    // Children take what is left over (along the row) or the whole (across it).
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;

    float MinSize(const GameObject& element, int axis) const override;
    float PreferredSize(const GameObject& element, int axis) const override;
    void Arrange(GameObject& element, Vector2 size) const override;

protected:
    explicit LinearLayoutGroup(int mainAxis) : _mainAxis(mainAxis) {}
    LinearLayoutGroup(const LinearLayoutGroup&) = default;

private:
    float Total(const GameObject& element, int axis, bool preferred) const;
    int _mainAxis;
};

class HorizontalLayoutGroup final : public LinearLayoutGroup {
public:
    HorizontalLayoutGroup() : LinearLayoutGroup(0) {}
};

class VerticalLayoutGroup final : public LinearLayoutGroup {
public:
    VerticalLayoutGroup() : LinearLayoutGroup(1) {}
};

// Children in cells of one size, left to right and then down.
class GridLayoutGroup final : public LayoutGroup {
public:
    enum class Constraint : std::uint8_t { Flexible, FixedColumnCount, FixedRowCount };
    Vector2 cellSize{100.0f, 100.0f};
    Vector2 cellSpacing;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    float MinSize(const GameObject& element, int axis) const override;
    float PreferredSize(const GameObject& element, int axis) const override;
    void Arrange(GameObject& element, Vector2 size) const override;

private:
    // Columns and rows for `count` children in a rectangle `width` wide.
    Vector2Int Cells(int count, float width) const;
};

// Sizes its own element to what its content asks: the layout group's (or layout element's)
// minimum or preferred size, on each axis it fits.
class ContentSizeFitter final : public Behaviour {
public:
    enum class FitMode : std::uint8_t { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
};

// Shows and takes the pointer for what is under its element only within the element's
// rectangle: a clip on the element's canvas (the window keeps it as a stencil rectangle).
class Mask final : public Behaviour {
public:
    // Whether the element's own picture shows, besides clipping.
    bool showMaskGraphic = true;
};

// The layout pass of a canvas. Walks the root canvas's tree in hierarchy order: an element's
// content-size fitter sets its size, it is placed in its parent's rectangle (RectTransform::
// Place), its Image takes its size, its layout group arranges its children, then the children
// follow. Inactive objects are skipped; an object without a RectTransform hands its parent's
// rectangle on, moved into its own space. Allocates nothing.
class CanvasLayout {
public:
    // Lays out the canvas for a screen of `screen` pixels.
    static void Rebuild(const Canvas& canvas, Vector2 screen);
    // Lays out the root canvas that `element` is on, for the present screen, at once: for code
    // that changed a layout and reads the result in the same frame.
    static void ForceRebuildLayoutImmediate(RectTransform& element);

    // What an element asks for on an axis (0 x, 1 y): its layout element's value when it sets
    // one, else its layout group's, else its rectangle's size (0 for the minimum).
    static float MinSize(const GameObject& element, int axis);
    static float PreferredSize(const GameObject& element, int axis);
    static float FlexibleSize(const GameObject& element, int axis);
    // Whether a group arranges this child.
    static bool TakesPartInLayout(const GameObject& child);
};

}  // namespace engine
