/*
 * Checks the sprite table and the rasteriser without a window, from JSON written in the tests and
 * pixel buffers held in memory. The table tests load a good table, then run a list of bad ones
 * through a single parameterised test that looks for a piece of the error message. The raster
 * tests paint small pictures and read single pixels back as 0xRRGGBBAA, in rows from the top.
 */
#include "platform/backends/SpriteArt.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace backends {
namespace {

using nlohmann::json;

// Malformed JSON makes the parser throw its own exception type, not std::invalid_argument, so a
// slip in a test's text cannot pass for a refusal by the table.
SpriteArtTable Table(const std::string& text) {
    return SpriteArtTable::FromAsset(json::parse(text), "Sprite Art");
}

TEST(SpriteArtTableTest, ReadsEntriesWithPaletteColoursAndDefaults) {
    const SpriteArtTable table = Table(R"({
        "colors": {"sea": "#2080F0"},
        "sprites": [
            {"name": "Items/A", "shape": "hexagon", "fill": "sea", "outline": "#00000080",
             "size": [0.5, 0.25], "label": "B", "labelColor": "#FFFFFF"},
            {"name": "Items/B", "shape": "circle"}
        ]})");
    const SpriteArt* a = table.Find("Items/A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->shape, ArtShape::Hexagon);
    // The fill goes through the palette, and a colour of six digits is expected to be opaque. The
    // outline checks that an alpha of 0x80 survives the way to float and back.
    EXPECT_EQ(PackRgba(a->fill), 0x2080F0FFu);
    EXPECT_EQ(PackRgba(a->outline), 0x00000080u);
    EXPECT_EQ(a->size, engine::Vector2(0.5f, 0.25f));
    EXPECT_EQ(a->label, "B");
    const SpriteArt* b = table.Find("Items/B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->size, engine::Vector2::one());
    EXPECT_EQ(table.Find("Items/C"), nullptr);
}

// `name` becomes the test's name, so it may hold only characters that GoogleTest accepts there.
// `message` is a fragment to find, not the whole text.
struct BadTable {
    const char* name;
    const char* text;
    const char* message;
};

class SpriteArtRefusalTest : public ::testing::TestWithParam<BadTable> {};

TEST_P(SpriteArtRefusalTest, NamesTheEntryAndTheField) {
    try {
        Table(GetParam().text);
        // Reached only when the table was accepted. An exception of another type is not caught
        // below and fails the test as well.
        FAIL() << "accepted";
    } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos) << error.what();
    }
}

// Apart from the field it is about, each table is valid, so the expected refusal is the first one
// met. In CornerOutside the turn reaches 0.05 + 0.06 = 0.11 from the centre, past the half size of
// 0.1. The Palette case has no sprites, which shows that colours are checked even when unused.
INSTANTIATE_TEST_SUITE_P(
    Tables, SpriteArtRefusalTest,
    ::testing::Values(
        BadTable{"NoList", R"({"colors": {}})", "a \"sprites\" list is expected"},
        BadTable{"NoName", R"({"sprites": [{"shape": "circle"}]})", "entry 0 has no field \"name\""},
        BadTable{"Repeated", R"({"sprites": [{"name": "A", "shape": "circle"}, {"name": "A", "shape": "star"}]})",
                 "entry 1 (\"A\") repeats a name"},
        BadTable{"Shape", R"({"sprites": [{"name": "A", "shape": "blob"}]})", "unknown shape \"blob\""},
        BadTable{"Colour", R"({"sprites": [{"name": "A", "shape": "circle", "fill": "sea"}]})",
                 "field \"fill\": \"sea\" is neither"},
        BadTable{"Size", R"({"sprites": [{"name": "A", "shape": "circle", "size": [1, 0]}]})",
                 "field \"size\": two positive numbers"},
        BadTable{"Label", R"({"sprites": [{"name": "A", "shape": "circle", "label": "much too long"}]})",
                 "field \"label\": at most 8 bytes"},
        BadTable{"Palette", R"({"colors": {"sea": "blue"}, "sprites": []})", "colour \"sea\" is not"},
        BadTable{"CornerWithoutLine", R"({"sprites": [{"name": "A", "shape": "corner"}]})",
                 "field \"corner\": a corner shape needs"},
        BadTable{"CornerOutside",
                 R"({"sprites": [{"name": "A", "shape": "corner", "size": [0.2, 0.2],
                     "corner": {"at": [0.05, 0], "radius": 0.06, "width": 0.02}}]})",
                 "the turn must lie inside the picture"},
        BadTable{"Lit", R"({"sprites": [{"name": "A", "shape": "circle", "lit": 1}]})",
                 "field \"lit\": true or false"}),
    [](const auto& info) { return std::string(info.param.name); });

