#pragma once

namespace glimvale {

// Registers the item, tool, effect and action classes that item templates describe, the link
// visuals and the tools' effect objects (beams, blasts, rocket pieces, combo animations with
// their skeletons) under their class names ("Piece", "Blocker", "ContainerBlocker", "Bomb",
// "TaskFlyAction", "ParticularLink", "SkeletonAnimation", ...), each reading the fields its
// template sets. Called once at start, before the first template is built; calling it again
// changes nothing.
void RegisterBoardComponentTypes();

}  // namespace glimvale
