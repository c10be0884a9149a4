#pragma once

#include "platform/di/Fwd.h"
#include "platform/engine/Fwd.h"

namespace glimvale {

// Builds the level's interface in the scene being built: a canvas with the top bar (moves
// left, the task counters, the level's name), the magic-ball meter at the foot and the power-ups
// beside it ("Level UI/Power Ups/Hammer Power Up", "... Wrecking Ball Power Up", "... Magic Brush
// Power Up"). Its components get their dependencies from
// `container`. Returns the canvas's object.
engine::GameObject& BuildLevelHud(di::Container& container);

// Builds the level's settings cog at the lower right, on a canvas of its own that takes the
// pointer, with its sub-buttons (sounds, music, leaving the level). Returns the canvas's object.
engine::GameObject& BuildLevelSettings(di::Container& container);

}  // namespace glimvale
