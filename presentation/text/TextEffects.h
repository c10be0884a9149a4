#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Coroutine.h"
#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "platform/tween/AnimationCurve.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace glimvale {

class IParticleSystemGroup;

// Keeps the text on its own object equal to a source text, frame by frame; writes only when
// they differ.
class TextEqualizer final : public engine::MonoBehaviour {
public:
    engine::Ref<engine::Text> source;  // template value

    TextEqualizer() = default;
    TextEqualizer(const TextEqualizer& other);
    void RemapReferences(const engine::ObjectRemap& remap) override;

    void Awake() override;
    void Update() override;
    // True without a source or a target: there is nothing to follow.
    bool IsTextEqual() const;

private:
    engine::Ref<engine::Text> _target;
};

class CurveText;

// Copies a source text into other texts (a counter's shadow and outline copies). When the
// text holds an inline icon, the copies keep the icon's room but draw it, and whatever comes
// before it, at zero opacity, so the icon is drawn once, by the source.
class TextEqualizerWithIcon final : public engine::MonoBehaviour {
public:
    static constexpr std::string_view Alpha0 = "<alpha=#00>";
    static constexpr std::string_view Alpha1 = "<alpha=#FF>";
    static constexpr std::string_view Tint1 = " tint=1>";
    static constexpr std::string_view Icon = "<sprite=";

    // Template values.
    engine::Ref<engine::Text> source;
    std::vector<engine::Ref<engine::Text>> targetTexts;
    engine::Ref<CurveText> curveText;

    TextEqualizerWithIcon() = default;
    TextEqualizerWithIcon(const TextEqualizerWithIcon& other);
    void RemapReferences(const engine::ObjectRemap& remap) override;

    void UpdateText(std::string_view text);
    void UpdateText();
    bool IsTextEqual() const;

    // The copy of `text` the targets show. Cut at the ">" that closes the icon's tag; a tag
    // that never closes leaves the text as it is.
    static void WriteIconCopy(std::string_view text, std::string& copy);

private:
    std::string _copy;
    bool _containsIcon = false;
};

// Bends the characters of texts along a curve (arched titles) and keeps them bent while the
// texts change; while nothing changes a waiting text costs one comparison a frame.
class CurveText final : public engine::MonoBehaviour {
public:
    static constexpr float Epsilon = 0.00001f;
    static constexpr float RebendPause = 0.025f;

    // Template values: x from 0 (the text's left edge) to 1 (its right edge), y the offset in
    // canvas units before `curveScale`.
    std::vector<engine::Ref<engine::Text>> textComponentList;
    tween::AnimationCurve vertexCurve{{0.0f, 0.0f}, {0.25f, 2.0f}, {0.5f, 0.0f}, {0.75f, 2.0f}, {1.0f, 0.0f}};
    float curveScale = 1.0f;

    CurveText() = default;
    CurveText(const CurveText& other);
    void RemapReferences(const engine::ObjectRemap& remap) override;

    void OnEnable() override;
    void OnDisable() override;
    // Stops every bending and starts one per listed text whose object is active.
    void SetCurveTexts();
    static tween::AnimationCurve CopyAnimationCurve(const tween::AnimationCurve& curve);

    // Where a point sits along a text from minX to maxX, 0 to 1; a text with no width sits at
    // the middle rather than dividing by zero.
    static float CurvePosition(float x, float minX, float maxX);
    // Lays one text out afresh and bends it along `curve` times `scale`; false when it has no
    // characters.
    static bool Bend(engine::Text& text, const tween::AnimationCurve& curve, float scale);

private:
    engine::Routine BendRoutine(engine::Ref<engine::Text> text);
};

// Two routines for texts; nothing in the game starts them yet.
struct TextAnimator {
    static constexpr float TeleTypeStep = 0.05f;

    // Reveals the text a character at a time.
    static engine::Routine TeleType(engine::Ref<engine::Text> textObject);
    // Flies a one-character text from the middle of the screen to `endPos` over `totalTime`
    // seconds of physics steps, then plays `endFX` where it is.
    static engine::Routine MoveCharacterFromTheMiddle(engine::Ref<engine::GameObject> character, float totalTime,
                                                      engine::Vector3 endPos, IParticleSystemGroup* endFX);
};

}  // namespace glimvale
