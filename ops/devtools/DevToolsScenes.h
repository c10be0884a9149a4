#pragma once

#include <string_view>

#include "platform/di/Fwd.h"
#include "platform/engine/Fwd.h"

namespace glimvale {

class GameContext;

// Names others find the developer screens by.
struct DevToolsObjects {
    static constexpr std::string_view AdminCanvas = "Admin Panel Canvas";
    static constexpr std::string_view AdminButton = "Admin Panel Button";
    static constexpr std::string_view TopPanel = "Admin Top Panel";
    static constexpr std::string_view BottomPanel = "Admin Bottom Panel";
    static constexpr std::string_view MainMenuDebugBar = "Main Menu Debug Bar";
};

// The level's admin bars on a canvas of their own that takes the pointer, above the level's
// interface: the hidden button at the top-left corner; the top bar with the frame rate, the
// device and level, level jumps, full lives, a reload, the debug hammer and the tool placer;
// the bottom bar with the tool and dynamic-generation settings and the level snapshot upload.
// `debugModeEnabled` false builds them as a release build would, and they leave as they wake.
// Returns the canvas's object.
engine::GameObject& BuildAdminPanels(di::Container& container, GameContext& context, bool debugModeEnabled);
// As the build is (IsDevelopmentBuild).
engine::GameObject& BuildAdminPanels(di::Container& container, GameContext& context);

// The main menu's debug bar along the top edge, on a canvas of its own. Returns its object.
engine::GameObject& BuildMainMenuDebugBar(di::Container& container, bool debugModeEnabled);
engine::GameObject& BuildMainMenuDebugBar(di::Container& container);

}  // namespace glimvale
