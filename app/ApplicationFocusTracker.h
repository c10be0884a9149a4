#pragma once

#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneSurvivor.h"

namespace glimvale {

// Reports every change of application focus on the event hub (ApplicationFocusChanged). One
// tracker serves the whole application: the first one made survives scene changes, and any
// later one removes itself.
class ApplicationFocusTracker final : public engine::MonoBehaviour,
                                      public engine::SceneSurvivor<ApplicationFocusTracker> {
public:
    // True until the first focus report has gone out.
    bool isFirstStart = true;

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;
};

}  // namespace glimvale
