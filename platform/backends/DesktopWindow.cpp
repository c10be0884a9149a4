/*
 * Joins an SDL window to the engine: SDL events become keys, text and the touch phases of one
 * finger, and the scene is drawn back through the renderer. PumpEvents passes keys and text on at
 * once but only queues touch phases; FeedInput then releases one queued phase per call, so a press
 * and a release arriving together still land in separate frames. The finger, mouse and queue
 * fields carry the state between the two. The size is synced before input is fed and before each
 * draw, so the stored size, the main camera and the engine's screen follow the renderer's output.
 */
#include "platform/backends/DesktopWindow.h"

#include <array>
#include <stdexcept>
#include <string>

#include "platform/backends/FontLibrary.h"
#include "platform/backends/SceneRenderer.h"
#include "platform/backends/SpriteAtlas.h"
#include "platform/engine/Screen.h"
#include "platform/presentation/Camera.h"

namespace backends {

namespace {

using engine::KeyCode;

struct KeyEntry {
    SDL_Keycode sdl;
    KeyCode key;
};

// The keys the game reads, as SDL names them; letters and digits follow below.
constexpr std::array<KeyEntry, 11> NamedKeys{{
    {SDLK_ESCAPE, KeyCode::Escape},
    {SDLK_SPACE, KeyCode::Space},
    {SDLK_RETURN, KeyCode::Return},
    {SDLK_BACKSPACE, KeyCode::Backspace},
    {SDLK_TAB, KeyCode::Tab},
    {SDLK_LEFT, KeyCode::LeftArrow},
    {SDLK_RIGHT, KeyCode::RightArrow},
    {SDLK_UP, KeyCode::UpArrow},
    {SDLK_DOWN, KeyCode::DownArrow},
    {SDLK_LCTRL, KeyCode::LeftControl},
    {SDLK_LALT, KeyCode::LeftAlt},
}};

// Letters and digits are mapped by their offset, so KeyCode must keep A to Z and Alpha0 to Alpha9
// in unbroken runs: SDLK_c gives KeyCode::A + 2. A key outside both ranges and the table gives
// None, which PumpEvents does not feed.
KeyCode ToKeyCode(SDL_Keycode sdl) {
    if (sdl >= SDLK_a && sdl <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sdl - SDLK_a));
    if (sdl >= SDLK_0 && sdl <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sdl - SDLK_0));
    for (const KeyEntry& entry : NamedKeys)
        if (entry.sdl == sdl)
            return entry.key;
    return KeyCode::None;
}

// Both the capacity reserved in the constructor and the cap checked in HandleMouse, so adding a
// touch does not reallocate.
constexpr std::size_t PendingTouchRoom = 64;

}  // namespace

DesktopWindow::DesktopWindow(const Options& options, const SpriteArtTable& art) {
    _window.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   options.width, options.height, SDL_WINDOW_RESIZABLE));
    if (!_window)
        throw std::runtime_error(std::string("Cannot open the window: ") + SDL_GetError());
    Uint32 flags = options.softwareRenderer ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
    if (options.vsync)
        flags |= SDL_RENDERER_PRESENTVSYNC;
    _renderer.reset(SDL_CreateRenderer(_window.get(), -1, flags));
    // A machine without a usable accelerated renderer still gets a window; when software was asked
    // for first, there is nothing further to try.
    if (!_renderer && !options.softwareRenderer)
        _renderer.reset(SDL_CreateRenderer(_window.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!_renderer)
        throw std::runtime_error(std::string("Cannot draw in the window: ") + SDL_GetError());
    // The order matters: the atlas takes the renderer and the fonts, and the scene takes the
    // atlas. The members are declared in the same order, so they are destroyed users first.
    _fonts = std::make_unique<FontLibrary>();
    _atlas = std::make_unique<SpriteAtlas>(*_renderer, art, *_fonts);
    _scene = std::make_unique<SceneRenderer>(*_renderer, *_atlas);
    _pendingTouches.reserve(PendingTouchRoom);
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(_window.get()), &mode) == 0)
        engine::Screen::SetResolutions({{mode.w, mode.h, {static_cast<std::uint32_t>(mode.refresh_rate), 1}}});
    // The stored size starts at 0 x 0, so this first call normally reports a change to the
    // engine's screen; onResized is still empty and hears nothing.
    SyncSize();
}

// Defined here because the unique_ptr members need the complete types of the font library, atlas
// and scene to delete them.
DesktopWindow::~DesktopWindow() = default;

bool DesktopWindow::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT: _open = false; break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const KeyCode key = ToKeyCode(event.key.keysym.sym);
            // Escape closes the window and is still fed to the engine as a key below.
            if (key == KeyCode::Escape && event.type == SDL_KEYDOWN)
                _open = false;
            if (key != KeyCode::None)
                engine::Input::FeedKey(key, event.type == SDL_KEYDOWN);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION: HandleMouse(event); break;
        // Typed characters, as the keyboard's layout and input method make them.
        case SDL_TEXTINPUT: engine::Input::FeedText(event.text.text); break;
        default: break;
        }
    }
    return _open;
}

