/*
 * Runs the game in a desktop window, either played live or stepped until the board rests and saved
 * as a picture. WindowGame replaces process-wide services (audio output, profile directory, URL
 * opener), starts the application on them and puts them back when destroyed, so construction and
 * teardown order matter. Frame is the one path through which both modes advance: events and input,
 * engine step, camera framing, then the picture. RunWindowGame picks the mode and turns exceptions
 * into a message and an exit code.
 */
#include "app/WindowGame.h"

#include <SDL.h>

#include <algorithm>
#include <ostream>
#include <stdexcept>

#include "app/GameApplication.h"
#include "app/GameScenes.h"
#include "app/LevelFile.h"
#include "core/scenes/Scenes.h"
#include "board/Board.h"
#include "board/BoardGeneratorComponent.h"
#include "board/BoardStateController.h"
#include "board/TileMatrix.h"
#include "core/constants/Constants.h"
#include "core/events/EventManager.h"
#include "core/level/LevelLibrary.h"
#include "level/LevelView.h"
#include "platform/backends/SdlMixerOutput.h"
#include "platform/backends/SdlSession.h"
#include "platform/backends/SdlUrlOpener.h"
#include "platform/engine/Application.h"
#include "platform/backends/SpriteArt.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Debug.h"
#include "platform/presentation/Camera.h"
#include "platform/presentation/SoundArt.h"
#include "progress/records/Progress.h"
#include "level/ILevelBackgroundHandler.h"

