#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>

#include "app/GameScenes.h"
#include "app/HeadlessBatch.h"
#include "platform/backends/DesktopWindow.h"
#include "platform/engine/Application.h"

namespace engine {
class AudioOutput;
}

namespace backends {
class SdlMixerOutput;
class SdlSession;
class SpriteArtTable;
}  // namespace backends

namespace glimvale {

class Board;
class LevelFormat;
class GameApplication;

// The game in a desktop window: the application started as the program starts, on the
// player's own profile (or the one named), with the level scene set to play the chosen level,
// shown in a DesktopWindow and played with the mouse. The
// level camera keeps the board framed whatever the window's shape (FrameLevelCamera). The
// player answers the consent dialog with the mouse; addresses open in the system's browser.
// Made on a running engine; needs a display.
class WindowGame {
public:
    // `level`, when given, is played in place of the library's entry.
    WindowGame(const HeadlessBatchOptions& options, const backends::DesktopWindow::Options& window,
               std::shared_ptr<const LevelFormat> level = nullptr);
    ~WindowGame();
    WindowGame(const WindowGame&) = delete;
    WindowGame& operator=(const WindowGame&) = delete;

    // One frame of `seconds`: the window's events, the engine's input, the engine's step, then
    // the picture presented. False once the player has left (Escape, or the window closed).
    bool Frame(float seconds);
    // For runs with nobody at the window (screenshots, tests of the level): the consent dialog
    // is accepted as soon as it shows, as the batch run accepts it.
    void AcceptConsentWhenAsked() { _acceptConsent = true; }
    // Frames of `seconds` until the level scene's board is still, or `maxFrames` passed; true
    // when it came to rest.
    bool StepUntilStill(int maxFrames, float seconds);

    backends::DesktopWindow& window() { return *_window; }
    // The mixer the game sounds through, or nullptr when no audio device could open and the
    // game plays on the engine's null output.
    backends::SdlMixerOutput* mixer() const { return _mixer; }
    GameApplication& application() { return *_application; }
    const Board* board() const;
    // The level camera framed again for the window's present size.
    void Reframe();

private:
    std::unique_ptr<backends::SdlSession> _session;
    std::shared_ptr<const backends::SpriteArtTable> _art;
    std::unique_ptr<engine::AudioOutput> _previousAudio;
    backends::SdlMixerOutput* _mixer = nullptr;
    std::optional<std::filesystem::path> _previousProfile;
    LevelSceneOptions _levelScene;
    std::unique_ptr<GameApplication> _application;
    std::unique_ptr<backends::DesktopWindow> _window;
    engine::Application::UrlOpener _previousUrlOpener;
    bool _acceptConsent = false;
    bool _consentAnswered = false;
    bool _open = true;
};

// Frames the level camera on the board for the camera's aspect: the board generator's rule,
// then as much more view as a wide board needs on a narrow window, so every cell stays inside.
void FrameLevelCamera(const Board& board);

// Plays in a window until the player leaves; messages go to `out`. With `screenshot`, plays
// fixed frames until the board is still instead, saves the picture there and leaves. 0 when
// the player left or the picture was saved, 1 when the window or the game failed.
int RunWindowGame(const HeadlessBatchOptions& options, std::ostream& out,
                  const std::optional<std::filesystem::path>& screenshot = std::nullopt);

}  // namespace glimvale
