/*
 * Wires one level into a game application, then drives the engine by hand until a bot can take
 * over. The constructor only binds the level's options; Start launches the application and polls
 * the container after each step for a playable board.
 */
#include "app/BotGame.h"

#include <utility>

#include "board/Board.h"
#include "board/BoardStateController.h"
#include "core/constants/Constants.h"
#include "core/events/EventManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "progress/records/Progress.h"

namespace glimvale {

BotGame::BotGame(const HeadlessBatchOptions& options, std::shared_ptr<const LevelFormat> level,
                 int seed)
    : _options(options), _profile(options.profileDirectory), _seeded(seed),
      _application(options.cloud), _levelScene{std::move(level), options.tutorials} {
    // Bound before Start launches the application, so the level choice is in place before any
    // frame runs.
    _application.Container().Bind<LevelSceneOptions>().FromInstance(_levelScene);
}

Progress& BotGame::PlayerProgress() {
    return _application.Container().Resolve<Progress>();
}

Board* BotGame::Start() {
    _application.Start();
    di::Container& container = _application.Container();
    bool consentAnswered = false;
    for (int frame = 0; frame < _options.maxFrames; ++frame) {
        _engine.Step(_options.frameSeconds);
        // The flag keeps the click to one, even if the dialog is still found on later frames.
        if (!consentAnswered && engine::GameObject::Find(GameScenes::ConsentDialog)) {
            EventManager::ButtonClicked(Constants::ButtonClick::AcceptTermsButton, false);
            consentAnswered = true;
        }
        Board* board = container.TryResolve<Board>();
        const BoardStateController* states = board ? board->BoardStateController() : nullptr;
        // A still board is not enough: with a second scene loaded the count is 2 and stepping goes
        // on.
        if (states && states->IsBoardStateStill() && !board->HasWorkInProgress() &&
            engine::SceneManager::sceneCount() == 1)
            return board;
    }
    return nullptr;
}

}  // namespace glimvale
