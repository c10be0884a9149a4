/*
 * Checks the text effects by stepping an engine and reading back strings, mesh corners and visible
 * character counts. The fixture gives each of its tests a fresh engine, while WriteIconCopy, which
 * works on strings alone, is checked from a table without one. Bend is called directly to check
 * the shape of the arch, and through CurveText's routine to check when it runs again. The
 * TextAnimator routines need a component to run on and borrow a TextEqualizer for it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "presentation/ItemServices.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/text/Text.h"
#include "presentation/text/TextEffects.h"

namespace glimvale {
namespace {

using engine::GameObject;
using engine::Text;

constexpr float Frame = 1.0f / 60.0f;

class TextEffectsTest : public ::testing::Test {
protected:
    Text& MakeText(const char* name, std::string_view content = "") {
        Text& text = GameObject::Create(name).AddComponent<Text>();
        text.SetText(content);
        return text;
    }

    engine::Engine engine;
};

TEST_F(TextEffectsTest, EqualizerFollowsItsSourceEachFrame) {
    Text& source = MakeText("Source", "12");
    GameObject& copy = GameObject::Create("Copy");
    Text& target = copy.AddComponent<Text>();
    // Added after the Text on the same object, because Awake looks that Text up. `source` is set
    // later, which Update tolerates: without a source it writes nothing.
    auto& equalizer = copy.AddComponent<TextEqualizer>();
    equalizer.source = &source;
    engine.Step(Frame);
    EXPECT_EQ(target.text(), "12");
    source.SetText("11");
    // The new source text reaches the copy at the next Update, so the two differ until a frame is
    // stepped.
    EXPECT_FALSE(equalizer.IsTextEqual());
    engine.Step(Frame);
    EXPECT_EQ(target.text(), "11");
    EXPECT_TRUE(equalizer.IsTextEqual());
}

struct IconCase {
    // Becomes the end of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    std::string source;
    std::string copy;
};

class IconCopyTest : public ::testing::TestWithParam<IconCase> {};

TEST_P(IconCopyTest, HidesTheIconInTheCopiesAndKeepsItsRoom) {
    std::string copy;
    TextEqualizerWithIcon::WriteIconCopy(GetParam().source, copy);
    EXPECT_EQ(copy, GetParam().copy);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, IconCopyTest,
    ::testing::Values(
        IconCase{"IconFirst", "<sprite=3>120", "<alpha=#00><sprite=3 tint=1><alpha=#FF>120"},
        // Cut at the icon's own ">", not at the colour tag's before it.
        IconCase{"IconAfterATag", "<color=red>x</color><sprite=4>9",
                 "<alpha=#00><color=red>x</color><sprite=4 tint=1><alpha=#FF>9"},
        IconCase{"NoIcon", "120", "120"},
        // An icon tag that never closes is copied as it is, not doubled.
        IconCase{"UnclosedIcon", "<sprite=3", "<sprite=3"},
        IconCase{"UnclosedIconAfterATag", "<b>x</b><sprite=3", "<b>x</b><sprite=3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextEffectsTest, EqualizerWithIconWritesEveryTargetAndSwitchesTheCurveOnForPlainText) {
    Text& source = MakeText("Source");
    Text& shadow = MakeText("Shadow");
    Text& outline = MakeText("Outline");
    GameObject& curveObject = GameObject::Create("Curve");
    auto& curve = curveObject.AddComponent<CurveText>();
    // Switched off so that the checks below can tell whether UpdateText switched it on.
    curveObject.SetActive(false);
    auto& equalizer = GameObject::Create("Equalizer").AddComponent<TextEqualizerWithIcon>();
    equalizer.source = &source;
    equalizer.curveText = &curve;

    // With no targets IsTextEqual is true, so UpdateText returns before it reaches the curve.
    equalizer.UpdateText("5");
    EXPECT_FALSE(curveObject.activeSelf()) << "no targets: nothing at all";

    equalizer.targetTexts = {&shadow, &outline};
    Text& gone = MakeText("Gone");
    equalizer.targetTexts.push_back(&gone);
    engine::Destroy(gone.gameObject());
    // Lets the destruction take effect, so that the handle to "Gone" reads as empty in the next
    // UpdateText.
    engine.Step(Frame);
    equalizer.UpdateText("<sprite=4>250");
    EXPECT_EQ(equalizer.targetTexts.size(), 2u) << "a destroyed target is dropped";
    EXPECT_EQ(shadow.text(), "<alpha=#00><sprite=4 tint=1><alpha=#FF>250");
    EXPECT_EQ(outline.text(), shadow.text());
    EXPECT_FALSE(curveObject.activeSelf());
    EXPECT_FALSE(equalizer.IsTextEqual()) << "copies with an icon differ, so they are written again";

    equalizer.UpdateText("250");
    EXPECT_EQ(shadow.text(), "250");
    EXPECT_TRUE(curveObject.activeSelf());
}

class CurveTextTest : public TextEffectsTest {
protected:
    // The offset of each visible character's bottom middle from the baseline, in order.
    static std::vector<float> Raise(const Text& text) {
        std::vector<float> raised;
        const engine::TextInfo& info = text.textInfo();
        for (const engine::TextCharacter& character : info.characters) {
            if (!character.visible)
                continue;
            const engine::Vector3* quad = &info.vertices[character.vertexIndex];
            // Corners 0 and 3 are the two bottom ones. As one rises when the character leans, the
            // other sinks, so their average shows the lift with little of the lean.
            raised.push_back((quad[0].y + quad[3].y) / 2.0f - character.origin.y);
        }
        return raised;
    }
};

TEST_F(CurveTextTest, TheDefaultCurveRaisesTheQuartersAndKeepsEndsAndMiddleDown) {
    Text& flat = MakeText("Flat", "IIIIIIIII");
    const std::vector<float> before = Raise(flat);
    Text& text = MakeText("Arched", "IIIIIIIII");
    // The default curve peaks at 2 at the quarters, so a scale of 10 lifts by up to 20. With nine
    // equal characters, the third has its middle near 2.5 / 9 = 0.28, close to the peak, hence the
    // limit of 15. "Flat" is never bent and gives the heights to compare with.
    CurveText::Bend(text, CurveText{}.vertexCurve, 10.0f);
    const std::vector<float> after = Raise(text);
    ASSERT_EQ(after.size(), 9u);
    // Character 4 of 9 sits on the middle, 2 and 6 near the quarters.
    EXPECT_NEAR(after[4] - before[4], 0.0f, 0.3f);
    EXPECT_GT(after[2] - before[2], 15.0f);
    EXPECT_GT(after[6] - before[6], 15.0f);
    EXPECT_LT(std::abs(after[0] - before[0]), 8.0f);
    EXPECT_LT(std::abs(after[8] - before[8]), 8.0f);
    // Between, the characters lean with the slope: the second rises to the right.
    const engine::Vector3* second = &text.textInfo().vertices[text.textInfo().characters[1].vertexIndex];
    EXPECT_GT(second[3].y, second[0].y);
}

TEST_F(CurveTextTest, OneCharacterSitsAtTheMiddleAndNoWidthDividesByNothing) {
    Text& text = MakeText("One", "I");
    CurveText::Bend(text, CurveText{}.vertexCurve, 10.0f);
    EXPECT_NEAR(Raise(text)[0], 0.0f, 0.01f) << "x0 = 0.5, the curve's middle key";
    EXPECT_FLOAT_EQ(CurveText::CurvePosition(3.0f, 3.0f, 3.0f), 0.5f);
    EXPECT_FLOAT_EQ(CurveText::CurvePosition(1.0f, 0.0f, 4.0f), 0.25f);
}

TEST_F(CurveTextTest, RebendsWhenTheScaleMovesMoreThanItsEpsilon) {
    Text& text = MakeText("Arched", "IIIIIIIII");
    GameObject& object = GameObject::Create("Curve");
    // Off while the fields are filled in, so that OnEnable finds the list and the scale when it
    // starts the routine.
    object.SetActive(false);
    auto& curve = object.AddComponent<CurveText>();
    curve.textComponentList = {&text};
    curve.curveScale = 10.0f;
    object.SetActive(true);
    // Three frames are 0.05 s, longer than RebendPause, so the routine is back from its pause when
    // the next change comes.
    engine.StepFrames(3, Frame);
    const float raised = Raise(text)[2];
    EXPECT_GT(raised, 15.0f);

    curve.curveScale = 10.0f + CurveText::Epsilon / 2.0f;
    // The vertex revision is the witness: had the routine bent the text again, the number would
    // have moved.
    const auto revision = text.textInfo().vertexRevision;
    engine.StepFrames(3, Frame);
    EXPECT_EQ(text.textInfo().vertexRevision, revision) << "a change below the epsilon is not seen";

    curve.curveScale = 20.0f;
    engine.StepFrames(3, Frame);
    EXPECT_NEAR(Raise(text)[2], raised * 2.0f, 1.0f);

    text.SetText("IIIII");
    engine.StepFrames(3, Frame);
    EXPECT_EQ(Raise(text).size(), 5u);
    // Of five characters the second has its middle near 1.5 / 5 = 0.3, again close to the first
    // peak.
    EXPECT_GT(Raise(text)[1], 15.0f) << "a changed text is bent again";
}

TEST_F(TextEffectsTest, TeleTypeRevealsACharacterEveryStep) {
    Text& text = MakeText("Typed", "abcd");
    // Serves as a host for the coroutine; without a source its own Update leaves texts alone.
    auto& runner = GameObject::Create("Runner").AddComponent<TextEqualizer>();
    runner.StartCoroutine(TextAnimator::TeleType(&text));
    engine.Step(Frame);
    std::vector<int> seen{text.maxVisibleCharacters()};
    // Steps of 0.01 s are finer than TeleTypeStep, so no count is missed, and 0.4 s in all is
    // ample for four steps of 0.05 s. Only changes are noted.
    for (int step = 0; step < 40; ++step) {
        engine.Step(0.01f);
        if (text.maxVisibleCharacters() != seen.back())
            seen.push_back(text.maxVisibleCharacters());
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4}));
}

class RecordingEffect final : public IParticleSystemGroup {
public:
    // A count rather than a flag, so that an effect played twice would fail the test.
    int played = 0;
    void Play(bool) override { ++played; }
    void Clear() override {}
    void Stop(bool, engine::ParticleSystemStopBehavior) override {}
    bool AllParticlesComplete() const override { return true; }
    void SetActive(bool) override {}
    void PlayAndReturnToParent(engine::Transform*) override {}
    void WaitForCompletionAndReturnToParent(engine::Transform*) override {}
};

TEST_F(TextEffectsTest, ACharacterFliesToItsEndAndThenPlaysItsEffect) {
    GameObject& character = GameObject::Create("Character");
    character.SetActive(false);
    RecordingEffect effect;
    auto& runner = GameObject::Create("Runner").AddComponent<TextEqualizer>();
    runner.StartCoroutine(TextAnimator::MoveCharacterFromTheMiddle(&character, 0.5f, {4.0f, 2.0f, 0.0f}, &effect));
    // No frame has been stepped: the routine runs up to its first wait as soon as it starts, which
    // already activates the character.
    EXPECT_TRUE(character.activeSelf());
    // Twelve frames are 0.2 s of the 0.5 s flight, about two fifths of the way; the wide limits
    // leave room for the rhythm of the physics steps. The 30 further frames make 0.7 s, past the
    // end.
    engine.StepFrames(12, Frame);
    EXPECT_EQ(effect.played, 0);
    const engine::Vector3 halfway = character.transform().position();
    EXPECT_GT(halfway.x, 0.5f);
    EXPECT_LT(halfway.x, 3.5f);
    engine.StepFrames(30, Frame);
    EXPECT_EQ(effect.played, 1);
    EXPECT_GT(character.transform().position().x, 3.8f) << "stays where it was last placed";
}

}  // namespace
}  // namespace glimvale