// The coverage of a picture: which pixels the shape paints.
std::vector<bool> Coverage(ArtShape shape, int side) {
    // Fill and default outline are both opaque, so a pixel's alpha is its coverage. A pixel
    // exactly half covered packs to 0x80 and does not count as painted.
    SpriteArt art;
    art.shape = shape;
    art.fill = engine::Color(0.2f, 0.5f, 0.9f, 1.0f);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(side) * side);
    RasteriseShape(art, side, side, pixels);
    std::vector<bool> painted;
    for (std::uint32_t pixel : pixels)
        painted.push_back((pixel & 0xFF) > 0x80);
    return painted;
}

TEST(RasteriseShapeTest, TheCentreHasTheFillAndEveryShapeCoversItsOwnPixels) {
    constexpr int Side = 32;
    // Ring is left out because its middle is clear, Corner because it needs a line of its own, and
    // Backdrop because it has no clear pixels and lays light over the fill.
    const std::vector<ArtShape> shapes{ArtShape::Circle, ArtShape::Square, ArtShape::Rounded, ArtShape::Diamond,
                                       ArtShape::Triangle, ArtShape::Hexagon, ArtShape::Star};
    std::vector<std::vector<bool>> coverages;
    for (ArtShape shape : shapes) {
        SpriteArt art;
        art.shape = shape;
        art.fill = engine::Color(0.2f, 0.5f, 0.9f, 1.0f);
        std::vector<std::uint32_t> pixels(Side * Side);
        RasteriseShape(art, Side, Side, pixels);
        // With an even side no pixel lies exactly on the centre. This one is half a pixel below it
        // and so is darkened by 0.16 * 0.5 / 16, or 0.5 percent. The tolerance of 3 absorbs that:
        // blue goes from 230 to about 228.
        const std::uint32_t centre = pixels[(Side / 2) * Side + Side / 2];
        EXPECT_NEAR(static_cast<int>(centre >> 24), 51, 3) << static_cast<int>(shape);
        EXPECT_NEAR(static_cast<int>((centre >> 8) & 0xFF), 230, 3) << static_cast<int>(shape);
        // A square is painted right into its corners, so the check for a clear corner cannot apply
        // to it.
        if (shape != ArtShape::Square) {
            EXPECT_EQ(pixels[0] & 0xFF, 0u) << "a corner outside the shape is clear";
        }
        coverages.push_back(Coverage(shape, Side));
    }
    // Compares each pair once, so two shapes drawn through the same branch by mistake would show
    // up here.
    for (std::size_t a = 0; a < coverages.size(); ++a)
        for (std::size_t b = a + 1; b < coverages.size(); ++b)
            EXPECT_NE(coverages[a], coverages[b]) << a << " and " << b << " look alike";
    // Four pixels cannot hold 32 x 32, and the call must refuse before it writes anything.
    std::vector<std::uint32_t> small(4);
    EXPECT_THROW(RasteriseShape(SpriteArt{}, Side, Side, small), std::invalid_argument);
}

