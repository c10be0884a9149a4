#pragma once

#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"

namespace glimvale {

class LevelPanelController;
struct LevelEndGameEventArgs;
struct LevelWonEventArgs;

// Opens the level's result popups as the level ends: the win animations when the level ends
// in success, the won gold once the win is booked. Subscribed from its creation to its
// destruction.
class LevelUIManager final : public engine::MonoBehaviour {
public:
    // Template value.
    engine::Ref<LevelPanelController> levelPanelController;

    void Awake() override;
    void OnDestroy() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

    void ShowWinPanel(int goldAmount);

private:
    void LevelEndGameEventHandler(const LevelEndGameEventArgs& args);
    void LevelWonEventHandler(const LevelWonEventArgs& args);

    bool _subscribed = false;
};

}  // namespace glimvale
