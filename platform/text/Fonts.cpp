/*
 * Finds the two font files, shapes text with HarfBuzz and rasterises glyphs with FreeType. A Face
 * opens the same file in both libraries, so a glyph number from Shape() means the same glyph in
 * Glyph(). Shape() answers in em units, which suit any size; Glyph() takes a pixel size and caches
 * its bitmaps in the atlas. The shaping buffer, a Face's current pixel size and the missing-glyph
 * bitmap are reused between calls without a lock, so one Fonts must not serve two threads at once.
 */
#include "platform/text/Fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>
#include <harfbuzz/hb-ot.h>
#include <harfbuzz/hb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace engine {

namespace {

// The box shown for a character the font lacks, in em units.
constexpr float MissingAdvance = 0.6f;
constexpr float MissingInset = 0.06f;

// The error_code overload reports a missing or unreadable path as false and does not throw, so the
// search can go on to the next place.
bool IsFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

struct Want {
    const char* variable;
    const char* pattern;
    const char* debianPath;
};

// Indexed by FontWeight, so the order has to stay Regular, Bold.
constexpr Want Wanted[FontWeightCount] = {
    {"GLIMVALE_FONT", "DejaVu Sans:style=Book", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    {"GLIMVALE_BOLD_FONT", "DejaVu Sans:style=Bold", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
};

// fontconfig's best match, taken only when it really is the family asked for (fontconfig
// answers every question with some font).
std::filesystem::path Match(const char* pattern) {
    std::filesystem::path found;
    if (!FcInit())
        return found;
    FcPattern* asked = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!asked)
        return found;
    FcConfigSubstitute(nullptr, asked, FcMatchPattern);
    FcDefaultSubstitute(asked);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, asked, &result)) {
        FcChar8* family = nullptr;
        FcChar8* file = nullptr;
        // Both strings belong to `match`, so the path is copied into `found` before the pattern is
        // destroyed.
        if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
            FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            std::string_view(reinterpret_cast<const char*>(family)) == "DejaVu Sans")
            found = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(asked);
    return found;
}

// Tries the environment variable, then fontconfig, then the fixed path, and takes the first that
// is a regular file. A variable that names no file does not stop the search: it is noted in
// `looked`, which ends up in the final message, and the next place is tried.
std::filesystem::path FindOne(const Want& want) {
    std::string looked;
    if (const char* chosen = std::getenv(want.variable); chosen && *chosen) {
        if (IsFile(chosen))
            return chosen;
        looked += std::string(" ") + chosen + " (" + want.variable + ")";
    }
    if (std::filesystem::path matched = Match(want.pattern); !matched.empty() && IsFile(matched))
        return matched;
    looked += std::string(" fontconfig '") + want.pattern + "'";
    if (IsFile(want.debianPath))
        return want.debianPath;
    looked += std::string(" ") + want.debianPath;
    throw std::runtime_error("No font for the texts: install the Debian package fonts-dejavu-core or name a "
                             "TrueType file in " + std::string(want.variable) + ". Looked at:" + looked);
}

}  // namespace

struct Fonts::Library {
    FT_Library library = nullptr;
    Library() {
        if (FT_Init_FreeType(&library))
            throw std::runtime_error("FreeType cannot start");
    }
    // Runs after the faces are gone: Fonts declares _library before _faces, and members are
    // destroyed in reverse.
    ~Library() { FT_Done_FreeType(library); }
};

struct Fonts::Face {
    FT_Face ft = nullptr;
    hb_font_t* hb = nullptr;
    float unitsPerEm = 1.0f;
    FontMetrics metrics;
    // The size last set on `ft`, 0 before the first; Glyph() sets it again only when another is
    // asked for.
    int pixelSize = 0;
    std::uint64_t weightKey = 0;

