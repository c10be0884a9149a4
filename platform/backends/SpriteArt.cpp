/*
 * Turns a JSON table into checked sprite descriptions and paints their shapes pixel by pixel.
 * FromAsset builds the palette first, then one EntryReader resolves the colours and numbers of
 * each entry, so a finished table refers to neither the JSON nor the palette. RasteriseShape works
 * from a single SpriteArt: for each pixel centre it finds a signed distance to the shape's edge,
 * negative inside, and derives alpha and outline from it. The backdrop has no edge and takes its
 * own path. The distance helpers measure in pixels, y up, from the picture's centre.
 */
#include "platform/backends/SpriteArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/engine/Format.h"
#include "platform/text/Text.h"

namespace backends {

namespace {

using engine::Color;
using engine::Format;
using engine::Vector2;
using nlohmann::json;

struct ShapeName {
    std::string_view name;
    ArtShape shape;
};

constexpr std::array<ShapeName, 10> ShapeNames{{
    {"circle", ArtShape::Circle},
    {"square", ArtShape::Square},
    {"rounded", ArtShape::Rounded},
    {"diamond", ArtShape::Diamond},
    {"triangle", ArtShape::Triangle},
    {"hexagon", ArtShape::Hexagon},
    {"star", ArtShape::Star},
    {"ring", ArtShape::Ring},
    {"corner", ArtShape::Corner},
    {"backdrop", ArtShape::Backdrop},
}};

// Reads entries one after another and refuses a bad one by throwing. `_where` stays on the entry
// read last, so FromAsset can still call Fail after Read has returned and blame the right entry.
// The reader keeps only a view of the resource name and a reference to the palette, so both must
// outlive it.
class EntryReader {
public:
    EntryReader(std::string_view resource, const std::unordered_map<std::string, Color>& palette)
        : _resource(resource), _palette(palette) {}

    SpriteArt Read(const json& entry, std::size_t index) {
        // Set before the first check, so a failure can name the entry by its index while its name
        // is still unknown.
        _where = Format("entry {0}", index);
        if (!entry.is_object())
            Fail("is not an object");
        SpriteArt art;
        art.name = String(entry, "name", true);
        if (art.name.empty())
            Fail("has no name");
        // Only the message gets the name cut to 60 bytes; `art.name` stays whole.
        _where = Format("entry {0} (\"{1}\")", index, art.name.substr(0, 60));
        const std::string shape = String(entry, "shape", true);
        const auto* found = std::find_if(ShapeNames.begin(), ShapeNames.end(),
                                         [&](const ShapeName& s) { return s.name == shape; });
        if (found == ShapeNames.end())
            Fail(Format("field \"shape\": unknown shape \"{0}\"", shape.substr(0, 40)));
        art.shape = found->shape;
        art.fill = ColorField(entry, "fill", art.fill);
        art.outline = ColorField(entry, "outline", art.outline);
        art.labelColor = ColorField(entry, "labelColor", art.labelColor);
        if (entry.contains("outlineWidth")) {
            const json& width = entry["outlineWidth"];
            // The width is a share of the shorter side, so at 0.5 the outline reaches from the
            // edge to the middle.
            if (!width.is_number() || width.get<double>() < 0.0 || width.get<double>() > 0.5)
                Fail("field \"outlineWidth\": a number from 0 to 0.5 is expected");
            art.outlineWidth = width.get<float>();
        }
        if (entry.contains("size")) {
            const json& size = entry["size"];
            if (!size.is_array() || size.size() != 2 || !size[0].is_number() ||
                !size[1].is_number() || size[0].get<double>() <= 0.0 || size[1].get<double>() <= 0.0)
                Fail("field \"size\": two positive numbers are expected");
            art.size = Vector2(size[0].get<float>(), size[1].get<float>());
        }
        if (entry.contains("pivot")) {
            const json& pivot = entry["pivot"];
            if (!pivot.is_array() || pivot.size() != 2 || !pivot[0].is_number() || !pivot[1].is_number() ||
                pivot[0].get<double>() < 0.0 || pivot[0].get<double>() > 1.0 || pivot[1].get<double>() < 0.0 ||
                pivot[1].get<double>() > 1.0)
                Fail("field \"pivot\": two numbers from 0 to 1 are expected");
            art.pivot = Vector2(pivot[0].get<float>(), pivot[1].get<float>());
        }
        // An absent label becomes an empty text. The limit counts bytes, not characters, so a
        // three-byte UTF-8 glyph uses three of the eight.
        art.label = String(entry, "label", false);
        if (art.label.size() > SpriteArtTable::MaxLabelBytes)
            Fail(Format("field \"label\": at most {0} bytes", SpriteArtTable::MaxLabelBytes));
        if (entry.contains("lit")) {
            if (!entry["lit"].is_boolean())
                Fail("field \"lit\": true or false is expected");
            art.lit = entry["lit"].get<bool>();
        }
        // This must come after "size" has been read, because the corner is checked against the
        // final size, given or default. For other shapes a "corner" field is ignored.
        if (art.shape == ArtShape::Corner)
            art.corner = Corner(entry, art.size);
        return art;
    }

