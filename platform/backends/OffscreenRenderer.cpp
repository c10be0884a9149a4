/*
 * Draws the scenes through SceneRenderer into a surface in memory, whose pixels Capture then reads
 * back. The constructor builds a chain in which later parts draw on earlier ones: surface,
 * software renderer, fonts, atlas, scene renderer.
 */
#include "platform/backends/OffscreenRenderer.h"

#include <SDL.h>

#include <stdexcept>
#include <string>

#include "platform/backends/FontLibrary.h"
#include "platform/backends/SceneRenderer.h"
#include "platform/backends/SpriteAtlas.h"
#include "platform/presentation/Camera.h"

namespace backends {

void OffscreenRenderer::Destroy::operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
void OffscreenRenderer::Destroy::operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }

OffscreenRenderer::OffscreenRenderer(int width, int height, const SpriteArtTable& art)
    : _width(width), _height(height) {
    _surface.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA8888));
    if (!_surface)
        throw std::runtime_error(std::string("Cannot make the picture: ") + SDL_GetError());
    _renderer.reset(SDL_CreateSoftwareRenderer(_surface.get()));
    if (!_renderer)
        throw std::runtime_error(std::string("Cannot draw into the picture: ") + SDL_GetError());
    _fonts = std::make_unique<FontLibrary>();
    _atlas = std::make_unique<SpriteAtlas>(*_renderer, art, *_fonts);
    _scene = std::make_unique<SceneRenderer>(*_renderer, *_atlas);
}

// Defined here, where the types the header only declares are complete, as their unique_ptrs need.
// Members go in reverse order, so the renderer is destroyed before its surface.
OffscreenRenderer::~OffscreenRenderer() = default;

void OffscreenRenderer::Draw() {
    if (engine::Camera* camera = engine::Camera::main();
        camera && (camera->pixelWidth() != _width || camera->pixelHeight() != _height))
        camera->SetPixelSize(_width, _height);
    _scene->Draw();
    // SDL may queue drawing commands; the flush makes it carry them out on the surface.
    SDL_RenderFlush(_renderer.get());
}

Screenshot OffscreenRenderer::Capture() {
    Draw();
    return Screenshot::Read(*_renderer);
}

}  // namespace backends
