/*
 * Turns each collider's local settings and its object's transform into an outline in world space.
 * worldShape() reduces the transform to a 2D frame, hands it to the subclass's BuildWorldShape and
 * keeps the result until the pose or a setting changes. Enabling and disabling enter the collider
 * in the current physics world and take it out.
 */
#include "platform/physics/Collider2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Physics2DWorld.h"

namespace engine {

Collider2D::Collider2D(const Collider2D& other)
    : MonoBehaviour(other), _offset(other._offset), _isTrigger(other._isTrigger) {}

Collider2D::~Collider2D() {
    // Normally OnDisable has left the world already; this only guards a collider
    // freed without its disable call, so the world never keeps a dangling pointer.
    if (_worldSlot != NotInWorld)
        if (Physics2DWorld* world = Physics2DWorld::Current())
            world->Forget(*this);
}

int Collider2D::layer() const {
    return gameObject().layer();
}

void Collider2D::OnEnable() {
    if (Physics2DWorld* world = Physics2DWorld::Current())
        world->Register(*this);
}

void Collider2D::OnDisable() {
    if (Physics2DWorld* world = Physics2DWorld::Current())
        world->Unregister(*this);
}

bool Collider2D::OverlapPoint(Vector2 point) const {
    return worldShape().Contains(point);
}

const detail::WorldShape& Collider2D::worldShape() const {
    const Transform& t = transform();
    const Pose pose{t.position(), t.rotation(), t.lossyScale()};
    // Compared bit for bit, so the kept outline is reused only where a new one would come out
    // the same.
    static_assert(sizeof(Pose) == 10 * sizeof(float), "a pose without padding");
    // Equal bits are stricter than equal values: 0.0 and -0.0 differ here, which costs a rebuild
    // but never reuses a wrong outline.
    if (!_shapeStale && std::memcmp(&pose, &_shapePose, sizeof(Pose)) == 0)
        return _shape;
    _shapePose = pose;
    _shapeStale = false;
    const Vector3 position = pose.position;
    const Vector3 scale = pose.scale;
    // Only the rotation about z matters in 2D: follow where the local x axis points.
    Vector3 rotatedX = pose.rotation * Vector3::right();
    Vector2 axis{rotatedX.x, rotatedX.y};
    float length = axis.magnitude();
    // The x axis has almost no length in the plane when it points along z, as after a quarter turn
    // about y; world right stands in for it. Written as a negation, the test also catches NaN.
    if (!(length > 1e-6f))
        axis = Vector2::right();
    else if (length != 1.0f)
        axis = axis / length;
    // The axis turned a quarter counterclockwise. The scales are applied to the axes with their
    // signs, so a negative one mirrors the outline.
    Vector2 perpendicular{-axis.y, axis.x};
    BuildWorldShape({position.xy(), axis * scale.x, perpendicular * scale.y}, _shape);
    return _shape;
}

void BoxCollider2D::SetSize(Vector2 size) {
    // With 0.0f as the first argument, std::max also returns zero for a NaN side.
    _size = {std::max(0.0f, size.x), std::max(0.0f, size.y)};
    OutlineChanged();
}

void BoxCollider2D::BuildWorldShape(const Frame& frame, detail::WorldShape& out) const {
    Vector2 half = _size * 0.5f;
    Vector2 o = offset();
    if (frame.axisX.y == 0.0f && frame.axisY.x == 0.0f) {  // unrotated: the common case of tiles
        Vector2 a = frame.PointAt({o.x - half.x, o.y - half.y});
        Vector2 b = frame.PointAt({o.x + half.x, o.y + half.y});
        // A negative scale swaps the corners: a width of 2 at x scale -1 gives a.x = 1 and b.x =
        // -1, so they are sorted before SetBox, which takes min above max as empty.
        out.SetBox({std::min(a.x, b.x), std::min(a.y, b.y)},
                   {std::max(a.x, b.x), std::max(a.y, b.y)});
        return;
    }
    const Vector2 corners[] = {
        frame.PointAt({o.x - half.x, o.y - half.y}), frame.PointAt({o.x + half.x, o.y - half.y}),
        frame.PointAt({o.x + half.x, o.y + half.y}), frame.PointAt({o.x - half.x, o.y + half.y})};
    out.SetPolygon(corners);
}

void CircleCollider2D::SetRadius(float radius) {
    _radius = std::max(0.0f, radius);
    OutlineChanged();
}

void CircleCollider2D::BuildWorldShape(const Frame& frame, detail::WorldShape& out) const {
    // A circle stays a circle under uneven scale: radius 0.5 at scale (2, 3) becomes 1.5.
    float scale = std::max(frame.axisX.magnitude(), frame.axisY.magnitude());
    out.SetCircle(frame.PointAt(offset()), _radius * scale);
}

PolygonCollider2D::PolygonCollider2D() {
    const Vector2 square[] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    SetPoints(square);
}

void PolygonCollider2D::SetPoints(std::span<const Vector2> points) {
    // Checked before anything is written, so a throw keeps the old outline and the copy below
    // always fits the fixed array.
    if (!detail::IsConvexOutline(points))
        throw std::invalid_argument(
            Format("A polygon collider needs a convex outline of 3 to {0} distinct corners",
                   MaxPolygonVertices));
    std::copy(points.begin(), points.end(), _points.begin());
    _pointCount = points.size();
    OutlineChanged();
}

void PolygonCollider2D::BuildWorldShape(const Frame& frame, detail::WorldShape& out) const {
    std::array<Vector2, MaxPolygonVertices> corners;
    // The offset is added in local space, so it is rotated and scaled along with the corner.
    for (std::size_t i = 0; i < _pointCount; ++i)
        corners[i] = frame.PointAt(offset() + _points[i]);
    out.SetPolygon({corners.data(), _pointCount});
}

}  // namespace engine
