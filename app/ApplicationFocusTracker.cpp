#include "app/ApplicationFocusTracker.h"

#include "core/events/EventManager.h"
#include "platform/engine/GameObject.h"

namespace glimvale {

engine::Ref<ApplicationFocusTracker> ApplicationFocusTracker::Instance;

void ApplicationFocusTracker::Awake() {
    if (Instance && Instance.Get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    gameObject().DontDestroyOnLoad();
}

void ApplicationFocusTracker::OnDestroy() {
    if (Instance.Get() == this)
        Instance = nullptr;
}

void ApplicationFocusTracker::OnApplicationFocus(bool hasFocus) {
    // A duplicate lives on until the end of its first frame; it must not report twice.
    if (Instance.Get() != this)
        return;
    EventManager::ApplicationFocusChanged(hasFocus, isFirstStart);
    isFirstStart = false;
}

}  // namespace glimvale
