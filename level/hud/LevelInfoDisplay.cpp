/*
 * Writes the moves left and the level's name into two text fields as the event hub reports them.
 * Awake subscribes both handlers and OnDestroy takes them off again, with a flag keeping the two
 * in step. The handlers hold no state of their own: whatever an event carries goes straight to the
 * text, and an unset text is passed over.
 */
#include "level/hud/LevelInfoDisplay.h"

#include <algorithm>
#include <string>

#include "core/events/EventManager.h"
#include "platform/engine/GameObject.h"
#include "platform/text/Text.h"

namespace glimvale {

// Copies the text references but not the subscription flag, so a copy starts unsubscribed and
// subscribes itself in its own Awake.
LevelInfoDisplay::LevelInfoDisplay(const LevelInfoDisplay& other)
    : engine::MonoBehaviour(other), moveCountText(other.moveCountText), levelText(other.levelText) {}

void LevelInfoDisplay::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(moveCountText);
    remap.Remap(levelText);
}

void LevelInfoDisplay::Awake() {
    EventManager::OnMoveCountChanged.Subscribe(this, &LevelInfoDisplay::MoveCountChangedEventHandler);
    EventManager::OnLevelStarted.Subscribe(this, &LevelInfoDisplay::LevelStartedEventHandler);
    _subscribed = true;
}

void LevelInfoDisplay::OnDestroy() {
    if (!_subscribed)
        return;
    _subscribed = false;
    EventManager::OnMoveCountChanged.Unsubscribe(this, &LevelInfoDisplay::MoveCountChangedEventHandler);
    EventManager::OnLevelStarted.Unsubscribe(this, &LevelInfoDisplay::LevelStartedEventHandler);
}

void LevelInfoDisplay::MoveCountChangedEventHandler(const MoveCountChangedEventArgs& args) {
    // A count below zero is shown as zero: -2 gives "0", 7 gives "7".
    if (engine::Text* text = moveCountText.Get())
        text->SetText(std::to_string(std::max(args.newMoveCount, 0)));
}

void LevelInfoDisplay::LevelStartedEventHandler(const LevelStartedEventArgs& args) {
    // A level from outside the library ("-1") has no number to show.
    if (engine::Text* text = levelText.Get())
        text->SetText(args.LevelID == "-1" ? std::string() : "Level " + args.LevelID);
}

}  // namespace glimvale