    [[noreturn]] void Fail(const std::string& what) const {
        throw std::invalid_argument(Format("{0}: {1} {2}", _resource, _where, what));
    }

private:
    CornerLine Corner(const json& entry, Vector2 size) const {
        auto it = entry.find("corner");
        if (it == entry.end() || !it->is_object())
            Fail("field \"corner\": a corner shape needs {\"at\": [x, y], \"radius\": r, \"width\": w}");
        const json& corner = *it;
        const json* at = corner.contains("at") ? &corner["at"] : nullptr;
        if (!at || !at->is_array() || at->size() != 2 || !(*at)[0].is_number() || !(*at)[1].is_number())
            Fail("field \"corner\": \"at\" must be two numbers");
        CornerLine line;
        line.at = Vector2((*at)[0].get<float>(), (*at)[1].get<float>());
        // Zero passes here for both fields. A radius of 0 gives a sharp turn, while a width of 0
        // is refused by the check that follows.
        auto number = [&](const char* name) {
            if (!corner.contains(name) || !corner[name].is_number() || corner[name].get<double>() < 0.0)
                Fail(Format("field \"corner\": \"{0}\" must be a number of at least 0", name));
            return corner[name].get<float>();
        };
        line.radius = number("radius");
        line.width = number("width");
        // Both straight parts must leave the picture, so the corner lies inside it.
        if (line.width <= 0.0f || std::abs(line.at.x) + line.radius >= size.x / 2.0f ||
            std::abs(line.at.y) + line.radius >= size.y / 2.0f)
            Fail("field \"corner\": the turn must lie inside the picture, with a positive width");
        return line;
    }

    // Even an optional field must be a text when it is present; only its absence yields the empty
    // result.
    std::string String(const json& entry, const char* field, bool required) const {
        auto it = entry.find(field);
        if (it == entry.end()) {
            if (required)
                Fail(Format("has no field \"{0}\"", field));
            return {};
        }
        if (!it->is_string())
            Fail(Format("field \"{0}\": a text is expected", field));
        return it->get<std::string>();
    }

    // Hex is tried before the palette, so a palette name that itself reads as a hex colour would
    // never be looked up. An absent field keeps the default that SpriteArt was built with.
    Color ColorField(const json& entry, const char* field, Color fallback) const {
        if (!entry.contains(field))
            return fallback;
        const std::string text = String(entry, field, true);
        if (auto hex = engine::ParseHexColor(text))
            return *hex;
        if (auto named = _palette.find(text); named != _palette.end())
            return named->second;
        Fail(Format("field \"{0}\": \"{1}\" is neither #RRGGBB[AA] nor a palette colour", field,
                    text.substr(0, 40)));
    }

