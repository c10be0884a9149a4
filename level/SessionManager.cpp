#include "level/SessionManager.h"

#include "platform/di/Container.h"
#include "platform/engine/GameObject.h"

namespace glimvale {

engine::Ref<SessionManager> SessionManager::Instance;

void SessionManager::InstallDependencies(Configurations& configurations,
                                         IAuthenticationManager* authenticationManager,
                                         di::Container& container) {
    _configurations = &configurations;
    _authenticationManager = authenticationManager;
    _diContainer = &container;
}

void SessionManager::Awake() {
    if (Instance && Instance.Get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    gameObject().DontDestroyOnLoad();
    if (!_diContainer)
        return;
    // Bound where the application's services are, so every scene's components find it; a
    // destroyed session counts as absent there.
    di::Container* services = _diContainer;
    while (services->Parent())
        services = services->Parent();
    services->Rebind<SessionManager>().FromInstance(*this);
}

void SessionManager::OnDestroy() {
    if (Instance.Get() == this)
        Instance = nullptr;
}

}  // namespace glimvale
