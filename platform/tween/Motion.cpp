/*
 * Turns a node's shape into the property value for a given loop and time. CaptureStart runs first:
 * it reads the property through the accessor, stores the start and prepares what the motion needs,
 * such as a shake's offsets or a path's distances. ValueAt then eases t and switches on the
 * motion; it leaves the node unchanged, so times may be asked for in any order. Shakes and paths
 * share node.points, as offsets from the start in one and as positions in the other.
 */
#include <algorithm>
#include <cmath>

#include "platform/engine/Random.h"
#include "platform/tween/TweenNode.h"

namespace tween::detail {
namespace {

using engine::Quaternion;
using engine::Vector3;

// A shake swings `vibrato` times a second (at least twice) between random
// offsets and ends where it began. Each swing turns 180 degrees from the last,
// give or take up to `randomness` degrees, in the plane of the first two axes
// that have a strength; with one such axis it swings along it. With fadeOut
// the swings shrink linearly to nothing.
void PlanShake(Node& node) {
    const Node::Shape& shape = node.shape;
    // With vibrato 10 and a duration of 0.5 this gives 5 swings: 6 points, of which the 4 between
    // the ends are random.
    const int swings =
        std::max(2, static_cast<int>(std::lround(shape.vibrato * node.settings.duration)));
    const float randomness = std::clamp(shape.randomness, 0.0f, 180.0f);
    int first = -1;
    int second = -1;
    for (int axis = 0; axis < 3; ++axis) {
        if (Axis(shape.amount, axis) == 0.0f)
            continue;
        if (first < 0)
            first = axis;
        else if (second < 0)
            second = axis;
    }

    // CaptureStart may plan the same node again, so the old offsets must go first.
    node.points.clear();
    node.points.emplace_back();
    float angle = 0.0f;
    for (int swing = 1; swing < swings; ++swing) {
        if (swing == 1) {
            // With one axis only the cosine counts, and 0 or 180 gives the first swing the full
            // strength to one side or the other.
            angle = second < 0 ? (engine::Random::value() < 0.5f ? 0.0f : 180.0f)
                               : engine::Random::Range(0.0f, 360.0f);
        } else {
            angle += 180.0f + engine::Random::Range(-randomness, randomness);
        }
        // For 5 swings the sizes are 0.8, 0.6, 0.4 and 0.2, and the closing point completes the
        // fade.
        const float size = shape.fadeOut ? 1.0f - static_cast<float>(swing) / swings : 1.0f;
        const float radians = angle * engine::Mathf::Deg2Rad;
        Vector3 offset;
        if (first >= 0)
            Axis(offset, first) = std::cos(radians) * Axis(shape.amount, first) * size;
        if (second >= 0)
            Axis(offset, second) = std::sin(radians) * Axis(shape.amount, second) * size;
        node.points.push_back(offset);
    }
    node.points.emplace_back();
}

void MeasurePath(Node& node) {
    // Each length is the distance from the first point, so the list never decreases, as the binary
    // search in PointBehind requires.
    node.lengths.resize(node.points.size());
    float distance = 0.0f;
    for (std::size_t i = 0; i < node.points.size(); ++i) {
        if (i > 0)
            distance += Vector3::Distance(node.points[i - 1], node.points[i]);
        node.lengths[i] = distance;
    }
}

// The last point at or behind `distance` along the path.
std::size_t PointBehind(const Node& node, float distance) {
    // Among equal lengths the last one wins: with 0, 2, 2, 5 and a distance of 2 the result is
    // index 2. The max covers a distance below the first length.
    auto after = std::upper_bound(node.lengths.begin(), node.lengths.end(), distance);
    return static_cast<std::size_t>(std::max<std::ptrdiff_t>(after - node.lengths.begin() - 1, 0));
}

Vector3 AlongPath(const Node& node, float e) {
    const std::size_t last = node.points.size() - 1;
    // The ends return the stored points themselves, so a path lands exactly on its last waypoint
    // and an overshooting ease is held there. The test for a single point also keeps last - 1
    // below from wrapping round.
    if (e >= 1.0f)
        return node.points[last];
    if (e <= 0.0f || last == 0)
        return node.points[0];
    const float distance = e * node.lengths[last];
    // Lengths 0, 2, 5 at e 0.6 give distance 3, segment 1 and a third of the way along it. The min
    // keeps i + 1 in range should rounding bring the distance up to the full length.
    const std::size_t i = std::min(PointBehind(node, distance), last - 1);
    const float span = node.lengths[i + 1] - node.lengths[i];
    // Two equal neighbouring points have no span to divide by.
    const float along = span > 0.0f ? (distance - node.lengths[i]) / span : 1.0f;
    return Vector3::LerpUnclamped(node.points[i], node.points[i + 1], along);
}

// Segments take equal shares of e, however far apart their points are: with 6 points, e 0.5 lies
// halfway between points 2 and 3.
Vector3 ShakeOffset(const Node& node, float e) {
    const int segments = static_cast<int>(node.points.size()) - 1;
    const float at = std::clamp(e, 0.0f, 1.0f) * segments;
    const int i = std::min(static_cast<int>(at), segments - 1);
    return Vector3::LerpUnclamped(node.points[i], node.points[i + 1], at - i);
}

// A punch goes out along its direction and back `vibrato` + 1 half-swings,
// dying away linearly; swings past the start reach `elasticity` of the size of
// the swings out.
Vector3 PunchOffset(const Node& node, float e) {
    const float halfSwings = static_cast<float>(std::max(node.shape.vibrato, 0) + 1);
    // With vibrato 3 there are four half-swings; the sine first peaks at e 0.125, where the fade
    // leaves 0.875 of the amount.
    float wave = std::sin(engine::Mathf::PI * halfSwings * e);
    if (wave < 0.0f)
        wave *= std::clamp(node.shape.elasticity, 0.0f, 1.0f);
    return node.shape.amount * ((1.0f - e) * wave);
}

Value4 WithOffset(const Node& node, const Vector3& offset) {
    // Rotations combine by multiplication, and the offset is read as Euler angles. Both branches
    // build on the captured start, so offsets don't pile up from frame to frame.
    if (node.shape.rotational)
        return Pack(ToQuaternion(node.shape.from) * Quaternion::Euler(offset));
    return node.shape.from + Pack(offset);
}

}  // namespace

void CaptureStart(Node& node) {
    Node::Shape& shape = node.shape;
    const Value4 current = node.accessor->get(node.subject);
    shape.origin = current;
    switch (shape.motion) {
        case Motion::Lerp:
        case Motion::Jump:
            shape.from = current;
            shape.change = shape.to - shape.from;
            break;
        case Motion::Euler: {
            const Vector3 start = ToQuaternion(current).eulerAngles();
            shape.from = Pack(start);
            shape.to = Pack(shape.amount);
            if (!shape.fullRotation)
                for (int axis = 0; axis < 3; ++axis)
                    Axis(shape.to, axis) =
                        Axis(start, axis) +
                        engine::Mathf::DeltaAngle(Axis(start, axis), Axis(shape.amount, axis));
            shape.change = shape.to - shape.from;
            break;
        }
        case Motion::Slerp:
        case Motion::Punch:
            shape.from = current;
            break;
        case Motion::Shake:
            shape.from = current;
            PlanShake(node);
            break;
        case Motion::Path:
            // Point 0 is a placeholder until now, and the distances depend on it, so measuring has
            // to come second.
            node.points[0] = ToVector3(current);
            MeasurePath(node);
            break;
    }
}

Value4 ValueAt(const Node& node, std::int64_t loop, float t) {
    const Node::Shape& shape = node.shape;
    const float e = Eased(node, t);
    switch (shape.motion) {
        case Motion::Lerp:
        case Motion::Euler: {
            // Incremental loops, of this tween or of a sequence around it, move
            // the way on by whole changes; computed, not summed, so nothing drifts.
            const Node::Settings& settings = node.settings;
            const bool incremental = settings.loopType == LoopType::Incremental;
            // An incremental tween of 3 loops, on loop 1 of pass 2, is at step 1 + 2 * 3 = 7. The
            // max keeps a loop count below one from cancelling or reversing the passes.
            const std::int64_t step =
                (incremental ? loop : 0) +
                node.progress.passes * (incremental ? std::max(settings.loops, 1) : 1);
            Value4 value;
            // Exact comparison, not a range, lets an overshooting ease go beyond the ends. On step
            // 0 the captured value itself is returned, free of the rounding of a trip through
            // Euler angles.
            if (e == 0.0f) {
                if (step == 0)
                    return shape.origin;
                value = shape.from + shape.change * float(step);
            } else if (e == 1.0f) {
                if (step == 0)
                    return shape.motion == Motion::Euler ? Pack(Quaternion::Euler(shape.amount))
                                                         : shape.to;
                value = shape.from + shape.change * float(step + 1);
            } else {
                value = shape.from + shape.change * (float(step) + e);
            }
            if (shape.motion == Motion::Euler)
                return Pack(Quaternion::Euler(ToVector3(value)));
            return value;
        }
        case Motion::Slerp:
            // Unlike the lerps, a slerp is held at its ends when the ease overshoots, and its
            // value doesn't depend on the loop.
            if (e <= 0.0f || e >= 1.0f)
                return e <= 0.0f ? shape.from : shape.to;
            return Pack(Quaternion::Slerp(ToQuaternion(shape.from), ToQuaternion(shape.to), e));
        case Motion::Path:
            return Pack(AlongPath(node, e));
        case Motion::Shake:
            if (e <= 0.0f || e >= 1.0f)
                return shape.from;
            return WithOffset(node, ShakeOffset(node, e));
        case Motion::Punch:
            if (e <= 0.0f || e >= 1.0f)
                return shape.from;
            return WithOffset(node, PunchOffset(node, e));
        case Motion::Jump: {
            if (e == 0.0f || e == 1.0f)
                return e == 0.0f ? shape.from : shape.to;
            Value4 value = shape.from + shape.change * e;
            const float hop = e * static_cast<float>(std::max(shape.jumps, 1));
            const float phase = hop - std::floor(hop);
            // 4p(1 - p) is 0 at both ends of a hop and 1 in its middle, so power is the height
            // above the straight line. With 2 jumps, e 0.25 is the top of the first.
            value.y += 4.0f * shape.power * phase * (1.0f - phase);
            return value;
        }
    }
    return shape.from;
}

// Index 0 is the start and the waypoints count from 1. It reads the lengths, so CaptureStart must
// have run.
int WaypointAt(const Node& node, float t) {
    const float e = Eased(node, t);
    const std::size_t last = node.points.size() - 1;
    if (e >= 1.0f)
        return static_cast<int>(last);
    // A waypoint counts as reached when float rounding leaves the mover a hair short of it.
    const float total = node.lengths[last];
    return static_cast<int>(PointBehind(node, std::max(e, 0.0f) * total + total * 1e-5f));
}

}  // namespace tween::detail
