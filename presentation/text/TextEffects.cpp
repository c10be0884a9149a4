/*
 * Copies text between labels, bends text along a curve and animates how text appears.
 * TextEqualizer polls in Update, whereas TextEqualizerWithIcon writes when UpdateText is called
 * and, for plain text, switches on the CurveText object, whose OnEnable starts a bending routine
 * for each listed active text. Bending moves mesh corners after layout, so it has to be redone
 * when the text changes. The routines hold engine::Ref handles and look the object up again after
 * a wait, since it may be destroyed in between.
 */
#include "presentation/text/TextEffects.h"

#include <algorithm>
#include <cmath>

#include "presentation/ItemServices.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Camera.h"
#include "platform/text/Text.h"

namespace glimvale {

using engine::Text;

// --- TextEqualizer ---------------------------------------------------------------------------

TextEqualizer::TextEqualizer(const TextEqualizer& other) : engine::MonoBehaviour(other), source(other.source) {}

// The copy constructor carries `source` over as it stands, so it is passed through the remap here.
// `_target` needs none, since Awake finds it on the component's own object.
void TextEqualizer::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(source);
}

void TextEqualizer::Awake() {
    _target = GetComponent<Text>();
}

bool TextEqualizer::IsTextEqual() const {
    const Text* from = source.Get();
    const Text* to = _target.Get();
    return !from || !to || from->text() == to->text();
}

void TextEqualizer::Update() {
    // IsTextEqual is false only when both texts exist, so neither pointer needs another check.
    if (!IsTextEqual())
        _target->SetText(source->text());
}

// --- TextEqualizerWithIcon -------------------------------------------------------------------

TextEqualizerWithIcon::TextEqualizerWithIcon(const TextEqualizerWithIcon& other)
    : engine::MonoBehaviour(other), source(other.source), targetTexts(other.targetTexts), curveText(other.curveText) {}

void TextEqualizerWithIcon::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(source);
    for (auto& target : targetTexts)
        remap.Remap(target);
    remap.Remap(curveText);
}

void TextEqualizerWithIcon::UpdateText(std::string_view text) {
    if (Text* from = source.Get())
        from->SetText(text);
    UpdateText();
}

// Looks at the first target alone, since UpdateText writes them all together. A missing source or
// first target counts as unequal here, unlike in TextEqualizer.
bool TextEqualizerWithIcon::IsTextEqual() const {
    if (targetTexts.empty())
        return true;
    const Text* first = targetTexts.front().Get();
    const Text* from = source.Get();
    return first && from && first->text() == from->text();
}

void TextEqualizerWithIcon::WriteIconCopy(std::string_view text, std::string& copy) {
    copy.assign(text);
    const std::size_t icon = text.find(Icon);
    if (icon == std::string_view::npos)
        return;
    // The ">" of the icon's own tag: an earlier tag's would cut the copy in the wrong place.
    const std::size_t close = text.find('>', icon);
    if (close == std::string_view::npos)
        return;
    // For "<sprite=3>120" `close` is 9: the copy takes "<sprite=3" without its ">", because Tint1
    // brings its own, and "120" follows at full opacity. `text` must not be a view into `copy`,
    // which is overwritten here while `text` is still being read.
    copy.assign(Alpha0);
    copy.append(text.substr(0, close));
    copy.append(Tint1);
    copy.append(Alpha1);
    copy.append(text.substr(close + 1));
}

void TextEqualizerWithIcon::UpdateText() {
    // Dead targets go first, because the loop below uses the pointers unchecked.
    std::erase_if(targetTexts, [](const engine::Ref<Text>& target) { return !target.Get(); });
    if (IsTextEqual())
        return;
    const Text* from = source.Get();
    if (!from)
        return;
    WriteIconCopy(from->text(), _copy);
    // WriteIconCopy changes the text only when it finds a closed icon tag, so a difference means
    // there is an icon.
    _containsIcon = _copy != from->text();
    for (const auto& target : targetTexts)
        target->SetText(_copy);
    if (_containsIcon) {
        _containsIcon = false;
        return;
    }
    // Reached for plain text; switching on an object that was off runs CurveText::OnEnable. With
    // an icon, the return above leaves the curve object as it is.
    if (CurveText* curve = curveText.Get())
        curve->gameObject().SetActive(true);
}

