#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/backends/Screenshot.h"
#include "platform/engine/Input.h"

namespace backends {

class FontLibrary;
class SceneRenderer;
class SpriteArtTable;
class SpriteAtlas;

// The desktop window: an SDL window whose renderer presents at the display's rate, showing
// what the presentation models say (SceneRenderer). The mouse is the player's finger: the
// left button and motion become one touch fed to the engine's input, at most one phase per
// frame, in pixels from the bottom-left corner as the camera's screen points are; the mouse
// itself, the keys and the typed text (SDL's text input) are fed too. The window can be resized; the screen size and the main
// camera's pixel size follow its drawable size, and `onResized` hears of every change. Escape
// or closing the window ends it. Needs a live SdlSession with video.
class DesktopWindow {
public:
    struct Options {
        std::string title = "Glimvale";
        int width = 540;
        int height = 960;
        // Presents as the display refreshes; off for tests, which step frames as fast as they can.
        bool vsync = true;
        // SDL's software renderer: the same pixels on every machine, for tests.
        bool softwareRenderer = false;
    };

    DesktopWindow(const Options& options, const SpriteArtTable& art);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Reads the window's events. False once the player closed the window or pressed Escape.
    bool PumpEvents();
    // Feeds the engine's input for the coming frame and keeps the camera's pixel size; call
    // once before each engine step.
    void FeedInput();
    // Draws the current state of the scenes and presents it.
    void Present();
    // Draws the current state and reads it back, without presenting.
    Screenshot Capture();

    void Resize(int width, int height);
    int width() const { return _width; }
    int height() const { return _height; }
    SDL_Window& window() const { return *_window; }
    // What draws the frames; it tells where the last frame put the interface.
    const SceneRenderer& renderer() const { return *_scene; }

    std::function<void(int width, int height)> onResized;

private:
    struct Destroy {
        void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
        void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
    };

    void HandleMouse(const SDL_Event& event);
    void SyncSize();

    std::unique_ptr<SDL_Window, Destroy> _window;
    std::unique_ptr<SDL_Renderer, Destroy> _renderer;
    std::unique_ptr<FontLibrary> _fonts;
    std::unique_ptr<SpriteAtlas> _atlas;
    std::unique_ptr<SceneRenderer> _scene;
    int _width = 0;
    int _height = 0;
    bool _open = true;
    // Touch phases waiting for their frame, oldest first; consecutive moves merge.
    std::vector<engine::Touch> _pendingTouches;
    bool _fingerDown = false;
    engine::Vector2 _finger;
    // Where the last mouse event was, in the same pixels; the events, not the pointer's
    // present place, so input sent through the event queue reads as the player's.
    engine::Vector2 _mouse;
    int _mouseButtons = 0;
};

}  // namespace backends
