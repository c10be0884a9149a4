#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "platform/engine/Math.h"

namespace engine {
class Camera;
class Canvas;
class Component;
class GameObject;
class Image;
class LineRenderer;
class ParticleSystem;
class SortingGroup;
class Transform;
class SpriteMask;
class SpriteRenderer;
class Fonts;
class Text;
}  // namespace engine

namespace skeleton {
class SkeletonComponent;
}  // namespace skeleton

namespace backends {

class SpriteAtlas;

// Draws what the presentation models of every loaded scene say, through an SDL renderer of
// any kind (the window's, or a software one on a surface): first the world as the main camera
// sees it, sprites and particles and lines sorted by sorting layer, then order, then the order
// they were met walking the scenes; then the root canvases on top, by their sorting layer and
// order, each in hierarchy order. Only active, enabled components draw. A skeleton draws each
// of its slots' pictures turned, scaled and placed by its posed bone, sorted as one sprite in
// the world by its own layer and order, in a canvas with the canvas's.
//
// A sprite shown outside masks is cut where a sprite mask covers it, one shown inside masks is
// drawn only there (each against the first mask its rectangle meets). Texts are drawn as the
// quads the text layer laid out, glyphs from its shared atlas (one texture, uploaded again only
// when glyphs were added), inline icons from the sprite art's "Icons/N". The lists a frame needs are kept and
// reused, so drawing allocates nothing once they have grown and every text has been drawn.
class SceneRenderer {
public:
    SceneRenderer(SDL_Renderer& renderer, SpriteAtlas& atlas);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Clears to the background colour and draws a frame; does not present it.
    void Draw();

    static constexpr engine::Color Background{0.07f, 0.08f, 0.14f, 1.0f};
    // The line of a LineRenderer, in world units.
    static constexpr float LineWidth = 0.22f;

