#pragma once

#include <chrono>
#include <map>
#include <string>

#include "core/level/LevelDump.h"
#include "platform/async/Task.h"
#include "platform/di/Fwd.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneSurvivor.h"

namespace glimvale {

class Board;
class ClientManager;
class Configurations;
class IAuthenticationManager;
class ILevelSelectList;

// The root of the developers' debug scene: it lists the level snapshots uploaded to the cloud
// ("assets") and plays any of them on a fresh board.
//
// At its start it waits for the sign-in to initialise and for the remote configuration's
// fetch (at most ConfigurationWaitLimitInSeconds of real time; then the configuration is put
// on its built-in defaults, LoadingSceneTimeOut, and the scene goes on), reads the asset list
// and adds each asset to the list in document order. An asset the cloud client refuses (no
// data, too long, not a level) is left out with a warning; a list that cannot be read leaves
// the list empty. P shows or hides the list. The first one awake survives scene loads; a later
// copy destroys itself. Main thread only.
class DebugSceneContext final : public di::Injectable<DebugSceneContext>,
                                public engine::SceneSurvivor<DebugSceneContext> {
public:
    static constexpr float ConfigurationWaitLimitInSeconds = 10.0f;
    // Where the main camera looks at a board from.
    static constexpr engine::Vector3 CameraPosition{4.0f, 6.0f, -50.0f};

    // --- Scene values ---------------------------------------------------------------------
    engine::Ref<engine::GameObject> boardPrefab;
    engine::Ref<ILevelSelectList> debugLevelSelectUI;

    // The sign-in service is optional: without one the scene does not wait for it.
    void InstallDependencies(di::Container& container, ClientManager& clientManager,
                             Configurations& configurations,
                             IAuthenticationManager* authenticationManager);

    void Awake() override;
    void Start() override;
    // P shows or hides the list.
    void Update() override;
    void OnDestroy() override;

    // Plays the listed asset: the board shown goes, the main camera goes back to
    // CameraPosition, and a frame later a new board made from the template through the
    // container is configured and loads the asset's record. An unknown document name does
    // nothing.
    engine::Routine LoadLevel(std::string documentName);

    // The board shown; none before the first LoadLevel.
    Board* GetBoard() const;
    // The assets listed, by document identifier.
    const std::map<std::string, LevelDump>& AssetId2LevelDump() const { return _assetId2LevelDump; }
    // The start-up has ended: the list is filled, or stays empty after a failure.
    bool Listed() const { return _listed; }

private:
    engine::Routine StartRoutine();
    async::Task<void> ListAssetsAsync();

    di::Container* _diContainer = nullptr;
    ClientManager* _clientManager = nullptr;
    Configurations* _configurations = nullptr;
    IAuthenticationManager* _authenticationManager = nullptr;
    std::map<std::string, LevelDump> _assetId2LevelDump;
    engine::Ref<engine::GameObject> _boardObject;
    bool _configurationFetched = false;
    bool _listed = false;
};

}  // namespace glimvale