    std::string_view _resource;
    const std::unordered_map<std::string, Color>& _palette;
    std::string _where;
};

}  // namespace

// Throws std::invalid_argument at the first problem, so no partly filled table is returned. An
// empty "sprites" list is accepted and gives an empty table.
SpriteArtTable SpriteArtTable::FromAsset(const json& asset, std::string_view resourceName) {
    if (!asset.is_object() || !asset.contains("sprites") || !asset["sprites"].is_array())
        throw std::invalid_argument(Format("{0}: a \"sprites\" list is expected", resourceName));
    std::unordered_map<std::string, Color> palette;
    if (auto colors = asset.find("colors"); colors != asset.end()) {
        if (!colors->is_object())
            throw std::invalid_argument(Format("{0}: \"colors\" must map names to colours", resourceName));
        for (const auto& [name, value] : colors->items()) {
            // Palette values must be hex: one palette colour cannot refer to another. They are
            // checked here even if no sprite uses them.
            auto color = value.is_string() ? engine::ParseHexColor(value.get<std::string>()) : std::nullopt;
            if (!color)
                throw std::invalid_argument(
                    Format("{0}: colour \"{1}\" is not #RRGGBB[AA]", resourceName, name.substr(0, 40)));
            palette.emplace(name, *color);
        }
    }
    SpriteArtTable table;
    EntryReader reader(resourceName, palette);
    const json& sprites = asset["sprites"];
    table._entries.reserve(sprites.size());
    for (std::size_t index = 0; index < sprites.size(); ++index) {
        SpriteArt art = reader.Read(sprites[index], index);
        // The index stored here must equal the position that push_back gives the entry next, since
        // Find uses it to reach into `_entries`. The name is copied into the map before `art` is
        // moved from. A duplicate leaves the map unchanged and is reported under the index of the
        // second entry.
        if (!table._byName.emplace(art.name, index).second)
            reader.Fail("repeats a name given before");
        table._entries.push_back(std::move(art));
    }
    return table;
}

// The transparent hash and comparison allow a lookup by string_view without building a
// std::string. The pointer leads into the table's own vector, so it is good only while that table
// lives and is not assigned to.
const SpriteArt* SpriteArtTable::Find(std::string_view name) const {
    auto it = _byName.find(name);
    return it == _byName.end() ? nullptr : &_entries[it->second];
}

// Channels outside 0 to 1 are clamped first, so none can spill into its neighbour's byte. The rest
// are rounded, not cut off: 0.5 becomes 127.5 and then 128, or 0x80.
std::uint32_t PackRgba(const Color& color) {
    auto channel = [](float value) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
    };
    return channel(color.r) << 24 | channel(color.g) << 16 | channel(color.b) << 8 | channel(color.a);
}

namespace {

// Signed distance in pixels from `p` to a closed polygon, negative inside.
float PolygonDistance(Vector2 p, std::span<const Vector2> vertices) {
    float best = std::numeric_limits<float>::max();
    bool inside = false;
    // `j` trails `i` and starts at the last vertex, so the edge that closes the polygon is
    // included.
    for (std::size_t i = 0, j = vertices.size() - 1; i < vertices.size(); j = i++) {
        const Vector2 a = vertices[j];
        const Vector2 b = vertices[i];
        const Vector2 edge = b - a;
        // Clamping the projection to 0 to 1 keeps the nearest point on the edge itself, not on the
        // line beyond its ends. Two equal neighbouring vertices would divide by zero here.
        const float t = std::clamp(Vector2::Dot(p - a, edge) / Vector2::Dot(edge, edge), 0.0f, 1.0f);
        best = std::min(best, (p - (a + edge * t)).magnitude());
        // Counts the edges crossed by a ray going right from `p`; an odd count means inside. The
        // first comparison is false for a horizontal edge, so the division by `b.y - a.y` is never
        // by zero. Comparing both ends with `>` also counts a vertex shared by two edges
        // consistently.
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) / (b.y - a.y) * edge.x)
            inside = !inside;
    }
    return inside ? -best : best;
}

// The points of a regular outline about the centre, the first one straight up; `radii`
// alternate for a star.
std::vector<Vector2> RegularOutline(int points, std::span<const float> radii, Vector2 half,
                                    float yShift) {
    std::vector<Vector2> vertices;
    // A star has 5 points and 2 radii, so it gets 10 vertices 36 degrees apart, the even ones on
    // the outer radius and the odd ones on the inner.
    const int count = points * static_cast<int>(radii.size());
    for (int i = 0; i < count; ++i) {
        const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(count);
        const float radius = radii[static_cast<std::size_t>(i) % radii.size()];
        // Sine for x and cosine for y put angle 0 at the top and go clockwise. `yShift` is a share
        // of the half height: a triangle shifted by -0.2 has its tip at 0.8 and its base at -0.5 -
        // 0.2 = -0.7 of it.
        vertices.emplace_back(std::sin(angle) * radius * half.x,
                              std::cos(angle) * radius * half.y + yShift * half.y);
    }
    return vertices;
}

