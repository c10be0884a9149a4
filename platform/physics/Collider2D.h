#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/physics/Geometry2D.h"

namespace engine {

class Physics2DWorld;

// A 2D collision outline on a game object. Its layer and tag are its object's;
// it takes part in queries and triggers while it is enabled and its object is
// active. The outline follows the transform: position, rotation about z and
// lossy scale, with `offset` in the object's local space. Edges follow the
// edge rule of detail::WorldShape: an axis-aligned box covers [min, max). The world outline
// is kept once made, until the transform's world pose or the outline's own settings change.
//
// A trigger reports overlaps to the scripts of both objects through
// MonoBehaviour::OnTriggerEnter2D / OnTriggerExit2D (see Physics2DWorld).
class Collider2D : public MonoBehaviour {
public:
    ~Collider2D() override;

    Vector2 offset() const { return _offset; }
    void SetOffset(Vector2 offset) {
        _offset = offset;
        OutlineChanged();
    }
    bool isTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool isTrigger) { _isTrigger = isTrigger; }
    int layer() const;

    // Whether the point lies inside the outline as it is now.
    bool OverlapPoint(Vector2 point) const;
    // The outline in world space as it is now.
    const detail::WorldShape& worldShape() const;

    void OnEnable() final;
    void OnDisable() final;

protected:
    Collider2D() = default;
    Collider2D(const Collider2D& other);

    // Local space of the object: world point = origin + axisX * x + axisY * y.
    struct Frame {
        Vector2 origin;
        Vector2 axisX;  // rotated, scaled by the lossy x scale
        Vector2 axisY;
        Vector2 PointAt(Vector2 local) const { return origin + axisX * local.x + axisY * local.y; }
    };
    virtual void BuildWorldShape(const Frame& frame, detail::WorldShape& out) const = 0;
    // Called by every setter of the outline: the kept world outline is out of date.
    void OutlineChanged() { _shapeStale = true; }

private:
    friend class Physics2DWorld;
    static constexpr std::size_t NotInWorld = static_cast<std::size_t>(-1);

    // The world pose the kept outline was made from.
    struct Pose {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };

    Vector2 _offset;
    bool _isTrigger = false;
    std::size_t _worldSlot = NotInWorld;
    mutable bool _shapeStale = true;
    mutable Pose _shapePose;
    mutable detail::WorldShape _shape;
};

class BoxCollider2D final : public Collider2D {
public:
    BoxCollider2D() = default;
    BoxCollider2D(const BoxCollider2D&) = default;

    Vector2 size() const { return _size; }
    // Negative sides count as zero: a box of zero size covers nothing.
    void SetSize(Vector2 size);

protected:
    void BuildWorldShape(const Frame& frame, detail::WorldShape& out) const override;

private:
    Vector2 _size = Vector2::one();
};

class CircleCollider2D final : public Collider2D {
public:
    CircleCollider2D() = default;
    CircleCollider2D(const CircleCollider2D&) = default;

    float radius() const { return _radius; }
    // A negative radius counts as zero. The world radius scales with the larger lossy scale.
    void SetRadius(float radius);

protected:
    void BuildWorldShape(const Frame& frame, detail::WorldShape& out) const override;

private:
    float _radius = 0.5f;
};

// A convex outline of 3 to MaxPolygonVertices corners, in local space
// (offset added). Starts as the unit square around the object.
class PolygonCollider2D final : public Collider2D {
public:
    PolygonCollider2D();
    PolygonCollider2D(const PolygonCollider2D&) = default;

    std::span<const Vector2> points() const { return {_points.data(), _pointCount}; }
    // Throws std::invalid_argument, keeping the old outline, unless the points
    // form a convex outline of 3 to MaxPolygonVertices distinct corners.
    void SetPoints(std::span<const Vector2> points);

protected:
    void BuildWorldShape(const Frame& frame, detail::WorldShape& out) const override;

private:
    std::array<Vector2, MaxPolygonVertices> _points{};
    std::size_t _pointCount = 0;
};

}  // namespace engine
