/*
 * Places, caps, moves and masks interface elements through five components that share no state.
 * They differ in when they act: the safe area shift runs once at Start, the size cap a moment
 * after each enabling, and the bar marker every frame. The move animation takes its start position
 * in Awake and then waits for a call to StartAnimation, while the mask filter works when its
 * material is asked for.
 */
#include "presentation/widgets/LayoutComponents.h"

#include <stdexcept>

#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"

namespace glimvale {

// --- SafeAreaTransform ---------------------------------------------------------------------

void SafeAreaTransform::Start() {
    switch (alignmentDirection) {
    case Direction::Top: AlignTop(); return;
    case Direction::Bottom: AlignBottom(); return;
    case Direction::Right:
    case Direction::Left: return;
    }
    throw std::out_of_range("alignmentDirection");
}

// The net shift is SafeAreaOffset less the inset. With a screen 2400 high and a safe area from 100
// to 2250, the inset is 150; an element at 2000 goes to 2250 - (2400 - 2000 - 140) = 1990. The
// result builds on the current position, so a second call would shift it again.
void SafeAreaTransform::AlignTop() {
    const engine::Rect safe = engine::Screen::safeArea();
    const float height = static_cast<float>(engine::Screen::height());
    if (height - (safe.y + safe.height) < SafeAreaMinRange)
        return;
    engine::Vector3 local = transform().localPosition();
    local.y = (safe.y + safe.height) - (height - local.y - SafeAreaOffset);
    transform().SetLocalPosition(local);
}

void SafeAreaTransform::AlignBottom() {
    // The mirror of the top: a shift by the safe height less the screen height would send an
    // element nearly a screen down when there is no bottom inset at all.
    const engine::Rect safe = engine::Screen::safeArea();
    if (safe.y < SafeAreaMinRange)
        return;
    engine::Vector3 local = transform().localPosition();
    // The net shift is the inset less SafeAreaOffset: with safe.y at 160, an element at 200 goes
    // to 160 + (200 - 140) = 220.
    local.y = safe.y + (local.y - SafeAreaOffset);
    transform().SetLocalPosition(local);
}

// --- ContentAutoSize -----------------------------------------------------------------------

ContentAutoSize::ContentAutoSize(const ContentAutoSize& other)
    : MonoBehaviour(other),
      contentSizeFitter(other.contentSizeFitter),
      rectTransform(other.rectTransform),
      maxWidth(other.maxWidth),
      maxHeight(other.maxHeight) {}

// The copy constructor takes these two references over as they are, so a reference added there has
// to be passed to the remap here too.
void ContentAutoSize::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(contentSizeFitter);
    remap.Remap(rectTransform);
}

void ContentAutoSize::OnEnable() { StartCoroutine(ControlSizeRoutine()); }

engine::Routine ContentAutoSize::ControlSizeRoutine() {
    co_await engine::WaitForSeconds{DelayInSeconds};
    ControlSize();
}

// Both maximums have to be set: one left at 0 is reached by any size and would shrink that side to
// nothing. The fitter is optional, the rect is not.
void ContentAutoSize::ControlSize() {
    engine::RectTransform* rect = rectTransform.Get();
    engine::ContentSizeFitter* fitter = contentSizeFitter.Get();
    if (!rect)
        return;
    // The fit is released before the size is set, since an active fitter would size the side to
    // its content again. With maxWidth 400, a width of 520 becomes 400 and one of 380 goes on
    // fitting. Nothing in this class restores the fit afterwards.
    if (rect->rect().width >= maxWidth) {
        if (fitter)
            fitter->horizontalFit = engine::ContentSizeFitter::FitMode::Unconstrained;
        rect->SetSizeWithCurrentAnchors(0, maxWidth);
    }
    if (rect->rect().height >= maxHeight) {
        if (fitter)
            fitter->verticalFit = engine::ContentSizeFitter::FitMode::Unconstrained;
        rect->SetSizeWithCurrentAnchors(1, maxHeight);
    }
}

// --- SliderRightFollower -------------------------------------------------------------------

SliderRightFollower::SliderRightFollower(const SliderRightFollower& other)
    : MonoBehaviour(other), targetImage(other.targetImage), minX(other.minX), maxX(other.maxX), horizontal(other.horizontal) {}

void SliderRightFollower::RemapReferences(const engine::ObjectRemap& remap) { remap.Remap(targetImage); }

void SliderRightFollower::Start() {
    _image = GetComponent<engine::Image>();
    _rectTransform = GetComponent<engine::RectTransform>();
}

void SliderRightFollower::Update() {
    const engine::Image* bar = targetImage.Get();
    if (!bar)
        return;
    if (engine::Image* own = _image.Get())
        own->SetEnabled(bar->fillAmount() != 0.0f);
    // Clamping keeps the marker between the two ends. With minX -100, maxX 300 and a fill of 0.25,
    // the value is -100 + 400 * 0.25 = 0; a minX above maxX simply reverses the direction.
    const float fill = engine::Mathf::Clamp01(bar->fillAmount());
    _value = static_cast<float>(minX) + static_cast<float>(maxX - minX) * fill;
    const engine::Vector3& local = transform().localPosition();
    transform().SetLocalPosition(horizontal ? engine::Vector3(_value, local.y, 0.0f) : engine::Vector3(local.x, _value, 0.0f));
}

// --- ObjectMoveAnimation -------------------------------------------------------------------

void ObjectMoveAnimation::Awake() {
    _rectTransform = GetComponent<engine::RectTransform>();
    if (engine::RectTransform* rect = _rectTransform.Get())
        rect->SetAnchoredPosition(startPos);
    else
        transform().SetLocalPosition(engine::Vector3(startPos.x, startPos.y, 0.0f));
}

void ObjectMoveAnimation::StartAnimation() {
    const engine::Vector3 end(endPos.x, endPos.y, 0.0f);
    auto move = tween::MoveLocal(transform(), end, animationDurationInSeconds).SetEase(ease);
    if (isEndless && !isInactiveAtTheEnd) {
        move.SetLoops(tween::Endless, tween::LoopType::Yoyo);
        return;
    }
    engine::Ref<engine::GameObject> object(&gameObject());
    // The tween can finish after the object is gone, so the reference is tested before any member
    // is read.
    move.OnComplete([this, object] {
        if (!object)
            return;
        // `isEndless` is tested first, so with both flags set the element returns to its start and
        // stays active. The way back does not take over `ease`.
        if (isEndless)
            tween::MoveLocal(transform(), engine::Vector3(startPos.x, startPos.y, 0.0f), animationDurationInSeconds);
        else if (isInactiveAtTheEnd)
            object->SetActive(false);
    });
}

// --- UIMaskFilter --------------------------------------------------------------------------

const engine::Material* UIMaskFilter::materialForRendering() const {
    const engine::Material* base = Image::materialForRendering();
    // `_made` is needed because the base may be null: `_filteredFrom` also starts as null, and the
    // first call would otherwise take the empty cache for a match and return null.
    if (!_made || _filteredFrom != base) {
        _filtered = std::make_shared<engine::Material>(base ? *base : engine::Material("UIMaskFilter"));
        // Set on the private copy, so other users of the base material keep their own stencil
        // comparison. The returned pointer belongs to this component and holds until a different
        // base causes a new copy.
        _filtered->SetFloat(StencilComparisonProperty, StencilNotEqual);
        _filteredFrom = base;
        _made = true;
    }
    return _filtered.get();
}

}  // namespace glimvale
