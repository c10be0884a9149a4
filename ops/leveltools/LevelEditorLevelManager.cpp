/*
 * Asks the scene service for a level scene beside the editor and decides which of the two cameras
 * is on the main display. A record reaches LoadLevel from the start routine or from a caller; the
 * service's callback later marks the scene as loaded and applies the current view to the new
 * camera. The S key flips the same view flag, so a view chosen during a load still holds when the
 * scene arrives.
 */
#include "ops/leveltools/LevelEditorLevelManager.h"

#include <utility>

#include "core/events/EventManager.h"
#include "core/scenes/IGameSceneManager.h"
#include "level/LevelView.h"
#include "ops/leveltools/LevelEditorWrapper.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Camera.h"
#include "progress/auth/IAuthenticationManager.h"

namespace glimvale {

engine::Ref<LevelEditorLevelManager> LevelEditorLevelManager::Instance;

void LevelEditorLevelManager::InstallDependencies(IGameSceneManager& gameSceneManager,
                                                  IAuthenticationManager* authenticationManager) {
    _gameSceneManager = &gameSceneManager;
    _authenticationManager = authenticationManager;
}

void LevelEditorLevelManager::Awake() {
    if (LevelEditorLevelManager* older = Instance.Get(); older && older != this)
        engine::Destroy(older->gameObject());
    Instance = this;
    gameObject().DontDestroyOnLoad();
    // Taken now because Camera::main() may stop finding this camera once ShowViews has moved it to
    // display 1.
    _editorCamera = engine::Camera::main();
}

void LevelEditorLevelManager::OnDestroy() {
    // An older manager may be destroyed after a newer one has taken over, and must not clear the
    // newer one's entry.
    if (Instance.Get() == this)
        Instance = nullptr;
}

void LevelEditorLevelManager::Start() {
    StartCoroutine(StartRoutine());
}

engine::Routine LevelEditorLevelManager::StartRoutine() {
    // The editor plays levels as they are built, never as a remote configuration tunes them.
    EventManager::LoadingSceneTimeOut();
    if (level)
        LoadLevel(level);
    if (IAuthenticationManager* authentication = _authenticationManager)
        co_await engine::WaitUntil{[authentication] { return authentication->AuthenticationInitialized(); }};
}

void LevelEditorLevelManager::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::S))
        SwapViews();
}

void LevelEditorLevelManager::SwapViews() {
    _playing = !_playing;
    ShowViews();
}

// With _playing true the level gets display 0 and the editor 1; after one S press the numbers are
// exchanged.
void LevelEditorLevelManager::ShowViews() {
    // The level plays in a scene of its own beside the editor's.
    for (int index = 0; index < engine::SceneManager::sceneCount(); ++index)
        if (engine::Camera* levelCamera =
                LevelView::CameraOf(engine::SceneManager::GetSceneAt(index)))
            levelCamera->SetTargetDisplay(_playing ? 0 : 1);
    if (engine::Camera* editorCamera = _editorCamera.Get())
        editorCamera->SetTargetDisplay(_playing ? 1 : 0);
}

void LevelEditorLevelManager::LoadLevel(std::shared_ptr<const LevelFormat> levelFormat) {
    if (!_gameSceneManager)
        return;
    const bool firstLevel = !_levelEditorTranslated;
    // The load may outlast this manager, so the callback holds a reference that turns null and not
    // a bare pointer.
    const engine::Ref<LevelEditorLevelManager> self(this);
    const bool started = _gameSceneManager->ReplaceLevelSceneAsync([self] {
        if (LevelEditorLevelManager* manager = self.Get()) {
            manager->_sceneIsLoaded = true;
            manager->ShowViews();
        }
    });
    if (!started) {
        engine::Debug::LogWarning("A level is still loading beside the level editor; the new one is not played");
        return;
    }
    // Changed only once the service has accepted the request, so a refused call leaves the record
    // and the loaded flag as they were.
    level = std::move(levelFormat);
    _sceneIsLoaded = false;
    if (firstLevel) {
        if (LevelEditorWrapper* wrapper = LevelEditorWrapper::Instance.Get())
            wrapper->transform().Translate(engine::Vector3(EditorOffset, EditorOffset, 0.0f));
        _levelEditorTranslated = true;
    }
}

}  // namespace glimvale