    // An interface picture or text as the last frame drew it: its rectangle on the screen in
    // pixels from the top-left corner (a turned picture's bounds), in drawing order.
    struct DrawnElement {
        const engine::Component* component;
        SDL_FRect rect;
    };
    std::span<const DrawnElement> DrawnInterface() const { return _drawn; }

private:
    enum class Kind : std::uint8_t { Sprite, Particles, Line, Image, Text, Skeleton };
    // Where a world item sorts: as its sorting group when it has one (the group's layer and
    // order, then the group), then by its own layer and order, then in the order met.
    struct SortKey {
        int layer;
        int order;
        std::uint32_t group;  // 0: no group
    };
    struct WorldItem {
        SortKey outer;
        int layer;
        int order;
        std::uint32_t sequence;
        Kind kind;
        const engine::Component* component;
    };
    struct CanvasItem {
        int layer;
        int order;
        std::uint32_t sequence;
        const engine::Canvas* canvas;  // the root canvas, which places it
        Kind kind;
        const engine::Component* component;
        float alpha;  // of the canvas groups above it
        int clip;     // the masks above it, as an index into _clips; -1 for none
    };
    // What a canvas's interface carries down its tree: its canvases, the alpha of its groups
    // and the clip of its masks.
    struct CanvasContext {
        const engine::Canvas* root = nullptr;
        const engine::Canvas* sorting = nullptr;
        float alpha = 1.0f;
        int clip = -1;
    };
    // `root` places what is under it, `sorting` (itself or a nested canvas that overrides
    // sorting) sorts it.
    void Collect(engine::GameObject& object, CanvasContext context, const SortKey* group);
    // The screen rectangle of an interface element's own rectangle.
    SDL_FRect ElementOnScreen(const engine::Canvas& canvas, const engine::Transform& element, engine::Vector2 size) const;
    void AddWorld(const SortKey* group, int layer, int order, std::uint32_t sequence, Kind kind,
                  const engine::Component& component);
    void DrawSprite(const engine::SpriteRenderer& sprite);
    // The texture over `where`, turned clockwise by `angle` degrees about its centre, edges on
    // whole pixels.
    void CopySnapped(SDL_Texture* texture, const SDL_FRect& where, double angle, SDL_RendererFlip flip);
    // The part of the texture over `where` inside the circle about `centre` (from its top-left
    // corner, in shares of its size) of `radius` shares of its width and height.
    void DrawRevealed(SDL_Texture* texture, const SDL_FRect& where, SDL_FPoint centre, float radius,
                      const engine::Color& color);
    // `toScreen` places a particle's position on the screen, where a unit is `pixelsPerUnit`
    // pixels; `alpha` fades them all (a canvas group's).
    template <class Place>
    void DrawParticles(const engine::ParticleSystem& particles, float pixelsPerUnit, float alpha,
                       const Place& toScreen);
    void DrawCanvasParticles(const CanvasItem& item);
    // Where a skeleton stands on the screen: its origin, the pixels of one of its units along
    // its own x and y (negative when mirrored) and its turn, counter-clockwise in degrees.
    struct SkeletonPlacement {
        SDL_FPoint origin;
        float unitX;
        float unitY;
        float degrees;
    };
    // Each slot's picture as a quad over its bone, in the slots' order, faded by `alpha`.
    void DrawSkeleton(const skeleton::SkeletonComponent& skeleton, const SkeletonPlacement& placement, float alpha);
    void DrawWorldSkeleton(const skeleton::SkeletonComponent& skeleton);
    void DrawCanvasSkeleton(const CanvasItem& item);
    void DrawLine(const engine::LineRenderer& line);
    void DrawImage(const CanvasItem& item);
    // Draws through `copy` with the clip of `clip` (-1: none) and, for a picture shown only
    // outside masks, less the first of its canvas's masks that it meets.
    template <class Copy>
    void DrawClipped(const SDL_FRect& where, int clip, bool outsideMasks, Copy&& copy);
    void FillTurnedRect(const SDL_FRect& rect, SDL_FPoint pivot, double angle, SDL_Color color);
    void DrawText(const CanvasItem& item);
    // A text outside any canvas stands in the world, one sorting order above the sprite of
    // the object it hangs from, its font size in hundredths of a world unit.
    void DrawWorldText(const engine::Text& text);
    // Returns where it drew, or an empty rectangle; `alpha` fades it (a canvas group's) and
    // `clip` (-1: none) cuts it to a mask.
    SDL_FRect DrawTextAt(const engine::Text& text, SDL_FPoint anchor, float pixelsPerUnit, float alpha = 1.0f,
                         int clip = -1);
    void UploadGlyphs();
    const std::string& IconName(int index);

    SDL_FPoint ToScreen(const engine::Vector3& world) const;
    float PixelsPerUnit() const;
    SDL_FPoint CanvasToScreen(const engine::Canvas& canvas, const engine::Vector3& world, float& scale) const;
    void NoteDrawn(const engine::Component& component, const SDL_FRect& rect, double angle);

    SDL_Renderer& _renderer;
    SpriteAtlas& _atlas;
    engine::Fonts& _fonts;
    const engine::Camera* _camera = nullptr;
    int _width = 0;
    int _height = 0;
    std::uint32_t _sequence = 0;
    std::vector<WorldItem> _world;
    std::vector<CanvasItem> _interface;
    std::vector<SDL_FRect> _masks;
    std::vector<SDL_FRect> _clips;  // the interface's masks on the screen, each within those above
    // A picture drawn outside the masks: what is left of it after each mask's cut.
    std::vector<SDL_FRect> _partsLeft;
    std::vector<SDL_FRect> _partsCut;
    std::vector<SDL_Vertex> _vertices;
    std::vector<DrawnElement> _drawn;
    std::vector<int> _indices;
    SDL_Texture* _glyphTexture = nullptr;
    std::uint64_t _glyphRevision = 0;
    std::vector<std::uint8_t> _glyphPixels;
    std::vector<std::string> _iconNames;
};

}  // namespace backends
