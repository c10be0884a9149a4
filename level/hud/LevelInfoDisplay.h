#pragma once

#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"

namespace engine {
class Text;
}

namespace glimvale {

struct LevelStartedEventArgs;
struct MoveCountChangedEventArgs;

// The moves left and the level's name on the top bar, following the level manager's events.
// Subscribed from its creation to its destruction.
class LevelInfoDisplay final : public engine::MonoBehaviour {
public:
    // Template values.
    engine::Ref<engine::Text> moveCountText;
    engine::Ref<engine::Text> levelText;

    LevelInfoDisplay() = default;
    LevelInfoDisplay(const LevelInfoDisplay& other);
    void RemapReferences(const engine::ObjectRemap& remap) override;

    void Awake() override;
    void OnDestroy() override;

private:
    void MoveCountChangedEventHandler(const MoveCountChangedEventArgs& args);
    void LevelStartedEventHandler(const LevelStartedEventArgs& args);

    bool _subscribed = false;
};

}  // namespace glimvale
