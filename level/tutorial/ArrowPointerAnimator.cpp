/*
 * Shows one of four arrow objects, fades a picture in and runs an endless pulse on the rectangle's
 * size. Configure has to come before Initialize, because the direction starts as Zero, for which
 * Initialize throws. The pulse lives in one sequence, which Configure, Destroy and the destructor
 * each kill, as it would never end by itself.
 */
#include "level/tutorial/ArrowPointerAnimator.h"

#include <stdexcept>

#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/presentation/Image.h"
#include "platform/tween/RendererTweens.h"
#include "platform/tween/ValueTweens.h"

namespace glimvale {

// Leaves out the direction, rest size, sequence and initialized flag, so a copy of a running arrow
// neither shares its pulse nor counts as started.
ArrowPointerAnimator::ArrowPointerAnimator(const ArrowPointerAnimator& other)
    : MonoBehaviour(other),
      arrowUp(other.arrowUp),
      arrowRight(other.arrowRight),
      arrowDown(other.arrowDown),
      arrowLeft(other.arrowLeft),
      rectangle(other.rectangle),
      endSize(other.endSize),
      duration(other.duration) {}

ArrowPointerAnimator::~ArrowPointerAnimator() {
    _sequence.Kill();
}

// Points the copied references at the copy's own objects instead of the template's.
void ArrowPointerAnimator::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(arrowUp);
    remap.Remap(arrowRight);
    remap.Remap(arrowDown);
    remap.Remap(arrowLeft);
    remap.Remap(rectangle);
}

void ArrowPointerAnimator::Configure(Direction direction, engine::Vector2 startSize) {
    _direction = direction;
    _startSize = startSize;
    _sequence.Kill();
    _sequence = tween::Sequence::Create().Pause();
}

void ArrowPointerAnimator::Initialize() {
    if (_initialized)
        return;
    engine::GameObject* shown = nullptr;
    switch (_direction) {
        case Direction::Up: shown = arrowUp.Get(); break;
        case Direction::Right: shown = arrowRight.Get(); break;
        case Direction::Down: shown = arrowDown.Get(); break;
        case Direction::Left: shown = arrowLeft.Get(); break;
        // Diagonals and Zero end up here before anything has changed, so Initialize can still be
        // called after a new Configure.
        default:
            throw std::out_of_range(engine::Format("An arrow cannot point {0}",
                                                   static_cast<int>(_direction)));
    }
    _initialized = true;
    for (engine::GameObject* arrow : {arrowUp.Get(), arrowRight.Get(), arrowDown.Get(),
                                      arrowLeft.Get()})
        if (arrow)
            arrow->SetActive(arrow == shown);

    if (engine::Image* picture = GetComponentInChildren<engine::Image>()) {
        picture->SetColor(engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
        tween::Fade(*picture, 1.0f, FadeInDurationInSeconds);
    }
    engine::Image* pulsing = rectangle.Get();
    if (!pulsing)
        return;
    pulsing->SetSize(_startSize);
    // The tween functions hold this reference and test it on each use, since the image may be
    // destroyed while the pulse runs.
    const engine::Ref<engine::Image> target = pulsing;
    const auto size = [target] { return target ? target->size() : engine::Vector2(); };
    const auto setSize = [target](engine::Vector2 value) {
        if (engine::Image* live = target.Get())
            live->SetSize(value);
    };
    // Makes a new sequence when Configure was not called or its sequence is no longer active.
    if (!_sequence.IsActive())
        _sequence = tween::Sequence::Create().Pause();
    // With a rest size of 100 x 100 and the default values, the size grows to 110 x 110 in half a
    // second and shrinks back in another. Each loop ends at the size where the next one starts, so
    // the restart does not jump.
    _sequence.Append(tween::To(size, setSize, _startSize * endSize, duration)
                         .SetEase(tween::Ease::InOutSine)
                         .SetTarget(target))
        .Append(tween::To(size, setSize, _startSize, duration)
                    .SetEase(tween::Ease::InOutSine)
                    .SetTarget(target))
        .SetLoops(tween::Endless, tween::LoopType::Restart)
        .SetTarget(this)
        .Play();
}

void ArrowPointerAnimator::Destroy() {
    _sequence.Kill();
    engine::Destroy(gameObject());
}

}  // namespace glimvale