    Face(FT_Library library, const std::filesystem::path& file, std::uint64_t weight) : weightKey(weight) {
        if (FT_New_Face(library, file.c_str(), 0, &ft))
            throw std::runtime_error("Cannot read the font " + file.string());
        hb_blob_t* blob = hb_blob_create_from_file_or_fail(file.c_str());
        if (!blob) {
            // A throwing constructor does not run ~Face(), so `ft` has to be released by hand
            // here.
            FT_Done_Face(ft);
            throw std::runtime_error("Cannot read the font " + file.string());
        }
        // HarfBuzz objects are reference counted: the face keeps the blob and the font keeps the
        // face, so the local references are dropped at once and ~Face() releases the font alone.
        hb_face_t* face = hb_face_create(blob, 0);
        hb_blob_destroy(blob);
        hb = hb_font_create(face);
        hb_face_destroy(face);
        unitsPerEm = static_cast<float>(std::max(1u, hb_face_get_upem(hb_font_get_face(hb))));
        // With the scale equal to the units per em, HarfBuzz answers in font units, and dividing
        // by unitsPerEm gives ems. The descender is negative, hence subtracted: 1900, -500 and a
        // gap of 0 in 2000 units give a line height of 2400 / 2000 = 1.2.
        const int scale = static_cast<int>(unitsPerEm);
        hb_font_set_scale(hb, scale, scale);
        hb_font_extents_t extents{};
        hb_font_get_h_extents(hb, &extents);
        metrics.ascender = static_cast<float>(extents.ascender) / unitsPerEm;
        metrics.descender = static_cast<float>(extents.descender) / unitsPerEm;
        metrics.lineHeight = static_cast<float>(extents.ascender - extents.descender + extents.line_gap) / unitsPerEm;
        hb_position_t cap = 0;
        hb_codepoint_t capital = 0;
        hb_glyph_extents_t ink{};
        // The font's own cap height if it states one, else the top of its H; with neither, the
        // default of 0.7 stays.
        if (hb_ot_metrics_get_position(hb, HB_OT_METRICS_TAG_CAP_HEIGHT, &cap) && cap > 0)
            metrics.capHeight = static_cast<float>(cap) / unitsPerEm;
        else if (hb_font_get_nominal_glyph(hb, 'H', &capital) && hb_font_get_glyph_extents(hb, capital, &ink))
            metrics.capHeight = static_cast<float>(ink.y_bearing) / unitsPerEm;
    }
    ~Face() {
        hb_font_destroy(hb);
        FT_Done_Face(ft);
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
};

Fonts::Files Fonts::Find() {
    Files files{FindOne(Wanted[0]), FindOne(Wanted[1])};
    // Nothing else asks fontconfig anything: let it go, cache and all.
    FcFini();
    return files;
}

Fonts& Fonts::Shared() {
    static Fonts fonts(Find());
    return fonts;
}

Fonts::Fonts(const Files& files) : _library(std::make_unique<Library>()) {
    _faces[0] = std::make_unique<Face>(_library->library, files.regular, 0);
    _faces[1] = std::make_unique<Face>(_library->library, files.bold, 1);
    _buffer = hb_buffer_create();
    hb_buffer_pre_allocate(_buffer, 256);
}

Fonts::~Fonts() {
    hb_buffer_destroy(_buffer);
}

const FontMetrics& Fonts::metrics(FontWeight weight) const {
    return _faces[static_cast<std::size_t>(weight)]->metrics;
}

bool Fonts::Shape(FontWeight weight, std::string_view text, std::vector<ShapedGlyph>& out) {
    Face& face = *_faces[static_cast<std::size_t>(weight)];
    // Clearing also drops the direction and script guessed for the run before, so they are guessed
    // afresh.
    hb_buffer_clear_contents(_buffer);
    hb_buffer_add_utf8(_buffer, text.data(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
    hb_buffer_guess_segment_properties(_buffer);
    const bool rightToLeft = hb_buffer_get_direction(_buffer) == HB_DIRECTION_RTL;
    hb_shape(face.hb, _buffer, nullptr, 0);
    unsigned int count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(_buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(_buffer, &count);
    const float em = 1.0f / face.unitsPerEm;
    for (unsigned int i = 0; i < count; ++i) {
        ShapedGlyph shaped;
        shaped.glyph = infos[i].codepoint;
        shaped.cluster = infos[i].cluster;
        shaped.advance = static_cast<float>(positions[i].x_advance) * em;
        shaped.offsetX = static_cast<float>(positions[i].x_offset) * em;
        shaped.offsetY = static_cast<float>(positions[i].y_offset) * em;
        hb_glyph_extents_t extents{};
        // HarfBuzz measures y upwards and gives a negative height, so y_bearing + height is the
        // lower edge. Glyphs without ink, such as a space, keep the empty box.
        if (hb_font_get_glyph_extents(face.hb, infos[i].codepoint, &extents) && extents.width != 0 &&
            extents.height != 0) {
            shaped.left = static_cast<float>(extents.x_bearing) * em;
            shaped.top = static_cast<float>(extents.y_bearing) * em;
            shaped.right = static_cast<float>(extents.x_bearing + extents.width) * em;
            shaped.bottom = static_cast<float>(extents.y_bearing + extents.height) * em;
        } else if (shaped.glyph == 0) {
            // A character the font lacks: its box, drawn by Glyph() when the font has none.
            shaped.advance = std::max(shaped.advance, MissingAdvance);
            // With an advance of 0.6 the box runs from 0.06 to 0.54 em.
            shaped.left = MissingInset;
            shaped.right = shaped.advance - MissingInset;
            shaped.bottom = 0.0f;
            shaped.top = face.metrics.capHeight;
        }
        out.push_back(shaped);
    }
    return rightToLeft;
}

const AtlasGlyph& Fonts::Glyph(FontWeight weight, std::uint32_t glyph, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    Face& face = *_faces[static_cast<std::size_t>(weight)];
    // Weight from bit 48, pixel size from bit 32, glyph below. The clamp to 512 keeps the size
    // inside its 16 bits, so it cannot spill into the weight.
    const std::uint64_t key = (face.weightKey << 48) | (static_cast<std::uint64_t>(pixelSize) << 32) | glyph;
    // The reference holds until an Add() finds the page full and empties the map, so copy what is
    // needed across calls.
    if (const AtlasGlyph* known = _atlas.Find(key))
        return *known;
    if (face.pixelSize != pixelSize) {
        FT_Set_Pixel_Sizes(face.ft, 0, static_cast<FT_UInt>(pixelSize));
        face.pixelSize = pixelSize;
    }
    // A glyph that cannot be loaded is stored empty: it takes no room on the page and is not tried
    // again while the entry lasts.
    if (FT_Load_Glyph(face.ft, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0)
        return _atlas.Add(key, nullptr, 0, 0, 0, 0, 0);
    const FT_GlyphSlot slot = face.ft->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (glyph == 0 && (bitmap.width == 0 || bitmap.rows == 0)) {
        // The font draws no box for what it lacks: a hollow rectangle, a pixel thick or more.
        const int width = std::max(2, static_cast<int>(std::lround((MissingAdvance - 2 * MissingInset) * pixelSize)));
        // At 32 px and a cap height of 0.7 the box is 15 by 22 pixels with a stroke of 2; the
        // lower limits keep something visible at tiny sizes.
        const int height = std::max(2, static_cast<int>(std::lround(face.metrics.capHeight * pixelSize)));
        const int stroke = std::max(1, pixelSize / 16);
        _missingBox.assign(static_cast<std::size_t>(width) * height, 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (x < stroke || y < stroke || x >= width - stroke || y >= height - stroke)
                    _missingBox[static_cast<std::size_t>(y) * width + x] = 255;
        return _atlas.Add(key, _missingBox.data(), width, height, width,
                          static_cast<int>(std::lround(MissingInset * pixelSize)), height);
    }
    return _atlas.Add(key, bitmap.buffer, static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows), bitmap.pitch,
                      slot->bitmap_left, slot->bitmap_top);
}

}  // namespace engine
