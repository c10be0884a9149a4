#include "app/ApplicationFocusTracker.h"

#include "core/events/EventManager.h"
#include "platform/engine/GameObject.h"

namespace glimvale {

void ApplicationFocusTracker::Awake() {
    Survive();
}

void ApplicationFocusTracker::OnDestroy() {
    StopSurviving();
}

void ApplicationFocusTracker::OnApplicationFocus(bool hasFocus) {
    // A duplicate lives on until the end of its first frame; it must not report twice.
    if (!IsSurvivor())
        return;
    EventManager::ApplicationFocusChanged(hasFocus, isFirstStart);
    isFirstStart = false;
}

}  // namespace glimvale
