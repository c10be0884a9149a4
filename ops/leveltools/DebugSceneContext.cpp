/*
 * Fetches the uploaded levels at start-up and swaps boards in and out to play them. Start-up runs
 * as a chain: wait for sign-in, wait for the configuration or the time limit, then read the asset
 * list in a task that nobody awaits. The map that task fills is what LoadLevel looks names up in,
 * so a level can be played only once the listing has succeeded. Work that may finish after the
 * scene has gone holds a Ref to the context and checks it before touching any member.
 */
#include "ops/leveltools/DebugSceneContext.h"

#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>

#include "board/Board.h"
#include "board/BoardTemplate.h"
#include "core/events/EventManager.h"
#include "ops/leveltools/ILevelSelectList.h"
#include "platform/async/Combinators.h"
#include "platform/di/Container.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Camera.h"
#include "progress/auth/IAuthenticationManager.h"
#include "progress/cloud/ClientManager.h"
#include "progress/config/Configurations.h"

namespace glimvale {

void DebugSceneContext::InstallDependencies(di::Container& container, ClientManager& clientManager,
                                            Configurations& configurations,
                                            IAuthenticationManager* authenticationManager) {
    _diContainer = &container;
    _clientManager = &clientManager;
    _configurations = &configurations;
    // May be null, unlike the other three, which are used without a check.
    _authenticationManager = authenticationManager;
}

void DebugSceneContext::Awake() {
    Survive();
}

void DebugSceneContext::OnDestroy() {
    StopSurviving();
}

void DebugSceneContext::Start() {
    // A later copy still gets here, but must not list the assets a second time.
    if (IsSurvivor())
        StartCoroutine(StartRoutine());
}

engine::Routine DebugSceneContext::StartRoutine() {
    if (IAuthenticationManager* authentication = _authenticationManager)
        co_await engine::WaitUntil{[authentication] { return authentication->AuthenticationInitialized(); }};

    const engine::Ref<DebugSceneContext> self(this);
    // The callback ignores its bool: a fetch that ended in failure stops the wait just as a
    // successful one does. It goes through the handle because it may arrive after the context has
    // gone.
    _configurations->WaitForInitializationAsync([self](bool) {
        if (DebugSceneContext* context = self.Get())
            context->_configurationFetched = true;
    });
    // A fetch that never ends would leave the list empty for good: past the limit the scene
    // plays with the built-in values, and a fetch that ends later applies its own over them.
    const float limit = engine::Time::unscaledTime() + ConfigurationWaitLimitInSeconds;
    // Unscaled time keeps the limit real when game time is slowed or paused. The limit is taken
    // after the sign-in wait, which has no limit of its own: if that ends at 3 s, the scene goes
    // on at 13 s at the latest.
    co_await engine::WaitUntil{
        [this, limit] { return _configurationFetched || engine::Time::unscaledTime() >= limit; }};
    if (!_configurationFetched) {
        engine::Debug::LogWarning(engine::Format(
            "The remote configuration was not fetched within {0} s; the debug scene goes on with "
            "the built-in values",
            ConfigurationWaitLimitInSeconds));
        EventManager::LoadingSceneTimeOut();
    }
    async::FireAndForget(ListAssetsAsync());
}

async::Task<void> DebugSceneContext::ListAssetsAsync() {
    const engine::Ref<DebugSceneContext> self(this);
    ClientManager& client = *_clientManager;
    std::map<std::string, LevelDump> assets;
    // Lets a failed read skip the filling yet still reach the end, where _listed is set.
    bool read = true;
    try {
        assets = co_await client.GetAssetList();
    } catch (const std::exception& error) {
        engine::Debug::LogWarning(
            engine::Format("The level assets could not be listed: {0}", error.what()));
        read = false;
    }
    // The scene may have gone while the cloud answered.
    DebugSceneContext* context = self.Get();
    // From the await on, members are reached through context and not through this, which may be
    // dangling by now.
    if (!context)
        co_return;
    if (read) {
        // Stored before the rows are added, so each row is given a reference to an entry that
        // stays in the map. Without a list widget the assets are still kept and LoadLevel can find
        // them.
        context->_assetId2LevelDump = std::move(assets);
        if (ILevelSelectList* list = context->debugLevelSelectUI.Get())
            for (const auto& [documentId, levelDump] : context->_assetId2LevelDump)
                list->AddLevelDocument(documentId, levelDump);
    }
    // Set last, so whoever sees it true also finds the map and the list in their final state.
    context->_listed = true;
}

void DebugSceneContext::Update() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::P))
        return;
    if (ILevelSelectList* list = debugLevelSelectUI.Get())
        list->SetShown(!list->IsShown());
}

Board* DebugSceneContext::GetBoard() const {
    // The handle is empty before the first load and again while one board is being replaced by
    // another.
    const engine::GameObject* object = _boardObject.Get();
    return object ? object->GetComponent<Board>() : nullptr;
}

// The name is taken by value because the routine's frame may outlive the caller's string.
engine::Routine DebugSceneContext::LoadLevel(std::string documentName) {
    const auto listed = _assetId2LevelDump.find(documentName);
    if (listed == _assetId2LevelDump.end()) {
        engine::Debug::LogWarning(
            engine::Format("The level asset \"{0}\" is not listed", documentName));
        co_return;
    }
    // The record is copied out before the first wait, so nothing after it depends on the iterator
    // or the map.
    auto level = std::make_shared<const LevelFormat>(listed->second.LevelFormat);
    // Emptying the member at once makes GetBoard return null during the swap, while the local
    // handle still tracks the old board until it is gone.
    const engine::Ref<engine::GameObject> shown = std::exchange(_boardObject, nullptr);
    if (shown)
        engine::Destroy(*shown);
    if (engine::Camera* camera = engine::Camera::main())
        camera->transform().SetPosition(CameraPosition);
    // The old board goes at the end of a frame (this one, from a click); the new one never
    // meets it.
    co_await engine::NextFrame{};
    // By reference, the routine's frame holding the handle: GCC 12 destroys a handle copied
    // into the awaited predicate twice.
    co_await engine::WaitUntil{[&shown] { return !shown; }};

    if (!boardPrefab)
        throw std::logic_error("The debug scene has no board template");
    // The container is passed along so that the new board can get its dependencies from it.
    Board& board = CreateBoardFromTemplate(*boardPrefab, _diContainer);
    _boardObject = &board.gameObject();
    // The board is configured before it is given a level; keep this order.
    board.Configure();
    board.LoadLevel(std::move(level));
}

}  // namespace glimvale
