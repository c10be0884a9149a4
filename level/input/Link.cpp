/*
 * Draws the link through the chosen tiles in two ways. The base class keeps a list of points, and
 * coroutines ease points and colour in fixed steps, handing the list to the line renderer after
 * each change. The derived class puts pooled segments between neighbouring points at once, without
 * easing, and registers itself with the scene as the current display. In both, GetToShape receives
 * the whole link each time and works out what changed from what is held already.
 */
#include "level/input/Link.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/LineRenderer.h"
#include "platform/presentation/ParticleSystem.h"
#include "platform/presentation/SpriteRenderer.h"
#include "presentation/pool/PoolManager.h"

namespace glimvale {

namespace {

// The longest link there can be: every tile of the largest board.
constexpr std::size_t MaxLinkPoints =
    static_cast<std::size_t>(Constants::BoardMaxWidth * Constants::BoardMaxHeight);

}  // namespace

// --- The line -------------------------------------------------------------------------------

void Link::Awake() {
    _lineRenderer = GetComponent<engine::LineRenderer>();
    // Room for a link over the full board is taken once, so the list does not reallocate while a
    // link grows.
    Vertices.reserve(MaxLinkPoints);
}

void Link::GetToShape(std::span<const engine::Vector3> newVertices, Constants::ItemColor) {
    if (Vertices.empty() && !newVertices.empty())
        Fade(0.0f, 1.0f);
    else if (newVertices.empty())
        Fade(1.0f, 0.0f);

    const std::size_t common = std::min(Vertices.size(), newVertices.size());
    for (std::size_t i = 0; i < common; ++i)
        ShiftVertex(static_cast<int>(i), newVertices[i]);
    if (newVertices.size() < Vertices.size()) {
        Vertices.assign(newVertices.begin(), newVertices.end());
        Redraw();
    } else {
        for (std::size_t i = common; i < newVertices.size(); ++i)
            AddVerticesSoftly(newVertices[i]);
    }
}

void Link::ShiftVertex(int vertexIndex, engine::Vector3 targetPos) {
    StartCoroutine(ShiftVertexRoutine(vertexIndex, targetPos));
}

engine::Routine Link::ShiftVertexRoutine(int vertexIndex, engine::Vector3 targetPos) {
    const auto index = static_cast<std::size_t>(vertexIndex);
    if (index >= Vertices.size())
        co_return;
    const engine::Vector3 start = Vertices[index];
    // With a fixed step of 0.02 s each pass moves the point a fifth of the way, always measured
    // from `start`, so the motion is linear.
    for (float elapsed = 0.0f; elapsed < ShiftDurationInSeconds;
         elapsed += engine::Time::fixedDeltaTime()) {
        Vertices[index] = engine::Vector3::Lerp(start, targetPos, elapsed / ShiftDurationInSeconds);
        Redraw();
        co_await engine::WaitForFixedUpdate{};
        // The list may have shrunk or the object been switched off during the wait, so the index
        // is checked again before it is used.
        if (!gameObject().activeInHierarchy() || index >= Vertices.size())
            co_return;
    }
    // The loop ends before the ratio reaches 1, so the exact target is written here.
    Vertices[index] = targetPos;
    Redraw();
}

// The point is appended before ShiftVertex, which needs an existing index. Several points added in
// one go build on each other's starting places: after a point at 0, adding 10 starts at 4, and
// adding 20 then starts at 4 + 16 * 0.4 = 10.4.
void Link::AddVerticesSoftly(engine::Vector3 newVertex) {
    // Without a previous point there is nothing to ease from, so the first one is placed directly.
    if (Vertices.empty()) {
        Vertices.push_back(newVertex);
        Redraw();
        return;
    }
    const engine::Vector3 last = Vertices.back();
    Vertices.push_back(last + (newVertex - last) * SoftAddDistanceRatio);
    ShiftVertex(static_cast<int>(Vertices.size()) - 1, newVertex);
}

void Link::Fade(float startValue, float targetValue) {
    StopCoroutine(_fadeCo);
    // A finished fade-out leaves the object off, so it is switched on before the new routine
    // starts.
    gameObject().SetActive(true);
    _fadeCo = StartCoroutine(FadeRoutine(startValue, targetValue));
}

engine::Routine Link::FadeRoutine(float startValue, float targetValue) {
    const auto show = [this](float value) {
        if (engine::LineRenderer* line = _lineRenderer.Get())
            line->SetMaterialColor(Color, engine::Color(value, value, value, value));
    };
    for (float elapsed = 0.0f; elapsed < FadeDurationInSeconds;
         elapsed += engine::Time::fixedDeltaTime()) {
        // The factor 2 belongs to the half-second duration: at 0.25 s the fade is halfway, at 0.5
        // s complete. Changing FadeDurationInSeconds means changing the factor too.
        show(startValue + (targetValue - startValue) * std::min(1.0f, 2.0f * elapsed));
        co_await engine::WaitForFixedUpdate{};
    }
    // The last step lands on the target, not a step short of it.
    show(targetValue);
    // The exact comparison works because the target is passed through unchanged, with no
    // arithmetic on it.
    if (targetValue == 0.0f)
        gameObject().SetActive(false);
}

// The renderer is given the points only here, so a change to `Vertices` needs this call to be
// seen.
void Link::Redraw() {
    if (engine::LineRenderer* line = _lineRenderer.Get())
        line->SetPositions(Vertices);
}

// --- The segments ---------------------------------------------------------------------------

ParticularLink* ParticularLink::In(const engine::Scene& scene) {
    return scene.services().Find<ParticularLink>();
}

void ParticularLink::Awake() {
    Link::Awake();
    _scene = &gameObject().scene();
    // The previous press's visual gives its segments back before it goes: they are the pool's.
    if (ParticularLink* previous = In(*_scene); previous && previous != this) {
        previous->RemoveVertices();
        engine::Destroy(previous->gameObject());
    }
    _scene->services().Provide(*this);
    _scene->services().Provide<ILinkDisplay>(*this);
    for (const LinkColorSprite& entry : linkColorSprites) {
        const auto index = static_cast<std::size_t>(entry.color);
        // Colours beyond the table are skipped; if a colour is listed twice, the later entry wins.
        if (index < _linkColor2Sprite.size())
            _linkColor2Sprite[index] = entry.linkSprite;
    }
    _vertexObjects.reserve(MaxLinkPoints);
}

void ParticularLink::OnDestroy() {
    // The scene is set in Awake, so a visual that never woke has nothing to withdraw.
    if (_scene) {
        _scene->services().Withdraw(*this);
        _scene->services().Withdraw<ILinkDisplay>(*this);
    }
}

void ParticularLink::GetToShape(std::span<const engine::Vector3> newVertices,
                                Constants::ItemColor linkColor) {
    const int pointCount = static_cast<int>(newVertices.size());
    // Five points need four segments; one point needs none, and the clamp keeps an empty link from
    // asking for -1.
    const int segmentsWanted = std::max(pointCount - 1, 0);
    if (pointCount > 0)
        gameObject().SetActive(true);

    // Segments that stay are placed again as well, because their points may have moved. One whose
    // object is gone is skipped but keeps its index.
    const int kept = std::min(segmentsWanted, SegmentCount());
    for (int i = 0; i < kept; ++i)
        if (engine::Transform* segment = Segment(i))
            PlaceSegment(*segment, newVertices[i], newVertices[i + 1]);

    if (SegmentCount() < segmentsWanted) {
        PoolManager* pools = PoolManager::Of(*this);
        // Going from three points to five starts at segment 2 and adds 2 and 3, joining points 2-3
        // and 3-4. Without a pool manager none are added.
        for (int i = SegmentCount(); pools && i < segmentsWanted; ++i) {
            engine::Transform& segment =
                pools->GetObjectFromPool(Constants::ObjectType::Link, &transform(), true)
                    .transform();
            PlaceSegment(segment, newVertices[i], newVertices[i + 1]);
            _vertexObjects.emplace_back(&segment);
        }
    }
    // Segments leave from the end, so those that remain keep their index and their pair of points.
    while (SegmentCount() > segmentsWanted)
        ReturnLastSegment();

    Vertices.assign(newVertices.begin(), newVertices.end());

    const std::string& sprite =
        pointCount > SuperEnergizedPointCountAbove ? superEnergizeSprite : SpriteFor(linkColor);
    // All segments are visited, not just new ones: crossing the limit changes the whole link, and
    // a pooled segment may still carry the sprite of its last use.
    for (const engine::Ref<engine::Transform>& segment : _vertexObjects)
        if (segment)
            if (auto* renderer = segment->GetComponentInChildren<engine::SpriteRenderer>();
                renderer && renderer->sprite() != sprite)
                renderer->SetSprite(sprite);
}

// There is no ramp here: the start value is ignored, and any target other than exactly 1 hides the
// object.
void ParticularLink::Fade(float, float targetValue) {
    gameObject().SetActive(targetValue == 1.0f);
}

void ParticularLink::RemoveVertices() {
    while (SegmentCount() > 0)
        ReturnLastSegment();
    Vertices.clear();
    GetToShape({}, Constants::ItemColor::None);
}

// Segments go back to the pool first, then routines started on this object are stopped, and the
// object ends switched on even if a fade had hidden it.
void ParticularLink::ServeNextPress() {
    RemoveVertices();
    StopAllCoroutines();
    gameObject().SetActive(true);
}

void ParticularLink::PlaceSegment(engine::Transform& segment, const engine::Vector3& first,
                                  const engine::Vector3& second) {
    const engine::Vector3 up = first - second;
    // atan2 measures from the x axis while the segment points along its y axis, hence the 90
    // degrees. With `first` at (0, 1) and `second` at (0, 0) the angle is 90 - 90 = 0; with
    // `first` at (1, 0) it is -90.
    const float angle = std::atan2(up.y, up.x) * engine::Mathf::Rad2Deg - 90.0f;
    const engine::Quaternion rotation = engine::Quaternion::Euler(0.0f, 0.0f, angle);
    segment.SetPosition((first + second) * 0.5f);
    segment.SetRotation(rotation);
    if (auto* particles = segment.GetComponentInChildren<engine::ParticleSystem>())
        particles->main().startRotation =
            (rotation.eulerAngles().z + 90.0f) * engine::Mathf::Deg2Rad;
}

void ParticularLink::ReturnLastSegment() {
    // Copied before pop_back, which destroys the list's own entry. The entry goes even if its
    // object no longer exists, so loops that wait for the count to fall always end.
    engine::Ref<engine::Transform> segment = _vertexObjects.back();
    _vertexObjects.pop_back();
    if (!segment)
        return;
    // Stopped before the return, so the segment does not go into the pool still emitting.
    if (auto* particles = segment->GetComponentInChildren<engine::ParticleSystem>())
        particles->Stop();
    if (PoolManager* pools = PoolManager::Of(*this))
        pools->ReturnObjectToPool(segment->gameObject(), Constants::ObjectType::Link);
}

const std::string& ParticularLink::SpriteFor(Constants::ItemColor linkColor) const {
    // Static because the result is returned by reference and must outlive the call when the colour
    // lies outside the table.
    static const std::string None;
    const auto index = static_cast<std::size_t>(linkColor);
    return index < _linkColor2Sprite.size() ? _linkColor2Sprite[index] : None;
}

}  // namespace glimvale
