#include "level/SessionManager.h"

#include "platform/di/Container.h"
#include "platform/engine/GameObject.h"

namespace glimvale {

void SessionManager::InstallDependencies(Configurations& configurations,
                                         IAuthenticationManager* authenticationManager,
                                         di::Container& container) {
    _configurations = &configurations;
    _authenticationManager = authenticationManager;
    _diContainer = &container;
}

void SessionManager::Awake() {
    if (!Survive() || !_diContainer)
        return;
    // Bound where the application's services are, so every scene's components find it; a
    // destroyed session counts as absent there.
    _diContainer->Root().Rebind<SessionManager>().FromInstance(*this);
}

void SessionManager::OnDestroy() {
    StopSurviving();
}

}  // namespace glimvale
