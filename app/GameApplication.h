#pragma once

#include "core/constants/DebugModeManager.h"
#include "platform/async/Clock.h"
#include "platform/async/Dispatcher.h"
#include "platform/async/FramePump.h"
#include "platform/di/Container.h"
#include "platform/services/CloudSettings.h"

namespace glimvale {

// The game's start: the main thread's dispatcher for asynchronous work, pumped once per frame,
// the application-wide container with the game's bindings and the build list of scenes. Made on a
// running engine whose build list is still empty; ends before the engine does, taking every service
// with it. The build list builds scenes from this container, so no scene of it may load once the
// application has ended.
class GameApplication {
public:
    // `cloud` says where the game's cloud is; by default nowhere, and the game plays signed out.
    // `debugMode` turns on the developer features; by default they are off, as for a player.
    explicit GameApplication(services::CloudSettings cloud = {},
                             DebugModeManager debugMode = DebugModeManager());
    ~GameApplication();
    GameApplication(const GameApplication&) = delete;
    GameApplication& operator=(const GameApplication&) = delete;

    // What the engine must know before the first template is built: the game's sorting
    // layers and the component types templates are made of. The constructor calls it first;
    // a test that installs the bindings without an application calls it the same way.
    static void PrepareEngine();

    di::Container& Container() { return _container; }

    // The program's own runs: a fatal signal leaves a crash report in the profile while the
    // application lives. Tests leave it to the sanitizers' own handlers.
    void CatchFatalSignals();

    // Loads the first scene of the build in place of whatever is there.
    void Start();
    // Development builds: opens the level editor in place of whatever is there, past consent
    // and the loading scene; it plays the level of the bound LevelSceneOptions beside it.
    void StartInLevelEditor();

private:
    // Continuations that work finishing while the services end posted run before the
    // dispatcher goes, so nothing is left waiting on it.
    struct FinalPump {
        async::Dispatcher& dispatcher;
        ~FinalPump() { dispatcher.Pump(); }
    };

    async::SteadyClock _clock;
    async::Dispatcher _dispatcher{_clock};
    async::FramePump _framePump;
    FinalPump _finalPump{_dispatcher};
    services::CloudSettings _cloud;
    DebugModeManager _debugMode;
    di::Container _container;
};

}  // namespace glimvale