// --- CurveText ----------------------------------------------------------------------------

CurveText::CurveText(const CurveText& other)
    : engine::MonoBehaviour(other),
      textComponentList(other.textComponentList),
      vertexCurve(other.vertexCurve),
      curveScale(other.curveScale) {}

void CurveText::RemapReferences(const engine::ObjectRemap& remap) {
    for (auto& text : textComponentList)
        remap.Remap(text);
}

void CurveText::OnEnable() {
    SetCurveTexts();
}

void CurveText::OnDisable() {
    StopAllCoroutines();
}

void CurveText::SetCurveTexts() {
    // Stopping first keeps a text from being bent by two routines at once. A text that is inactive
    // now is left out until the next call.
    StopAllCoroutines();
    for (const auto& text : textComponentList)
        if (Text* shown = text.Get(); shown && shown->gameObject().activeInHierarchy())
            StartCoroutine(BendRoutine(text));
}

tween::AnimationCurve CurveText::CopyAnimationCurve(const tween::AnimationCurve& curve) {
    tween::AnimationCurve copy;
    for (const tween::Keyframe& key : curve.keys())
        copy.AddKey(key);
    return copy;
}

namespace {

// The one value by which BendRoutine notices a changed curve; a curve with fewer than two keys
// reads as 0.
float SecondKeyValue(const tween::AnimationCurve& curve) {
    return curve.length() > 1 ? curve.keys()[1].value : 0.0f;
}

}  // namespace

float CurveText::CurvePosition(float x, float minX, float maxX) {
    const float width = maxX - minX;
    return width > 0.0f ? (x - minX) / width : 0.5f;
}

bool CurveText::Bend(Text& text, const tween::AnimationCurve& curve, float scale) {
    // Lays the corners out flat again, so that a new bend does not add to the last one.
    text.ForceMeshUpdate();
    engine::TextInfo& info = text.mutableTextInfo();
    if (info.characters.empty())
        return false;
    const float minX = info.bounds.minX;
    const float width = info.bounds.maxX - minX;
    constexpr float RadiansToDegrees = 57.29578f;
    for (const engine::TextCharacter& character : info.characters) {
        if (!character.visible)
            continue;
        engine::Vector3* quad = &info.vertices[character.vertexIndex];
        // The pivot is the character's horizontal middle at its baseline; the corners are made
        // relative to it so that the rotation below turns each character in place.
        const engine::Vector3 mid{(quad[0].x + quad[2].x) / 2.0f, character.origin.y, 0.0f};
        for (int v = 0; v < 4; ++v) {
            quad[v].x -= mid.x;
            quad[v].y -= mid.y;
        }
        const float x0 = CurvePosition(mid.x, minX, info.bounds.maxX);
        const float x1 = x0 + 0.0001f;
        const float y0 = curve.Evaluate(x0) * scale;
        const float y1 = curve.Evaluate(x1) * scale;
        // The slope over 0.0001 of the text's width: x comes to 0.0001 * width and y is the change
        // in lift, so a wide text leans less than a narrow one under the same curve.
        engine::Vector3 tangent{x1 * width + minX - mid.x, y1 - y0, 0.0f};
        const float length = tangent.magnitude();
        tangent = length > 0.00001f ? engine::Vector3{tangent.x / length, tangent.y / length, 0.0f}
                                    : engine::Vector3{0.0f, 0.0f, 0.0f};
        // acos gives 0 to 180 degrees and loses the sign of the slope, so a falling one is taken
        // as 360 - a. A tangent of (0.8, -0.6) gives a = 36.9 and an angle of 323.1, a lean to the
        // right and down.
        const float a = std::acos(std::clamp(tangent.x, -1.0f, 1.0f)) * RadiansToDegrees;
        const float angle = (tangent.y > 0.0f ? a : 360.0f - a) / RadiansToDegrees;
        const float cosine = std::cos(angle);
        const float sine = std::sin(angle);
        for (int v = 0; v < 4; ++v) {
            const float x = quad[v].x;
            const float y = quad[v].y;
            quad[v].x = x * cosine - y * sine + mid.x;
            quad[v].y = x * sine + y * cosine + y0 + mid.y;
        }
    }
    text.UpdateVertexData();
    return true;
}

