#pragma once

namespace di {
class Container;
}
namespace engine {
class GameObject;
}

namespace glimvale {

class GameContext;
class MagicBallPanelController;
class TutorialManager;

// The level's tutorial: its own canvas above the level's interface and below its popups, with
// the blackout (drawn everywhere but under the tile masks), the text box, the cursor, the
// new-item pop-up, the skip button and the tile-mask template, and the manager that plays them.
// The Menu steps find their HUD elements by name under `hudRoot`; the arrows are the
// magic-ball meter's arrow template.
TutorialManager& BuildLevelTutorial(di::Container& container, GameContext& context, engine::GameObject& hudRoot,
                                    MagicBallPanelController* meter);

}  // namespace glimvale