TEST(RasteriseShapeTest, ABackdropIsOpaqueAndShadesFromTheFillAtTheTopToTheOutlineAtTheBottom) {
    constexpr int Width = 16;
    constexpr int Height = 64;
    SpriteArt art;
    art.shape = ArtShape::Backdrop;
    // The fill is half transparent on purpose: the pixels must come out opaque all the same.
    art.fill = engine::Color(1.0f, 0.0f, 0.0f, 0.5f);
    art.outline = engine::Color(0.0f, 0.0f, 1.0f, 1.0f);
    std::vector<std::uint32_t> pixels(Width * Height);
    RasteriseShape(art, Width, Height, pixels);
    for (std::uint32_t pixel : pixels)
        ASSERT_EQ(pixel & 0xFF, 0xFFu) << "a gap behind the board would show the clear colour";
    // The limits leave room for the bands and for sampling at pixel centres. In the first row the
    // light adds at most 8 percent white, which keeps blue near 22 at most, under 0x30.
    const std::uint32_t top = pixels[0];
    const std::uint32_t bottom = pixels[(Height - 1) * Width];
    EXPECT_GT(top >> 24, 0xE0u);
    EXPECT_LT((top >> 8) & 0xFF, 0x30u);
    EXPECT_LT(bottom >> 24, 0x10u);
    EXPECT_GT((bottom >> 8) & 0xFF, 0xF0u);
}

// A frame's corner, 1 unit square at 32 pixels, turning at (0.1, 0.1) from the centre with a
// radius of 0.2: its line comes in from the right edge and leaves through the bottom edge,
// rounding the corner; nothing beyond the turn, and one colour throughout when unlit.
TEST(RasteriseShapeTest, ACornerLineTurnsRoundFromTheRightEdgeToTheBottomEdge) {
    const SpriteArtTable table = Table(R"({"sprites": [{"name": "Corner", "shape": "corner",
        "fill": "#D8C690", "outlineWidth": 0, "lit": false,
        "corner": {"at": [0.1, 0.1], "radius": 0.2, "width": 0.1}}]})");
    const SpriteArt& art = *table.Find("Corner");
    constexpr int Side = 32;
    std::vector<std::uint32_t> pixels(Side * Side);
    RasteriseShape(art, Side, Side, pixels);
    // The pixel at a point in units from the picture's centre, y up.
    const auto at = [&](float x, float y) {
        // Truncation picks the pixel that contains the point: (0.45, 0.1) gives column 30 and row
        // 12. That pixel's centre is 0.3 pixels off the line's middle, well within its half width
        // of 1.6.
        const int column = static_cast<int>((x + 0.5f) * Side);
        const int row = static_cast<int>((0.5f - y) * Side);
        return pixels[static_cast<std::size_t>(row) * Side + column];
    };
    // An exact match is possible because the art is unlit, has no outline and is sampled where the
    // line covers the pixel fully.
    const std::uint32_t line = PackRgba(art.fill);
    EXPECT_EQ(at(0.45f, 0.1f), line) << "the part from the right edge";
    EXPECT_EQ(at(0.1f, -0.45f), line) << "the part through the bottom edge";
    // Half way round the turn: its centre (0.3, -0.1) plus the radius towards the upper left.
    EXPECT_EQ(at(0.3f - 0.1414f, -0.1f + 0.1414f), line) << "the rounded turn";
    // The sharp corner is 0.2 * 1.414 = 0.283 from the turn's centre, so 0.083 from the arc, while
    // the line reaches only 0.05 to either side.
    EXPECT_EQ(at(0.1f, 0.1f) & 0xFF, 0u) << "the sharp corner is cut";
    EXPECT_EQ(at(-0.3f, 0.3f) & 0xFF, 0u) << "nothing beyond the turn";
    EXPECT_EQ(at(0.3f, -0.3f) & 0xFF, 0u) << "nor inside it";
}

}  // namespace
}  // namespace backends