namespace glimvale {

namespace {

// The size a fresh camera has before the board generator frames it.
constexpr float CameraStartSize = 5.0f;
// Beyond the outermost tiles' centres: half a tile and the border, on each side.
constexpr float BoardSideMargin = 0.75f;

}  // namespace

// An orthographic size is half the view's height, so half the width shown is size times aspect.
// The generator's rule gives a lower bound, and a wide board may need more: 9 columns have a half
// width of 4.5 + 0.75 = 5.25, which at aspect 0.5 needs a size of at least 10.5. Without a camera
// or a grid nothing changes.
void FrameLevelCamera(const Board& board) {
    engine::Camera* camera = LevelView::CameraOf(board.gameObject().scene());
    const TileMatrix* grid = board.TileMatrix();
    if (!camera || !grid)
        return;
    const float aspect = camera->aspect();
    const float rule = std::max(BoardGeneratorComponent::DefaultAspectRatio / aspect * CameraStartSize,
                                BoardGeneratorComponent::CameraOrthographicSizeMinValue);
    const float halfWidth = static_cast<float>(grid->Width()) / 2.0f + BoardSideMargin;
    const float size = std::max(rule, halfWidth / aspect);
    // This runs every frame, and the same inputs give exactly the same float, so plain equality is
    // enough to skip setting the camera and the background again.
    if (size == camera->orthographicSize())
        return;
    camera->SetOrthographicSize(size);
    // The picture behind the board covers the view at its new size.
    if (ILevelBackgroundHandler* background = LevelView::BackgroundOf(board.gameObject().scene()))
        background->SetBackground();
}

namespace {

// The window sounds through SDL2_mixer; without an audio device (a server, CI) it plays on
// the engine's null output, which records what would have played, and says so once.
std::unique_ptr<backends::SdlMixerOutput> OpenMixer() {
    const auto art = engine::Resources::Load<engine::SoundArtTable>(engine::SoundArtTable::ResourceName);
    try {
        return std::make_unique<backends::SdlMixerOutput>(*art);
    } catch (const std::runtime_error& error) {
        // Only std::runtime_error counts as having no sound; other exceptions go on to the caller.
        // The null result makes the constructor leave the engine's present output alone.
        engine::Debug::LogWarning(engine::Format("No sound: {0}", error.what()));
        return nullptr;
    }
}

}  // namespace

WindowGame::WindowGame(const HeadlessBatchOptions& options, const backends::DesktopWindow::Options& window,
                       std::shared_ptr<const LevelFormat> level)
    : _session(std::make_unique<backends::SdlSession>(true)),
      _art(engine::Resources::Load<backends::SpriteArtTable>(backends::SpriteArtTable::ResourceName)) {
    if (auto mixer = OpenMixer()) {
        // The raw pointer is taken before the move hands ownership to the engine. The output it
        // replaces is kept for the destructor.
        _mixer = mixer.get();
        _previousAudio = engine::Engine::Instance().SetAudioOutput(std::move(mixer));
    }
    // Switched before the application is built, so the application is created and read from with
    // the chosen profile in place.
    if (options.profileDirectory) {
        _previousProfile = engine::PlayerPrefs::DataDirectory();
        engine::PlayerPrefs::SetDataDirectory(*options.profileDirectory);
    }
    _application =
        std::make_unique<GameApplication>(options.cloud, DebugModeManager(options.developer));
    if (options.catchFatalSignals)
        _application->CatchFatalSignals();
    di::Container& container = _application->Container();
    const auto& library = container.Resolve<const LevelLibrary>();
    // A level file named in the options wins over the `level` argument, and that argument wins
    // over a library index. With none of the three the level stays null.
    _levelScene.level = options.playLevel ? ReadLevelFile(*options.playLevel) : std::move(level);
    _levelScene.tutorials = options.tutorials;
    if (!_levelScene.level && options.levelIndex)
        _levelScene.level = library.levelList[ChooseLevelIndex(
            library, container.Resolve<Progress>().PlayerLevel(), options.levelIndex)];
    // Must come after the level is chosen and before the application starts, when the scene
    // options are needed.
    container.Bind<LevelSceneOptions>().FromInstance(_levelScene);
    _window = std::make_unique<backends::DesktopWindow>(window, *_art);
    _previousUrlOpener = engine::Application::SetUrlOpener(backends::SdlUrlOpener());
    // Capturing `this` holds because the object owns the window and can be neither copied nor
    // moved.
    _window->onResized = [this](int, int) { Reframe(); };
    if (options.playLevel)
        _application->StartInLevelEditor();
    else
        _application->Start();
}

// The window and the application go first, while the mixer and the profile they ran with are still
// installed. Restoring those earlier would let the application's shutdown act on the previous
// ones.
WindowGame::~WindowGame() {
    engine::Application::SetUrlOpener(std::move(_previousUrlOpener));
    _window.reset();
    _application.reset();
    // Only what was replaced is put back. The mixer leaves the engine here, before _session, the
    // first member declared and so the last destroyed.
    if (_mixer)
        engine::Engine::Instance().SetAudioOutput(std::move(_previousAudio));
    if (_previousProfile)
        engine::PlayerPrefs::SetDataDirectory(*_previousProfile);
}

// Null while no board is registered, as before the level scene has loaded, so callers must test
// it.
const Board* WindowGame::board() const {
    return _application->Container().TryResolve<Board>();
}

void WindowGame::Reframe() {
    if (const Board* current = board())
        FrameLevelCamera(*current);
}

bool WindowGame::Frame(float seconds) {
    // PumpEvents is the left operand so that it runs even after the player has left. Once _open is
    // false it stays false.
    _open = _window->PumpEvents() && _open;
    _window->FeedInput();
    engine::Engine::Instance().Step(seconds);
    // The flag limits the answer to one click, even if the dialog is still found on later frames.
    if (_acceptConsent && !_consentAnswered && engine::GameObject::Find(GameScenes::ConsentDialog)) {
        EventManager::ButtonClicked(Constants::ButtonClick::AcceptTermsButton, false);
        _consentAnswered = true;
    }
    // After the step, so a board or camera size that appeared in this step is framed before the
    // picture is presented.
    Reframe();
    _window->Present();
    return _open;
}

bool WindowGame::StepUntilStill(int maxFrames, float seconds) {
    for (int frame = 0; frame < maxFrames; ++frame) {
        Frame(seconds);
        // Fetched anew after each frame, because a step may load or replace the level scene and a
        // kept pointer could dangle.
        const Board* current = board();
        const BoardStateController* states = current ? current->BoardStateController() : nullptr;
        // A still board alone is not enough: it may have work in progress, or the loading scene
        // may still be present. The states pointer is tested first, and it is non-null only when
        // the board is.
        if (states && states->IsBoardStateStill() && !current->HasWorkInProgress() &&
            !engine::SceneManager::GetSceneByName(Scenes::LoadingScene))
            return true;
    }
    return false;
}

int RunWindowGame(const HeadlessBatchOptions& options, std::ostream& out,
                  const std::optional<std::filesystem::path>& screenshot) {
    try {
        // Without vsync the frames are not held to the display's rate, and the fixed frame time
        // keeps game time independent of the clock. The picture is saved even when maxFrames runs
        // out, but then the result is 1.
        if (screenshot) {
            WindowGame game(options, {.vsync = false, .softwareRenderer = true});
            game.AcceptConsentWhenAsked();
            const bool still = game.StepUntilStill(options.maxFrames, options.frameSeconds);
            game.window().Capture().SavePng(*screenshot);
            out << engine::Format("Saved {0}{1}\n", screenshot->string(),
                                  still ? "" : " (the board was not still yet)");
            return still ? 0 : 1;
        }
        WindowGame game(options, {});
        out << "Glimvale in a window: drag through pieces of one colour with the mouse; Escape leaves\n";
        // Read after the game is built, so the loading time is not charged to the first frame.
        Uint64 last = SDL_GetPerformanceCounter();
        const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
        for (;;) {
            const Uint64 now = SDL_GetPerformanceCounter();
            // A stall (a dragged window, a debugger) counts as one long frame, not as many.
            const float seconds = static_cast<float>(std::min(static_cast<double>(now - last) / frequency, 0.1));
            // Set before the frame runs, so the time the frame itself takes is part of the next
            // difference.
            last = now;
            if (!game.Frame(seconds))
                break;
        }
        return 0;
    } catch (const std::exception& error) {
        // Failures while building the game, during a frame or while saving the picture all end
        // here. The game object is already destroyed by then, so the previous services are back in
        // place once it had been fully built.
        out << "The window could not run: " << error.what() << '\n';
        return 1;
    }
}

}  // namespace glimvale
