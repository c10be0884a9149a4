#pragma once

#include <cstdint>
#include <memory>

#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "platform/presentation/Image.h"
#include "platform/tween/Ease.h"

namespace engine {
class ContentSizeFitter;
class RectTransform;
}  // namespace engine

namespace glimvale {

// Moves its element, once at its start, so that it clears the top or the bottom inset of the
// screen's safe area (Screen::safeArea), in screen pixels. Aligned to the top, an inset of at
// least SafeAreaMinRange moves it so that its distance from the screen's top, less
// SafeAreaOffset, is measured from the safe area's top instead; the bottom mirrors that (its
// distance from the screen's bottom, less the offset, from the safe area's bottom). Smaller
// insets move nothing; left and right move nothing.
class SafeAreaTransform final : public engine::MonoBehaviour {
public:
    enum class Direction : std::uint8_t { Top = 0, Right = 1, Bottom = 2, Left = 3 };
    static constexpr float SafeAreaOffset = 140.0f;
    static constexpr float SafeAreaMinRange = 100.0f;

    Direction alignmentDirection = Direction::Top;

    // Throws std::out_of_range for a direction outside the four; nothing moves then.
    void Start() override;
    void AlignTop();
    void AlignBottom();
};

// Lets an element grow with its content up to `maxWidth` and `maxHeight`: 0.05 s after each
// enabling, a side that has reached its maximum stops fitting its content and keeps the maximum.
class ContentAutoSize final : public engine::MonoBehaviour {
public:
    static constexpr float DelayInSeconds = 0.05f;

    engine::Ref<engine::ContentSizeFitter> contentSizeFitter;
    engine::Ref<engine::RectTransform> rectTransform;
    float maxWidth = 0.0f;
    float maxHeight = 0.0f;

    ContentAutoSize() = default;
    ContentAutoSize(const ContentAutoSize& other);

    void OnEnable() override;
    void ControlSize();

protected:
    void RemapReferences(const engine::ObjectRemap& remap) override;

private:
    engine::Routine ControlSizeRoutine();
};

// Keeps a marker at the moving end of a filled bar, each frame: between `minX` (fill 0) and
// `maxX` (fill 1) along x, or along y when not `horizontal`; its own picture shows only while the
// bar is not empty.
class SliderRightFollower final : public engine::MonoBehaviour {
public:
    engine::Ref<engine::Image> targetImage;
    int minX = 0;
    int maxX = 0;
    bool horizontal = true;

    SliderRightFollower() = default;
    SliderRightFollower(const SliderRightFollower& other);

    void Start() override;
    void Update() override;
    float value() const { return _value; }

protected:
    void RemapReferences(const engine::ObjectRemap& remap) override;

private:
    engine::Ref<engine::Image> _image;
    engine::Ref<engine::RectTransform> _rectTransform;
    float _value = 0.0f;
};

// Moves its element from `startPos` to `endPos`: once, once and switched off, back and forth
// without end, or there and back once (isEndless with isInactiveAtTheEnd).
class ObjectMoveAnimation final : public engine::MonoBehaviour {
public:
    engine::Vector2 startPos;
    engine::Vector2 endPos;
    float animationDurationInSeconds = 1.0f;
    tween::Ease ease = tween::DefaultEase;
    bool isEndless = false;
    bool isInactiveAtTheEnd = false;

    void Awake() override;
    void StartAnimation();

private:
    engine::Ref<engine::RectTransform> _rectTransform;
};

// A picture drawn only where no mask has marked its canvas: its material is the one it would
// use, with the stencil comparison "not equal". The copy is made once and kept while the
// material it copies stays the same.
class UIMaskFilter final : public engine::Image {
public:
    UIMaskFilter() = default;
    UIMaskFilter(const UIMaskFilter& other) : Image(other) {}

    const engine::Material* materialForRendering() const override;

private:
    mutable std::shared_ptr<engine::Material> _filtered;
    mutable const engine::Material* _filteredFrom = nullptr;
    mutable bool _made = false;
};

}  // namespace glimvale
