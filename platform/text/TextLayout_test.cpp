/*
 * Checks the text layout from the outside, through Text, with real shaping and fonts. A
 * parameterised test runs strings of several kinds through the same checks on lines, characters
 * and quads; the others cover alignment, auto size, inline icons, and size tags with effects. Each
 * sets up a text, then reads textInfo(), which does the pending layout at that moment.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/text/Text.h"

namespace engine {
namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    // Nothing is laid out here, so a test can still change settings at no cost. Until it does, the
    // text is centred on its anchor in a box open on both axes.
    Text& Make(std::string_view content, float size = 40.0f) {
        Text& text = GameObject::Create("Label").AddComponent<Text>();
        text.SetFontSize(size);
        text.SetText(content);
        return text;
    }

    Engine engine;
};

struct ShapingCase {
    const char* name;
    std::string text;
    float boxWidth;
    int lines;
    int characters;  // drawn quads, spaces and line ends included
    // Compared only in cases that expect a single line.
    bool reversed;   // glyphs come out right to left
    bool box;        // a character the font lacks shows its box
};

class ShapingTest : public TextLayoutTest, public ::testing::WithParamInterface<ShapingCase> {};

TEST_P(ShapingTest, ShapesBreaksAndPlacesEveryCharacter) {
    const ShapingCase& c = GetParam();
    Text& text = Make(c.text);
    // A height of 0 leaves the box open downwards, so only the width shapes the lines.
    text.SetBox({c.boxWidth, 0.0f});
    text.SetAlignment(TextAlignment::Left);
    const TextInfo& info = text.textInfo();
    EXPECT_EQ(info.lineCount, c.lines);
    ASSERT_EQ(static_cast<int>(info.characters.size()), c.characters);
    ASSERT_EQ(info.vertices.size(), info.characters.size() * 4);
    for (const TextCharacter& character : info.characters) {
        if (!character.visible)
            continue;
        const Vector3* quad = &info.vertices[character.vertexIndex];
        EXPECT_LT(quad[0].x, quad[2].x) << "left of right";
        EXPECT_LT(quad[0].y, quad[1].y) << "bottom below top";
        EXPECT_EQ(quad[0].x, quad[1].x);
        EXPECT_EQ(quad[1].y, quad[2].y);
        EXPECT_EQ(quad[2].x, quad[3].x);
        // Ink may reach a little past its advance, hence the half unit of tolerance. Spaces
        // hanging over the edge have no ink and were skipped above.
        if (c.boxWidth > 0.0f) {
            EXPECT_LE(quad[2].x, c.boxWidth / 2.0f + 0.5f) << "kept inside the box";
        }
    }
    const TextCharacter& first = info.characters.front();
    const TextCharacter& last = info.characters.back();
    // Characters are stored in drawing order, left to right, while clusters follow the text. In a
    // right-to-left word the first one drawn therefore has the highest cluster.
    if (c.lines == 1) {
        EXPECT_EQ(first.cluster > last.cluster, c.reversed);
    }
    // Glyph 0 is the font's box for a missing character. Line ends are never given a glyph, so the
    // check for visibility keeps them from counting.
    bool boxShown = false;
    for (const TextCharacter& character : info.characters)
        boxShown |= character.glyph == 0 && character.visible;
    EXPECT_EQ(boxShown, c.box);
}

// Counts are of characters, not bytes: the accented string has 12 bytes but 10 characters. Spaces
// at a wrap still count, so "one two three four" keeps all 18 on two lines. "a\nb\n" gives two
// letters and two line ends, with an empty third line after the last.
INSTANTIATE_TEST_SUITE_P(
    Strings, ShapingTest,
    ::testing::Values(ShapingCase{"Ascii", "Moves 12", 0.0f, 1, 8, false, false},
                      ShapingCase{"Accents", "Caf\xC3\xA9 na\xC3\xAFve", 0.0f, 1, 10, false, false},
                      ShapingCase{"RightToLeft", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", 0.0f, 1, 4, true, false},
                      ShapingCase{"EmojiFallsBackToTheBox", "a\xF0\x9F\xA7\x99", 0.0f, 1, 2, false, true},
                      ShapingCase{"WrapsAtSpaces", "one two three four", 200.0f, 2, 18, false, false},
                      ShapingCase{"BreaksALongWord", "abcdefghijklmnopqrstuvwxyz", 200.0f, 4, 26, false, false},
                      ShapingCase{"NewLines", "a\nb\n", 0.0f, 3, 4, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextLayoutTest, AlignsLinesAndCentresTheCapLine) {
    Text& text = Make("Go");
    text.SetBox({400.0f, 200.0f});
    text.SetAlignment(TextAlignment::Left);
    EXPECT_FLOAT_EQ(text.textInfo().characters.front().origin.x, -200.0f);
    text.SetAlignment(TextAlignment::Right);
    // These references all name the text's one TextInfo, so each alignment must be checked before
    // the next layout overwrites it.
    const TextInfo& right = text.textInfo();
    EXPECT_NEAR(right.characters.back().origin.x + right.characters.back().advance, 200.0f, 0.01f);
    text.SetAlignment(TextAlignment::Center);
    const TextInfo& centre = text.textInfo();
    // A centred line starts as far left of the anchor as it ends to the right.
    EXPECT_NEAR(centre.characters.front().origin.x, -(centre.characters.back().origin.x +
                                                       centre.characters.back().advance), 0.01f);

    text.SetText("H");
    text.SetVerticalAlignment(VerticalAlignment::Capline);
    const TextInfo& capline = text.textInfo();
    EXPECT_NEAR(capline.bounds.minY, -capline.bounds.maxY, 0.6f) << "a capital sits on the middle";
    text.SetVerticalAlignment(VerticalAlignment::Top);
    // The box's top is at 100. The line's ascender touches it, and the capital's ink stays
    // somewhat lower.
    EXPECT_LT(text.textInfo().bounds.maxY, 100.0f);
    EXPECT_GT(text.textInfo().bounds.maxY, 60.0f) << "hangs from the box's top";
}

TEST_F(TextLayoutTest, AutoSizeFindsTheLargestSizeThatFits) {
    Text& text = Make("A long level name here");
    // Without wrapping the text stays on one line, so its width decides the size.
    text.SetWrapping(false);
    text.SetBox({300.0f, 100.0f});
    text.SetAutoSize(true, 10.0f, 80.0f);
    const TextInfo& info = text.textInfo();
    EXPECT_LT(info.fontSize, 80.0f);
    EXPECT_GT(info.fontSize, 10.0f);
    EXPECT_LE(info.bounds.width(), 300.0f);
    // The slack covers a search that stops within 0.25 of the limit, and ink that is narrower than
    // the advances the search measures.
    EXPECT_GT(info.bounds.width(), 280.0f) << "no smaller than it must be";
    text.SetText("A");
    EXPECT_FLOAT_EQ(text.textInfo().fontSize, 80.0f) << "a short text takes the maximum";
    text.SetText("A very very very very very very very very very very very very very long one");
    // No size tried fits, so the lower end never moves and the result is exactly 10.
    EXPECT_FLOAT_EQ(text.textInfo().fontSize, 10.0f) << "never below the minimum";
}

TEST_F(TextLayoutTest, PlacesAnInlineIconAsOneCharacterInTheLine) {
    Text& text = Make("x<sprite=10>7");
    text.SetAlignment(TextAlignment::Left);
    const TextInfo& info = text.textInfo();
    ASSERT_EQ(info.characters.size(), 3u);
    const TextCharacter& icon = info.characters[1];
    EXPECT_EQ(icon.sprite, 10);
    EXPECT_TRUE(icon.visible);
    const Vector3* quad = &info.vertices[icon.vertexIndex];
    // At size 40 the icon measures 0.95 * 40 = 38 units each way, with 2 units free on either
    // side.
    EXPECT_NEAR(quad[2].x - quad[0].x, quad[1].y - quad[0].y, 0.01f) << "square";
    EXPECT_GT(quad[0].x, info.characters[0].origin.x) << "after the x";
    EXPECT_GT(info.characters[2].origin.x, quad[2].x) << "before the 7";
    // The icon's bottom lies 0.1 * 40 = 4 units below the baseline.
    EXPECT_LT(quad[0].y, 0.0f + info.characters[0].origin.y) << "dips under the baseline a little";
}

TEST_F(TextLayoutTest, SizeTagsScaleTheirCharactersAndEffectsKeepTheirVertices) {
    Text& text = Make("a<size=200%>b</size><size=20>c</size>");
    const TextInfo& info = text.textInfo();
    ASSERT_EQ(info.characters.size(), 3u);
    EXPECT_FLOAT_EQ(info.characters[0].size, 40.0f);
    // A percentage scales the text's own 40, while a plain number stands for itself: 20 / 40 is
    // stored as 0.5 and multiplied by 40 again.
    EXPECT_FLOAT_EQ(info.characters[1].size, 80.0f);
    EXPECT_FLOAT_EQ(info.characters[2].size, 20.0f);

    TextInfo& changed = text.mutableTextInfo();
    const auto revision = changed.vertexRevision;
    changed.vertices[0].y += 5.0f;
    // Raises only the vertex revision, not the text's own, so the next textInfo() does not lay out
    // again and overwrite the moved vertex.
    text.UpdateVertexData();
    EXPECT_GT(text.textInfo().vertexRevision, revision);
    EXPECT_FLOAT_EQ(text.textInfo().vertices[0].y, changed.vertices[0].y) << "kept until the text changes";
}

}  // namespace
}  // namespace engine
