#pragma once

#include <string>
#include <string_view>

#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "platform/localisation/Localization.h"

namespace engine {
class Text;
}

namespace glimvale {

struct LevelStartedEventArgs;

// The level's name on the top bar ("LevelNumber" of the "Level" table, bound on the text's
// object), following the level manager's start; the moves left are the localisation
// component's. Subscribed from its creation to its destruction.
class LevelInfoDisplay final : public engine::MonoBehaviour {
public:
    // Template value.
    engine::Ref<engine::Text> levelText;

    LevelInfoDisplay() = default;
    LevelInfoDisplay(const LevelInfoDisplay& other);
    void RemapReferences(const engine::ObjectRemap& remap) override;

    void Awake() override;
    void OnDestroy() override;

private:
    void LevelStartedEventHandler(const LevelStartedEventArgs& args);

    engine::SingleArgument _levelNumber{"LevelNumber"};
    bool _subscribed = false;
};

}  // namespace glimvale