// Distance from `p` to the ray from `start` along `direction` (a unit vector).
float RayDistance(Vector2 p, Vector2 start, Vector2 direction) {
    // A point behind the start is measured to the start itself.
    const float along = std::max(Vector2::Dot(p - start, direction), 0.0f);
    return (p - (start + direction * along)).magnitude();
}

// Signed distance in pixels to a corner line, `scale` pixels per world unit: the nearer of
// its two straight parts and its quarter circle, less half its width.
float CornerDistance(Vector2 p, const CornerLine& line, float scale) {
    const Vector2 at = line.at * scale;
    const float radius = line.radius * scale;
    // The circle touches both straight parts, so its centre lies one radius right of and below
    // `at`. At 32 pixels per unit, `at` (0.1, 0.1) and radius 0.2 become (3.2, 3.2) and 6.4, which
    // puts the centre at (9.6, -3.2). The straight parts start at the touching points, (9.6, 3.2)
    // going right and (3.2, -3.2) going down.
    const Vector2 centre(at.x + radius, at.y - radius);
    float best = std::min(RayDistance(p, Vector2(centre.x, at.y), Vector2(1.0f, 0.0f)),
                          RayDistance(p, Vector2(at.x, centre.y), Vector2(0.0f, -1.0f)));
    const Vector2 fromCentre = p - centre;
    // Only the upper left quarter of the circle belongs to the line; without this test the whole
    // circle would be drawn.
    if (fromCentre.x <= 0.0f && fromCentre.y >= 0.0f)
        best = std::min(best, std::abs(fromCentre.magnitude() - radius));
    return best - line.width * scale / 2.0f;
}

// Signed distance to a box with half sides `half` and corners rounded by `corner`; 0 keeps them
// sharp. The box is shrunk by the corner radius, measured, and grown again by the final
// subtraction. At the centre of a box with half sides 15.5 and corner 5.6, `q` is -9.9 both ways
// and the result is -9.9 - 5.6 = -15.5.
float BoxDistance(Vector2 p, Vector2 half, float corner) {
    const Vector2 q(std::abs(p.x) - half.x + corner, std::abs(p.y) - half.y + corner);
    const Vector2 outside(std::max(q.x, 0.0f), std::max(q.y, 0.0f));
    return outside.magnitude() + std::min(std::max(q.x, q.y), 0.0f) - corner;
}

// Opaque everywhere: the view behind the board shows no gap.
void RasteriseBackdrop(const SpriteArt& art, int width, int height, std::span<std::uint32_t> pixels) {
    constexpr float BandLight = 0.08f;
    constexpr float BandsAcross = 3.0f;
    for (int row = 0; row < height; ++row) {
        const float down = (static_cast<float>(row) + 0.5f) / static_cast<float>(height);
        const Color shade = Color::Lerp(art.fill, art.outline, down);
        for (int column = 0; column < width; ++column) {
            const float across = (static_cast<float>(column) + 0.5f) / static_cast<float>(width);
            // Diagonal bands, brightest at their middle, fading toward the bottom.
            const float band = 0.5f + 0.5f * std::sin((across + down * 0.6f) * BandsAcross * 2.0f *
                                                      std::numbers::pi_v<float>);
            // Squaring narrows the bright part of a band. The light is at most 8 percent white,
            // and falls to almost nothing in the last row.
            const float light = BandLight * band * band * (1.0f - down);
            pixels[static_cast<std::size_t>(row) * width + column] =
                PackRgba(Color::Lerp(shade, Color::white(), light).WithAlpha(1.0f));
        }
    }
}

}  // namespace