engine::Routine CurveText::BendRoutine(engine::Ref<Text> text) {
    std::uint64_t bentRevision = 0;  // a text's revision is never 0: marked as changed
    float lastScale = curveScale;
    tween::AnimationCurve lastCurve = CopyAnimationCurve(vertexCurve);
    while (Text* shown = text.Get()) {
        const bool changed = shown->revision() != bentRevision;
        if (!changed && std::abs(curveScale - lastScale) < Epsilon &&
            std::abs(SecondKeyValue(lastCurve) - SecondKeyValue(vertexCurve)) < Epsilon) {
            co_await engine::NextFrame{};
            continue;
        }
        lastScale = curveScale;
        lastCurve = CopyAnimationCurve(vertexCurve);
        // Noted before bending, so after an empty text, for which Bend returns false, the next
        // turn sees no change and waits a frame instead of spinning.
        bentRevision = shown->revision();
        if (!Bend(*shown, vertexCurve, curveScale))
            continue;
        co_await engine::WaitForSeconds{RebendPause};
    }
}

// --- TextAnimator -------------------------------------------------------------------------

engine::Routine TextAnimator::TeleType(engine::Ref<Text> textObject) {
    co_await engine::NextFrame{};
    Text* text = textObject.Get();
    if (!text)
        co_return;
    // Counted once, so the reveal runs to this length even if the text changes meanwhile. An empty
    // text skips the loop.
    const int total = static_cast<int>(text->textInfo().characters.size());
    int counter = 0;
    int shown = 0;
    text->SetMaxVisibleCharacters(0);
    while (shown < total) {
        ++counter;
        co_await engine::WaitForSeconds{TeleTypeStep};
        text = textObject.Get();
        if (!text)
            co_return;
        // For four characters this gives 1, 2, 3, 4 and the loop ends at 4, before the remainder
        // could wrap to 0.
        shown = counter % (total + 1);
        text->SetMaxVisibleCharacters(shown);
    }
}

engine::Routine TextAnimator::MoveCharacterFromTheMiddle(engine::Ref<engine::GameObject> character, float totalTime,
                                                         engine::Vector3 endPos, IParticleSystemGroup* endFX) {
    engine::Vector3 start{0.0f, 0.0f, 0.0f};
    if (const engine::Camera* camera = engine::Camera::main())
        start = camera->ScreenToWorldPoint(
            {static_cast<float>(engine::Screen::width() / 2), static_cast<float>(engine::Screen::height() / 2), 0.0f});
    if (engine::GameObject* object = character.Get()) {
        object->transform().SetPosition({0.0f, 0.0f, 0.0f});
        object->SetActive(true);
    }
    float t = 0.0f;
    // A `totalTime` of zero or less skips the loop, and with it the division, and goes straight to
    // the effect. A destroyed character ends the routine without the effect.
    while (t < totalTime) {
        engine::GameObject* object = character.Get();
        if (!object)
            co_return;
        const float along = std::clamp(t / totalTime, 0.0f, 1.0f);
        object->transform().SetPosition(start + (endPos - start) * along);
        co_await engine::WaitForFixedUpdate{};
        t += engine::Time::fixedDeltaTime();
    }
    // A plain pointer, read when the flight ends, so the effect must live that long; null means no
    // effect.
    if (endFX)
        endFX->Play(false);
}

}  // namespace glimvale
