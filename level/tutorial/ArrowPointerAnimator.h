#pragma once

#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"

namespace engine {
class Image;
}

namespace glimvale {

// The pulsing arrow the tutorials point with. Configure sets where it points and its size at
// rest; Initialize shows the arrow object of that direction, fades its first picture in over
// FadeInDurationInSeconds and pulses the rectangle's size to endSize times the rest size and
// back, `duration` seconds each way, eased in and out, until Destroy kills the pulse and the
// arrow's object. Only the four straight directions have an arrow.
//
//     auto& arrow = engine::Instantiate(*arrowTemplate, &panel).GetComponent<ArrowPointerAnimator>();
//     arrow->Configure(ArrowPointerAnimator::Direction::Down, panelSize);
//     arrow->Initialize();
//
// An interface component; main thread only.
class ArrowPointerAnimator final : public engine::MonoBehaviour {
public:
    enum class Direction : int {
        Up = 0,
        UpRight = 1,
        Right = 2,
        DownRight = 3,
        Down = 4,
        DownLeft = 5,
        Left = 6,
        UpLeft = 7,
        Zero = 8,
    };

    static constexpr float FadeInDurationInSeconds = 0.5f;

    // Template values. The rectangle is the picture whose size pulses.
    engine::Ref<engine::GameObject> arrowUp;
    engine::Ref<engine::GameObject> arrowRight;
    engine::Ref<engine::GameObject> arrowDown;
    engine::Ref<engine::GameObject> arrowLeft;
    engine::Ref<engine::Image> rectangle;
    float endSize = 1.1f;
    float duration = 0.5f;

    ArrowPointerAnimator() = default;
    // A copy of the template starts unconfigured.
    ArrowPointerAnimator(const ArrowPointerAnimator& other);
    ~ArrowPointerAnimator() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

    void Configure(Direction direction, engine::Vector2 startSize);
    // Starts the arrow; a second call does nothing. A direction without an arrow throws
    // std::out_of_range.
    void Initialize();
    // Kills the pulse and destroys the arrow's object.
    void Destroy();

    Direction direction() const { return _direction; }
    bool IsInitialized() const { return _initialized; }

private:
    Direction _direction = Direction::Zero;
    engine::Vector2 _startSize;
    tween::Sequence _sequence;
    bool _initialized = false;
};

}  // namespace glimvale
