#pragma once

namespace glimvale {

// Registers the item, tool, effect and action classes that item templates describe, and the
// link visuals, under their class names ("Piece", "Blocker", "ContainerBlocker", "Bomb",
// "TaskFlyAction", "ParticularLink", ...), each reading the fields its template sets. Called once at start, before the first template
// is built; calling it again changes nothing.
void RegisterBoardComponentTypes();

}  // namespace glimvale
