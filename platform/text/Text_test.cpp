/*
 * Checks how a label's markup turns into the text it shows and the styled runs over that text. A
 * table of cases covers colour and alpha tags through one parameterized test, and standalone tests
 * cover weight, size, icons, font faces, plain mode and the revision counter. Each test has an
 * Engine in place before it creates its GameObject, then sets the text and reads back shownText()
 * and runs(). A tag that cannot be parsed is expected to stay in the shown text, character for
 * character.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/text/Text.h"

namespace engine {
namespace {

// One expected run: the shown characters it covers, tags removed, and their colour.
struct ExpectedRun {
    std::string text;
    Color color;
};

struct RichTextCase {
    const char* name;
    std::string text;
    std::string shown;
    std::vector<ExpectedRun> runs;
};

constexpr Color Base = Color::white();
// The colour #FFCC00 stands for: 0xCC is 204, and 204 / 255 = 0.8.
constexpr Color Gold{1.0f, 0.8f, 0.0f, 1.0f};

// The engine is a fixture member, so each case gets a fresh one that outlives the label made in
// the test body.
class TextTest : public ::testing::TestWithParam<RichTextCase> {
protected:
    Engine engine;
};

TEST_P(TextTest, ShowsTheTextWithoutItsTagsInColouredRuns) {
    const RichTextCase& c = GetParam();
    Text& text = GameObject::Create("Label").AddComponent<Text>();
    // Characters outside any colour tag take this colour, which is why the table expects Base for
    // them.
    text.SetColor(Base);
    text.SetText(c.text);
    EXPECT_EQ(text.shownText(), c.shown);
    // Must stop the test on a mismatch, since the loop below indexes runs() by the expected count.
    ASSERT_EQ(text.runs().size(), c.runs.size());
    for (std::size_t i = 0; i < c.runs.size(); ++i) {
        const TextRun& run = text.runs()[i];
        // A run is a half-open range into the shown text, not the markup: in "x 7 left" the runs
        // are [0, 2), [2, 3) and [3, 8).
        EXPECT_EQ(text.shownText().substr(run.begin, run.end - run.begin), c.runs[i].text) << i;
        EXPECT_EQ(run.color, c.runs[i].color) << i;
    }
}

// Text without characters has no runs at all. An alpha tag replaces only the alpha of the colour
// around it, and its closing tag brings the old alpha back. In the last case the first "<color="
// is cut off by another "<", so it stays as text in the base colour while the complete tag after
// it still works. The names become test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Tags, TextTest,
    ::testing::Values(
        RichTextCase{"Plain", "12", "12", {{"12", Base}}},
        RichTextCase{"Empty", "", "", {}},
        RichTextCase{"Hex", "x <color=#FFCC00>7</color> left", "x 7 left",
                     {{"x ", Base}, {"7", Gold}, {" left", Base}}},
        RichTextCase{"HexWithAlphaAndQuotes", "<color=\"#FF000080\">a</color>", "a",
                     {{"a", Color(1.0f, 0.0f, 0.0f, 128.0f / 255.0f)}}},
        RichTextCase{"Named", "<color=red>hot</color>", "hot", {{"hot", Color::red()}}},
        RichTextCase{"Nested", "<color=red>a<color=blue>b</color>c</color>", "abc",
                     {{"a", Color::red()}, {"b", Color::blue()}, {"c", Color::red()}}},
        RichTextCase{"BrokenTagShownAsWritten", "<color=#12>x", "<color=#12>x",
                     {{"<color=#12>x", Base}}},
        RichTextCase{"UnopenedCloseShownAsWritten", "a</color>", "a</color>",
                     {{"a</color>", Base}}},
        RichTextCase{"UnclosedRunsToTheEnd", "<color=blue>ab", "ab", {{"ab", Color::blue()}}},
        RichTextCase{"LessThanIsText", "3 < 4", "3 < 4", {{"3 < 4", Base}}},
        RichTextCase{"AlphaOverTheColour", "<color=red><alpha=#00>a</alpha>b</color>", "ab",
                     {{"a", Color(1.0f, 0.0f, 0.0f, 0.0f)}, {"b", Color::red()}}},
        RichTextCase{"UnknownTagShownAsWritten", "<i>x</i>", "<i>x</i>", {{"<i>x</i>", Base}}},
        RichTextCase{"TagCutByAnotherShownAsWritten", "<color=<color=red>x", "<color=x",
                     {{"<color=", Base}, {"x", Color::red()}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextModelTest, StylesNestAndIconsStandAsOneCharacter) {
    Engine engine;
    Text& text = GameObject::Create("Label").AddComponent<Text>();
    // Gives five runs: "big " bold, "x" bold at 1.5, icon 3 bold-side at 1.5, "y" back to regular
    // at 1, and icon 10.
    text.SetText("<b>big <size=150%>x<sprite=3 tint=1></size></b>y<sprite=10>");
    EXPECT_EQ(text.shownText(), "big x" + std::string(SpritePlaceholder) + "y" + std::string(SpritePlaceholder));
    const auto runs = text.runs();
    // The checks below index up to runs[4], so a wrong count has to end the test here.
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].weight, FontWeight::Bold);
    EXPECT_EQ(runs[1].scale, 1.5f);
    EXPECT_EQ(runs[1].weight, FontWeight::Bold);
    EXPECT_EQ(runs[2].sprite, 3);
    EXPECT_TRUE(runs[2].tint);
    EXPECT_EQ(runs[2].scale, 1.5f) << "an icon takes the size around it";
    EXPECT_EQ(runs[3].weight, FontWeight::Regular);
    EXPECT_EQ(runs[3].scale, 1.0f);
    EXPECT_EQ(runs[4].sprite, 10);
    EXPECT_FALSE(runs[4].tint);

    // Covers missing, non-numeric and zero values, an unknown attribute, an alpha of one digit and
    // a close without an open. The same label is reused, so nothing of the previous text may
    // linger.
    for (const char* broken : {"<sprite=>", "<sprite=x>", "<sprite=2 glow=1>", "<size=0>", "<size=abc>", "<alpha=#0>", "</b>"}) {
        text.SetText(broken);
        EXPECT_EQ(text.shownText(), broken) << "shown as written";
    }
}

// The tutorials' markup names font faces: "default" is the text's own, any other the display
// (bold) face, until the next font tag; a font tag without a quoted name is text.
TEST(TextModelTest, AFontTagPicksTheDisplayFaceUntilTheDefaultComesBack) {
    Engine engine;
    Text& text = GameObject::Create("Label").AddComponent<Text>();
    // The leading default tag adds no empty run, and the material attribute beside the name does
    // not turn the tag into text.
    text.SetText("<font=\"default\">a <font=\"Display SDF\" material=\"Blue\">b<font=\"default\">c");
    EXPECT_EQ(text.shownText(), "a bc");
    const auto runs = text.runs();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].weight, FontWeight::Regular);
    EXPECT_EQ(runs[1].weight, FontWeight::Bold);
    EXPECT_EQ(runs[2].weight, FontWeight::Regular);
    for (const char* broken : {"<font=>", "<font=plain>", "<font=\"\">"}) {
        text.SetText(broken);
        EXPECT_EQ(text.shownText(), broken) << "shown as written";
    }
}

TEST(TextModelTest, PlainTextShowsTagsAndChangesBumpTheRevision) {
    Engine engine;
    Text& text = GameObject::Create("Label").AddComponent<Text>();
    text.SetRichText(false);
    text.SetText("<color=red>x</color>");
    EXPECT_EQ(text.shownText(), "<color=red>x</color>");
    // Read after the first SetText, so that only the later calls can move it.
    const auto revision = text.revision();
    text.SetText("<color=red>x</color>");
    EXPECT_EQ(text.revision(), revision) << "the same text again changes nothing";
    text.SetColor(Color::blue());
    EXPECT_GT(text.revision(), revision);
    // The run carries the new colour without the text being set again.
    EXPECT_EQ(text.runs().front().color, Color::blue());
    // A size of zero is raised to 1.
    text.SetFontSize(0.0f);
    EXPECT_EQ(text.fontSize(), 1.0f);
}

}  // namespace
}  // namespace engine
