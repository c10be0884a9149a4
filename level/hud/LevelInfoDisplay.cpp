#include "level/hud/LevelInfoDisplay.h"

#include <string>

#include "core/events/EventManager.h"
#include "platform/engine/GameObject.h"
#include "platform/localisation/LocalizedString.h"
#include "platform/text/Text.h"

namespace glimvale {

LevelInfoDisplay::LevelInfoDisplay(const LevelInfoDisplay& other)
    : engine::MonoBehaviour(other), levelText(other.levelText) {}

void LevelInfoDisplay::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(levelText);
}

void LevelInfoDisplay::Awake() {
    EventManager::OnLevelStarted.Subscribe(this, &LevelInfoDisplay::LevelStartedEventHandler);
    _subscribed = true;
}

void LevelInfoDisplay::OnDestroy() {
    // The binding outlives this display only to be destroyed with the bar; it must not keep
    // reading values from here.
    if (engine::Text* text = levelText.Get())
        if (auto* binding = text->GetComponent<engine::LocalizedString>())
            binding->SetArguments(nullptr);
    if (!_subscribed)
        return;
    _subscribed = false;
    EventManager::OnLevelStarted.Unsubscribe(this, &LevelInfoDisplay::LevelStartedEventHandler);
}

void LevelInfoDisplay::LevelStartedEventHandler(const LevelStartedEventArgs& args) {
    engine::Text* text = levelText.Get();
    if (!text)
        return;
    // A level from outside the library ("-1") has no number to show.
    auto* binding = text->GetComponent<engine::LocalizedString>();
    if (args.LevelID == "-1" || !binding) {
        text->SetText("");
        return;
    }
    _levelNumber.value = args.LevelID;
    binding->SetArguments(&_levelNumber);
    binding->RefreshString();
}

}  // namespace glimvale
