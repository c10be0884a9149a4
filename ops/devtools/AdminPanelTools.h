#pragma once

#include <array>
#include <string>

#include "core/constants/Constants.h"
#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"

namespace engine {
class Image;
}

namespace glimvale {

struct EventArgsBase;
class GameContext;
class Tool;

// The debug hammer: while on, each release of the primary mouse button hits the item on top of
// the tile under the mouse as a rocket's piece does, every hit as a tool of its own. A board
// shuffle holds it idle (DisableDebugHammer adds one to the hold, EnableDebugHammer takes one).
// The hits are made by a tool component on the button's own object.
class AdminPanelHammerButton final : public engine::MonoBehaviour {
public:
    engine::Ref<GameContext> gameContext;
    engine::Ref<engine::Image> image;
    engine::Color enabledColor{0.4f, 1.0f, 0.4f, 1.0f};
    engine::Color disabledColor = engine::Color::white();

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

    // Bound to the button.
    void ToggleHammer();
    bool IsHammerActive() const { return _isHammerActive; }

private:
    // Its hub handlers, listed once for subscribing and unsubscribing.
    static auto HubHandlers();
    void DisableDebugHammerEventHandler(const EventArgsBase& args);
    void EnableDebugHammerEventHandler(const EventArgsBase& args);

    engine::Ref<Tool> _dummyTool;
    int _disableHammerCounter = 0;
    bool _isHammerActive = false;
    bool _subscribed = false;
};

// The tool placer: each press of its button moves on to the next tool (then back to none),
// shown in `toolImage`; while one is chosen, each release of the primary mouse button places
// it, made by the player, on the tile under the mouse. Switched off, it forgets the tool.
class AdminPanelToolPlacer final : public engine::MonoBehaviour {
public:
    enum class Tools { None = 0, Bomb, RocketHorizontal, RocketVertical, Spinner, MagicBall, MegaSpinner };
    static constexpr int ToolCount = 6;
    // The item kind of each placeable tool, in the order of Tools after None.
    static constexpr std::array<Constants::ItemType, ToolCount> ToolItemTypes = {
        Constants::ItemType::Bomb,    Constants::ItemType::RocketHorizontal,
        Constants::ItemType::RocketVertical, Constants::ItemType::Spinner,
        Constants::ItemType::MagicBall, Constants::ItemType::MegaSpinner};

    engine::Ref<GameContext> gameContext;
    // The sprite of each placeable tool, in the same order.
    std::array<std::string, ToolCount> toolImages;
    engine::Ref<engine::Image> toolImage;

    void Update() override;
    void OnDisable() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

    // Bound to the button.
    void NextTool();
    Tools ActiveTool() const { return _activeTool; }
    bool IsToolPlacerActive() const { return _isToolPlacerActive; }

private:
    Tools _activeTool = Tools::None;
    bool _isToolPlacerActive = false;
};

}  // namespace glimvale
