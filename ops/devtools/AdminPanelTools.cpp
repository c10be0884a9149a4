/*
 * Lets a developer hit or place things on the board with the mouse. Each component keeps its own
 * on state, changed by its button, and its Update acts on a release of the primary mouse button
 * through the shared GameContext. The hammer also listens to hub events from Start to OnDestroy,
 * which can hold it idle without switching it off.
 */
#include "ops/devtools/AdminPanelTools.h"

#include "board/Tile.h"
#include "core/events/EventManager.h"
#include "core/events/HubHandlers.h"
#include "items/Item.h"
#include "level/GameContext.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/presentation/Image.h"
#include "tools/Tool.h"
#include "tools/ToolHits.h"

namespace glimvale {

// The return type is deduced, so this definition has to stay above its first use in Start.
auto AdminPanelHammerButton::HubHandlers() {
    return std::tuple{Handle(EventManager::OnDebugHammerDisabled,
                             &AdminPanelHammerButton::DisableDebugHammerEventHandler),
                      Handle(EventManager::OnDebugHammerEnabled,
                             &AdminPanelHammerButton::EnableDebugHammerEventHandler)};
}

namespace {
constexpr int PrimaryButton = 0;
}

// --- hammer -----------------------------------------------------------------------------

void AdminPanelHammerButton::Start() {
    SubscribeAll(this, HubHandlers());
    _subscribed = true;
    Tool& tool = gameObject().AddComponent<Tool>();
    tool.SetRandomToolID();
    _dummyTool = &tool;
}

void AdminPanelHammerButton::OnDestroy() {
    // Without a Start there are no subscriptions to take back.
    if (!_subscribed)
        return;
    _subscribed = false;
    UnsubscribeAll(this, HubHandlers());
}

void AdminPanelHammerButton::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(gameContext);
    remap.Remap(image);
}

void AdminPanelHammerButton::ToggleHammer() {
    _isHammerActive = !_isHammerActive;
    if (engine::Image* picture = image.Get())
        picture->SetColor(_isHammerActive ? enabledColor : disabledColor);
}

void AdminPanelHammerButton::DisableDebugHammerEventHandler(const EventArgsBase&) { ++_disableHammerCounter; }

void AdminPanelHammerButton::EnableDebugHammerEventHandler(const EventArgsBase&) {
    // Holds are counted, so two disables need two enables. An enable without a disable is ignored;
    // a count of -1 would fail the zero test in Update and keep the hammer idle.
    if (_disableHammerCounter > 0)
        --_disableHammerCounter;
}

void AdminPanelHammerButton::Update() {
    if (!_isHammerActive || _disableHammerCounter != 0 || !engine::Input::GetMouseButtonUp(PrimaryButton))
        return;
    const GameContext* context = gameContext.Get();
    Tool* tool = _dummyTool.Get();
    if (!context || !tool)
        return;
    if (Tile* tile = context->GetTouchedTile())
        if (Item* item = tile->GetTopDown())
            ToolHits::DamageItem(*item, tool);
    // Renewed after each release, even one that hit nothing, so the next hit does not reuse this
    // ID.
    tool->SetRandomToolID();
}

// --- tool placer ------------------------------------------------------------------------

void AdminPanelToolPlacer::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(gameContext);
    remap.Remap(toolImage);
}

void AdminPanelToolPlacer::NextTool() {
    // Seven states including None: Bomb (1) leads to 2, and MegaSpinner (6) gives 7 % 7 = 0, which
    // is None.
    const int next = (static_cast<int>(_activeTool) + 1) % (ToolCount + 1);
    _activeTool = static_cast<Tools>(next);
    _isToolPlacerActive = _activeTool != Tools::None;
    if (engine::Image* picture = toolImage.Get()) {
        // The sprites have no slot for None, hence next - 1: Spinner (4) uses index 3. The
        // condition keeps None from indexing at -1.
        picture->SetSprite(_isToolPlacerActive ? toolImages[static_cast<std::size_t>(next - 1)] : "");
        picture->SetEnabled(_isToolPlacerActive);  // a picture without a sprite draws as a plain square
    }
}

void AdminPanelToolPlacer::Update() {
    if (!_isToolPlacerActive || !engine::Input::GetMouseButtonUp(PrimaryButton))
        return;
    // The active flag checked above rules out None, so the index stays within 0 to 5.
    if (GameContext* context = gameContext.Get())
        context->PlaceTool(ToolItemTypes[static_cast<std::size_t>(_activeTool) - 1]);
}

void AdminPanelToolPlacer::OnDisable() {
    if (_activeTool == Tools::None)
        return;
    _activeTool = Tools::None;
    _isToolPlacerActive = false;
}

}  // namespace glimvale
