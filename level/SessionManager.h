#pragma once

#include "platform/di/Fwd.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneSurvivor.h"
#include "progress/auth/IAuthenticationManager.h"
#include "progress/config/Configurations.h"

namespace glimvale {

// The one object of a game started the normal way, through the loading scene: the first one
// made survives every scene change, and any later copy (the loading scene is built again at
// every move through it) removes itself before it is ever served. While it lives it is found
// through the application's container, which is how the level tells a normal game from the
// level editor and test scenes: the win is booked, the meter fills and the loading scene waits
// for sign-in only when there is a session. It carries the meter's fill steps per tool kind
// and the magic ball's single-rocket setting, values of the object as built.
//
//   container.AddComponent<SessionManager>(GameObject::Create("Session Manager"));
//   if (const SessionManager* session = container.TryResolve<SessionManager>()) ...
//
// Main thread only.
class SessionManager final : public di::Injectable<SessionManager>,
                             public engine::SceneSurvivor<SessionManager> {
public:
    // Link lengths of the tools as built; the game plays the configuration's (see
    // Configurations), which these never change.
    int bombCount = 6;
    int rocketCount = 4;
    int spinnerCount = 9;
    // Steps a detonation of each tool kind adds to the magic-ball meter.
    int magicBallIncrementsMagicBall = 2;
    int bombIncrementsMagicBall = 3;
    int rocketIncrementsMagicBall = 2;
    int spinnerIncrementsMagicBall = 6;
    // Has no reader: the meter's size is the level's.
    int maxMagicBallStep = 10;
    // Rocket-mode mini magic balls fire the better line alone.
    bool rocketMagicBallSingle = true;

    void InstallDependencies(Configurations& configurations,
                             IAuthenticationManager* authenticationManager,
                             di::Container& container);

    // The first becomes Instance, survives scene changes and is bound in the application's
    // container; a later one destroys its object.
    void Awake() override;
    void OnDestroy() override;

    // The sign-in service; none when the game has none.
    IAuthenticationManager* AuthenticationManager() const { return _authenticationManager; }
    Configurations* GetConfigurations() const { return _configurations; }

private:
    IAuthenticationManager* _authenticationManager = nullptr;
    Configurations* _configurations = nullptr;
    di::Container* _diContainer = nullptr;
};

}  // namespace glimvale
