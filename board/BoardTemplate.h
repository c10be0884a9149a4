#pragma once

#include "platform/di/Fwd.h"
#include "platform/engine/Fwd.h"

namespace glimvale {

// The board template of a level scene: the board with its components (level manager,
// falling, item handler, tool manager, spinner controller, board generator, the board area's
// collider) and the templates its generator makes tiles, border pieces and sprite masks from.
// The templates are made under a holder that stays switched off, so none of them ever wakes;
// copies of the board made through the container wake and are injected as new objects. The
// item templates come from the template library.
//
// Returns the board template; the holder is a child of `parent` (a root object when none).
engine::GameObject& BuildBoardTemplate(engine::Transform* parent = nullptr);

class Board;

// A new board from a board template, made through the container (copied without one) under
// `parent` and woken; its Configure and LoadLevel are the caller's. std::logic_error when the
// template has no Board.
Board& CreateBoardFromTemplate(const engine::GameObject& boardPrefab, di::Container* container,
                               engine::Transform* parent = nullptr);

}  // namespace glimvale
