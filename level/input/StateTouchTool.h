#pragma once

#include "level/input/TouchState.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace glimvale {

class Tile;
class Tool;

// A press on a tool. Released on the tool's own tile it taps the tool: a tool at rest or
// falling detonates, for one move. Moved at least ToolSwipeDistanceThreshold from where the
// press began, within ToolSwipeAngleToAxisThreshold of an axis, it swipes the tool into the
// neighbouring cell that way when that cell is inside the border, unlocked and the tool at
// rest (Tool::SwipeToTile): one move, unless the cell holds a blocker. Dragged off the board,
// it sends the tool towards the pointer and back (Tool::SwipeToPosition), for no move. The
// touch gate's blocks on taps and swipes are obeyed; a spinner is not tapped while the board
// has no still piece for it to act on.
class StateTouchTool final : public TouchState {
public:
    static constexpr float ToolSwipeDistanceThreshold = 0.3f;      // world units
    static constexpr float ToolSwipeAngleToAxisThreshold = 22.5f;  // degrees
    static constexpr float RightAngleInDegrees = 90.0f;

    using TouchState::TouchState;
    void EnterState() override;
    void ExitState() override;
    void UpdateState() override;

    // The axis within ToolSwipeAngleToAxisThreshold of `offset`, or zero in the four diagonal
    // sectors between them (and for no offset).
    static engine::Vector2 GetSnappedDirection(engine::Vector2 offset);

private:
    void HandleTouchRelease();
    bool TrySwipe();
    void MoveAndReturnFromTouchPosition();
    bool IsToolTapEnabled() const;

    engine::Ref<Tile> _lastTouchedTile;
    engine::Ref<Tool> _selectedTool;
};

}  // namespace glimvale