void DesktopWindow::HandleMouse(const SDL_Event& event) {
    int x = 0;
    int y = 0;
    if (event.type == SDL_MOUSEMOTION) {
        x = event.motion.x;
        y = event.motion.y;
    } else {
        x = event.button.x;
        y = event.button.y;
        // One bit per button: 1 for left, 2 for right, 4 for anything else. A press sets the bit
        // and a release clears it.
        const int bit = event.button.button == SDL_BUTTON_LEFT ? 1 : event.button.button == SDL_BUTTON_RIGHT ? 2 : 4;
        _mouseButtons = event.type == SDL_MOUSEBUTTONDOWN ? (_mouseButtons | bit) : (_mouseButtons & ~bit);
    }
    // Window points to drawable pixels, from the bottom-left corner.
    int windowWidth = 1;
    int windowHeight = 1;
    SDL_GetWindowSize(_window.get(), &windowWidth, &windowHeight);
    // SDL counts y down from the top and the engine up from the bottom. With a 200 x 400 window
    // drawn at 400 x 800, the point (50, 100) becomes x = 50 * 400 / 200 = 100 and y = 800 - 100 *
    // 800 / 400 = 600.
    const engine::Vector2 point(static_cast<float>(x) * static_cast<float>(_width) / static_cast<float>(windowWidth),
                                static_cast<float>(_height) -
                                    static_cast<float>(y) * static_cast<float>(_height) / static_cast<float>(windowHeight));
    _mouse = point;
    const bool left = event.type != SDL_MOUSEMOTION && event.button.button == SDL_BUTTON_LEFT;
    // A phase is queued only when it fits the finger's state: a press while it is up, a release or
    // motion while it is down. Other events return early, having updated just the mouse position
    // and buttons.
    engine::TouchPhase phase;
    if (left && event.type == SDL_MOUSEBUTTONDOWN && !_fingerDown)
        phase = engine::TouchPhase::Began;
    else if (left && event.type == SDL_MOUSEBUTTONUP && _fingerDown)
        phase = engine::TouchPhase::Ended;
    else if (event.type == SDL_MOUSEMOTION && _fingerDown)
        phase = engine::TouchPhase::Moved;
    else
        return;
    _fingerDown = phase != engine::TouchPhase::Ended;
    // Only the newest entry may absorb a move, so a press or release between two moves keeps its
    // place in the order.
    if (phase == engine::TouchPhase::Moved && !_pendingTouches.empty() &&
        _pendingTouches.back().phase == engine::TouchPhase::Moved) {
        _pendingTouches.back().position = point;
        return;
    }
    if (_pendingTouches.size() == PendingTouchRoom)
        return;  // a flood of clicks within one frame: the rest are dropped, not allocated for
    _pendingTouches.push_back({0, point, {}, phase});
}

void DesktopWindow::FeedInput() {
    SyncSize();
    if (!_pendingTouches.empty()) {
        engine::Touch touch = _pendingTouches.front();
        _pendingTouches.erase(_pendingTouches.begin());
        // The delta is measured from the position last fed, not from the last event, so merged
        // moves lose no distance: after a press at (50, 300), moves ending at (70, 280) give (20,
        // -20).
        touch.deltaPosition = touch.phase == engine::TouchPhase::Began ? engine::Vector2() : touch.position - _finger;
        _finger = touch.position;
        engine::Input::FeedTouch(touch);
    } else if (_fingerDown) {
        // A held button with nothing queued must still be reported, or the finger would vanish
        // from that frame.
        engine::Input::FeedTouch({0, _finger, {}, engine::TouchPhase::Stationary});
    }
    engine::Input::FeedMouse(_mouse, _mouseButtons);
}

void DesktopWindow::SyncSize() {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(_renderer.get(), &width, &height);
    bool changed = width != _width || height != _height;
    _width = width;
    _height = height;
    // The camera is compared on its own because the main camera can change while the window does
    // not; a new one gets its pixel size here and listeners are told.
    if (engine::Camera* camera = engine::Camera::main();
        camera && (camera->pixelWidth() != width || camera->pixelHeight() != height)) {
        camera->SetPixelSize(width, height);
        changed = true;
    }
    if (!changed)
        return;
    // Set before the callback, so a listener that reads the engine's screen finds the new size.
    engine::Screen::SetSize(width, height);
    if (onResized)
        onResized(width, height);
}

void DesktopWindow::Present() {
    SyncSize();
    _scene->Draw();
    SDL_RenderPresent(_renderer.get());
}

Screenshot DesktopWindow::Capture() {
    SyncSize();
    _scene->Draw();
    // The pixels are read before any present, since SDL does not keep the back buffer's contents
    // after one.
    return Screenshot::Read(*_renderer);
}

void DesktopWindow::Resize(int width, int height) {
    SDL_SetWindowSize(_window.get(), width, height);
    // Gathers the system's window events without taking them off SDL's queue, so PumpEvents still
    // gets them later.
    SDL_PumpEvents();
    SyncSize();
}

}  // namespace backends
