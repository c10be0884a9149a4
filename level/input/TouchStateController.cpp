#include "level/input/TouchStateController.h"

#include "board/Tile.h"

namespace glimvale {

void StateTouchDefault::EnterState() {
    _stateController.FirstTouchedTile = nullptr;
    _stateController.FirstPointerPosition = engine::Vector2();
}

TouchStateController::TouchStateController(Board& board, Configurations& configurations,
                                           di::Container& container)
    : _configurations(configurations), _container(container), _stateTouchDefault(board, *this) {
    Initialize(&_stateTouchDefault);
}

}  // namespace glimvale
