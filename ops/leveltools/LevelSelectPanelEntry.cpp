/*
 * Fills a row's text fields from a snapshot and connects its child button to the debug scene.
 * Configure stores the scene and document identifier, and the click handler reads them when
 * pressed, so Configure may run before or after Start.
 */
#include "ops/leveltools/LevelSelectPanelEntry.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "core/extensions/TimestampConverter.h"
#include "ops/leveltools/DebugSceneContext.h"
#include "platform/engine/GameObject.h"
#include "platform/text/Text.h"
#include "platform/ui/Selectable.h"

namespace glimvale {

namespace {

void Show(const engine::Ref<engine::Text>& field, std::string_view text) {
    // A field that is not set is skipped, so a row may leave some texts out.
    if (engine::Text* shown = field.Get())
        shown->SetText(text);
}

}  // namespace

void LevelSelectPanelEntry::Start() {
    engine::Button* button = gameObject().GetComponentInChildren<engine::Button>();
    if (!button)
        return;
    // Guarded references: a click after the row or the scene is gone does nothing.
    const engine::Ref<LevelSelectPanelEntry> self(this);
    button->onClick.Subscribe([self] {
        LevelSelectPanelEntry* entry = self.Get();
        DebugSceneContext* context = entry ? entry->_debugSceneContext.Get() : nullptr;
        if (context)
            context->StartCoroutine(context->LoadLevel(entry->_documentId));
    });
}

void LevelSelectPanelEntry::Configure(DebugSceneContext& debugSceneContext, std::string documentId,
                                      const LevelDump& levelDump) {
    _debugSceneContext = &debugSceneContext;
    _documentId = std::move(documentId);
    nlohmann::json uploaded;
    // The converter writes to JSON, so the time passes through a temporary value and is read back
    // as a string.
    Orvek::TimestampConverter().Write(uploaded, levelDump.Time);
    Show(description, levelDump.Description);
    Show(time, uploaded.get<std::string>());
    Show(lastMove, levelDump.LastMove);
    Show(deviceName, levelDump.DeviceName);
    Show(levelName, levelDump.LevelName);
}

}  // namespace glimvale
