#pragma once

#include <cstdint>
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
class SpriteMask;
class SpriteRenderer;
class Text;
}  // namespace engine

namespace backends {

class FontLibrary;
class SpriteAtlas;

// Draws what the presentation models of every loaded scene say, through an SDL renderer of
// any kind (the window's, or a software one on a surface): first the world as the main camera
// sees it, sprites and particles and lines sorted by sorting layer, then order, then the order
// they were met walking the scenes; then the root canvases on top, by their sorting layer and
// order, each in hierarchy order. Only active, enabled components draw.
//
// A sprite shown outside masks is cut where a sprite mask covers it, one shown inside masks is
// drawn only there (each against the first mask its rectangle meets). Texts are drawn with the
// game's font and kept as textures until they change. The lists a frame needs are kept and
// reused, so drawing allocates nothing once they have grown and every text has been drawn.
class SceneRenderer {
public:
    SceneRenderer(SDL_Renderer& renderer, SpriteAtlas& atlas, FontLibrary& fonts);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Clears to the background colour and draws a frame; does not present it.
    void Draw();

    static constexpr engine::Color Background{0.07f, 0.08f, 0.14f, 1.0f};
    // The line of a LineRenderer, in world units.
    static constexpr float LineWidth = 0.22f;

private:
    enum class Kind : std::uint8_t { Sprite, Particles, Line, Image, Text };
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
        const engine::Canvas* canvas;
        Kind kind;
        const engine::Component* component;
    };
    struct CachedText {
        std::uint64_t revision = 0;
        int pixelSize = 0;
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        bool seen = false;
    };

    void Collect(engine::GameObject& object, const engine::Canvas* canvas, const SortKey* group);
    void AddWorld(const SortKey* group, int layer, int order, std::uint32_t sequence, Kind kind,
                  const engine::Component& component);
    void DrawSprite(const engine::SpriteRenderer& sprite);
    void DrawParticles(const engine::ParticleSystem& particles);
    void DrawLine(const engine::LineRenderer& line);
    void DrawImage(const engine::Image& image, const engine::Canvas& canvas);
    void FillTurnedRect(const SDL_FRect& rect, SDL_FPoint pivot, double angle, SDL_Color color);
    void DrawText(const engine::Text& text, const engine::Canvas& canvas);
    // A text outside any canvas stands in the world, one sorting order above the sprite of
    // the object it hangs from, its font size in hundredths of a world unit.
    void DrawWorldText(const engine::Text& text);
    void DrawTextAt(const engine::Text& text, SDL_FPoint anchor, int pixelSize);
    const CachedText& TextTexture(const engine::Text& text, int pixelSize);
    void ForgetUnseenTexts();

    SDL_FPoint ToScreen(const engine::Vector3& world) const;
    float PixelsPerUnit() const;
    SDL_FPoint CanvasToScreen(const engine::Canvas& canvas, const engine::Vector3& world, float& scale) const;

    SDL_Renderer& _renderer;
    SpriteAtlas& _atlas;
    FontLibrary& _fonts;
    const engine::Camera* _camera = nullptr;
    int _width = 0;
    int _height = 0;
    std::uint32_t _sequence = 0;
    std::vector<WorldItem> _world;
    std::vector<CanvasItem> _interface;
    std::vector<SDL_FRect> _masks;
    std::vector<SDL_Vertex> _vertices;
    std::unordered_map<int, CachedText> _texts;  // by the text's instance id
};

}  // namespace backends
