#pragma once

#include <memory>

#include "platform/backends/Screenshot.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace backends {

class FontLibrary;
class SceneRenderer;
class SpriteArtTable;
class SpriteAtlas;

// The scenes drawn by SDL's software renderer into a picture in memory, with no window and no
// display: for benchmarks and for tests of what is drawn. The main camera's pixel size is set
// to the picture's at each draw. Needs a live SdlSession (video is not needed).
class OffscreenRenderer {
public:
    OffscreenRenderer(int width, int height, const SpriteArtTable& art);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    void Draw();
    Screenshot Capture();
    const SceneRenderer& scene() const { return *_scene; }

private:
    struct Destroy {
        void operator()(SDL_Surface* surface) const;
        void operator()(SDL_Renderer* renderer) const;
    };
    int _width;
    int _height;
    std::unique_ptr<SDL_Surface, Destroy> _surface;
    std::unique_ptr<SDL_Renderer, Destroy> _renderer;
    std::unique_ptr<FontLibrary> _fonts;
    std::unique_ptr<SpriteAtlas> _atlas;
    std::unique_ptr<SceneRenderer> _scene;
};

}  // namespace backends
