#include "items/Piece.h"

#include "items/states/PieceStates.h"

namespace glimvale {

void Piece::ResetToDefaultState() {
    Item::ResetToDefaultState();
    if (auto* controller = StateController()) {
        controller->RegisterState<StatePieceLinked>();
        controller->RegisterState<StatePieceBreak>();
        controller->RegisterState<StatePieceCollapsingLink>();
        controller->RegisterState<StatePieceEnergized>();
        controller->RegisterState<StatePieceFlyingToCurtain>();
    }
}

void Piece::Break() {
    ChangeState<StatePieceFlyingToCurtain>();
}

ItemState* Piece::GetNextStateAfterHealthBecomesZero() {
    return &StateController()->GetState<StatePieceFlyingToCurtain>();
}

bool Piece::FallDisabled() const {
    return Item::FallDisabled() || CurrentStateIs<StatePieceLinked>();
}

}  // namespace glimvale
