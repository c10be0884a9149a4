#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/constants/Constants.h"
#include "items/ILinkDisplay.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/Object.h"
#include "platform/presentation/Fwd.h"

namespace glimvale {

// The visual of the link being drawn: it joins the centres of the linked tiles. The touch
// input makes one per press from the template library's link template, hands it the tile
// positions after every change of the link (GetToShape), and asks it to take itself down when
// the press ends (RemoveVertices).
//
// This base is the line variant: a line through the points (the object's LineRenderer) that
// eases new and moved points into place and fades in and out, one physics step at a time. It
// keeps its points when asked to remove them; the board's link template is the segment
// variant below.
class Link : public engine::MonoBehaviour {
public:
    // The line material's colour parameter.
    static constexpr std::string_view Color = "Color_cbdd879792d44c1bb40dbde66e006f43";
    static constexpr float ShiftDurationInSeconds = 0.1f;
    static constexpr float FadeDurationInSeconds = 0.5f;
    // A point added softly starts this far from the last point towards its place.
    static constexpr float SoftAddDistanceRatio = 0.4f;

    // The points shown, in link order.
    std::vector<engine::Vector3> Vertices;

    void Awake() override;

    // Fades in when the first points arrive and out when none are left; points present before
    // and after move to their new places, a longer list adds its extra points softly, a
    // shorter one replaces the points at once.
    virtual void GetToShape(std::span<const engine::Vector3> newVertices,
                            Constants::ItemColor linkColor);
    // Moves point `vertexIndex` to `targetPos` over ShiftDurationInSeconds; stops early when
    // the object goes inactive or the point is gone.
    virtual void ShiftVertex(int vertexIndex, engine::Vector3 targetPos);
    virtual void AddVerticesSoftly(engine::Vector3 newVertex);
    // Switches the object on and ramps the line's colour from `startValue` to `targetValue`
    // over FadeDurationInSeconds; a fade to 0 switches the object off at its end. A new fade
    // replaces a running one.
    virtual void Fade(float startValue, float targetValue);
    virtual void RemoveVertices() {}

protected:
    void Redraw();

private:
    engine::Routine ShiftVertexRoutine(int vertexIndex, engine::Vector3 targetPos);
    engine::Routine FadeRoutine(float startValue, float targetValue);

    engine::Ref<engine::LineRenderer> _lineRenderer;
    engine::Coroutine _fadeCo;
};

// The segment variant, the board's: one pooled segment object (kind Link) between each pair
// of neighbouring points, sprited in the link's colour, or all with the super-energised
// sprite once the link reaches the long-link length. The newest of these is the level's link
// display: making one takes the previous one down (its segments back to the pool) and
// destroys it, so a new press replaces the previous visual. The touch input keeps its visual
// from press to press instead (ServeNextPress), so a press makes no new object.
class ParticularLink final : public Link, public ILinkDisplay {
public:
    // More points than this show the super-energised sprite.
    static constexpr int SuperEnergizedPointCountAbove = 11;

    struct LinkColorSprite {
        Constants::ItemColor color = Constants::ItemColor::None;
        std::string linkSprite;
    };

    // --- Template values ----------------------------------------------------------------
    std::vector<LinkColorSprite> linkColorSprites;
    std::string superEnergizeSprite;

    // The scene's newest link visual, or nullptr.
    static ParticularLink* In(const engine::Scene& scene);

    void Awake() override;
    void OnDestroy() override;

    // Segments placed between the points, taken from the pool or given back as the link
    // grows or shrinks; every segment's first sprite shows the link's colour or, above
    // SuperEnergizedPointCountAbove points, the super-energised sprite.
    void GetToShape(std::span<const engine::Vector3> newVertices,
                    Constants::ItemColor linkColor) override;
    // Shown exactly when the target is 1.
    void Fade(float startValue, float targetValue) override;
    // Every segment back to the pool; nothing is shown.
    void RemoveVertices() override;
    // Taken down, shown, and the routines the pieces ran on it stopped, as a new visual in
    // its place would be.
    void ServeNextPress();

    engine::MonoBehaviour& RoutineHost() override { return *this; }

    int SegmentCount() const { return static_cast<int>(_vertexObjects.size()); }
    // Segment `index` joins points index and index + 1.
    engine::Transform* Segment(int index) const { return _vertexObjects[index].Get(); }

private:
    // At the midpoint, keeping the world forward axis, with its up axis pointing from
    // `second` to `first`.
    static void PlaceSegment(engine::Transform& segment, const engine::Vector3& first,
                             const engine::Vector3& second);
    void ReturnLastSegment();
    const std::string& SpriteFor(Constants::ItemColor linkColor) const;

    engine::Scene* _scene = nullptr;  // where it is provided, from its wake

    std::vector<engine::Ref<engine::Transform>> _vertexObjects;
    // By colour value; empty for a colour without a sprite.
    std::array<std::string, static_cast<std::size_t>(Constants::ItemColor::Tool) + 1>
        _linkColor2Sprite;
};

}  // namespace glimvale