void RasteriseShape(const SpriteArt& art, int width, int height, std::span<std::uint32_t> pixels) {
    // A larger buffer is accepted: rows are packed at `width` pixels and whatever follows the last
    // row stays untouched.
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<std::size_t>(width) * height)
        throw std::invalid_argument("RasteriseShape: the pixel buffer does not fit the size");
    if (art.shape == ArtShape::Backdrop) {
        RasteriseBackdrop(art, width, height, pixels);
        return;
    }
    const Vector2 half(static_cast<float>(width) / 2.0f, static_cast<float>(height) / 2.0f);
    const float shorter = std::min(half.x, half.y);
    // The edge sits half a pixel inside, so antialiasing never needs pixels beyond the picture.
    const Vector2 inner(half.x - 0.5f, half.y - 0.5f);
    std::vector<Vector2> outline;
    constexpr std::array<float, 1> Full{1.0f};
    constexpr std::array<float, 2> StarRadii{1.0f, 0.45f};
    // Polygon vertices do not depend on the pixel, so they are built once before the loops. The
    // other shapes leave `outline` empty and use a formula of their own.
    switch (art.shape) {
    case ArtShape::Diamond: outline = RegularOutline(4, Full, inner, 0.0f); break;
    case ArtShape::Triangle: outline = RegularOutline(3, Full, inner, -0.2f); break;
    case ArtShape::Hexagon: outline = RegularOutline(6, Full, inner, 0.0f); break;
    case ArtShape::Star: outline = RegularOutline(5, StarRadii, inner, -0.05f); break;
    default: break;
    }
    // `shorter` is half of the shorter side, hence the factor 2. At 32 x 32 pixels the default
    // width of 0.08 gives 0.08 * 2 * 16 = 2.56 pixels.
    const float outlinePixels = art.outlineWidth * 2.0f * shorter;
    const float radius = std::min(inner.x, inner.y);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            // Measures at the pixel's centre and turns y upward: in a 32 x 32 picture the first
            // pixel is at (-15.5, 15.5).
            const Vector2 p(static_cast<float>(column) + 0.5f - half.x,
                            half.y - (static_cast<float>(row) + 0.5f));
            float distance = 0.0f;
            switch (art.shape) {
            case ArtShape::Circle: distance = p.magnitude() - radius; break;
            case ArtShape::Ring:
                // The band's middle runs at 0.78 of the radius and reaches 0.22 to either side, so
                // the ring covers 0.56 to 1.0 of the radius.
                distance = std::abs(p.magnitude() - radius * 0.78f) - radius * 0.22f;
                break;
            // A square fills its picture to the edge, so squares tile without seams.
            case ArtShape::Square: distance = BoxDistance(p, half, 0.0f); break;
            case ArtShape::Rounded: distance = BoxDistance(p, inner, shorter * 0.35f); break;
            case ArtShape::Corner:
                // The scale comes from the width alone, so the picture must keep the proportions
                // of `art.size` for the line to lie where the table puts it.
                distance = CornerDistance(p, art.corner, static_cast<float>(width) / art.size.x);
                break;
            default: distance = PolygonDistance(p, outline); break;
            }
            // A pixel centre on the edge is half covered, one half a pixel inside is fully covered
            // and one half a pixel outside is clear. The outermost pixels of a square are at -0.5
            // and so come out whole.
            const float coverage = std::clamp(0.5f - distance, 0.0f, 1.0f);
            Color color;
            // The test for a positive width matters at the rim: pixels with a distance between 0
            // and 0.5 are still partly visible and would otherwise take the outline colour when no
            // outline is wanted.
            if (outlinePixels > 0.0f && distance > -outlinePixels) {
                const float blend = std::clamp(distance + outlinePixels + 0.5f, 0.0f, 1.0f);
                color = Color::Lerp(art.fill, art.outline, blend);
            } else {
                color = art.fill;
            }
            // Lit from the top: lighter above the middle, darker below, unchanged on it.
            const float light = art.lit ? 0.16f * p.y / half.y : 0.0f;
            // White and black take on the colour's own alpha, so lighting changes the shade and
            // not the transparency.
            const Color lit = light > 0.0f ? Color::Lerp(color, Color::white().WithAlpha(color.a), light)
                                           : Color::Lerp(color, Color::black().WithAlpha(color.a), -light);
            // Coverage scales alpha alone; the colour channels are not premultiplied.
            pixels[static_cast<std::size_t>(row) * width + column] =
                PackRgba(lit.WithAlpha(lit.a * coverage));
        }
    }
}

}  // namespace backends
