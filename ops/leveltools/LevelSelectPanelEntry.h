#pragma once

#include <string>

#include "core/level/LevelDump.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"

namespace engine {
class Text;
}

namespace glimvale {

class DebugSceneContext;

// One row of the debug scene's list of uploaded level snapshots: what the snapshot says of
// itself, and a button (the row's child) that plays it in the debug scene.
class LevelSelectPanelEntry final : public engine::MonoBehaviour {
public:
    // --- Scene values ---------------------------------------------------------------------
    engine::Ref<engine::Text> description;
    engine::Ref<engine::Text> time;
    engine::Ref<engine::Text> lastMove;
    engine::Ref<engine::Text> deviceName;
    engine::Ref<engine::Text> levelName;

    // The child button's click plays the row's asset (DebugSceneContext::LoadLevel).
    void Start() override;

    // Shows the snapshot's description, upload time (ISO 8601, UTC), last move, device and
    // level names, and remembers the asset for the button.
    void Configure(DebugSceneContext& debugSceneContext, std::string documentId,
                   const LevelDump& levelDump);

    const std::string& DocumentId() const { return _documentId; }

private:
    std::string _documentId;
    engine::Ref<DebugSceneContext> _debugSceneContext;
};

}  // namespace glimvale
