#pragma once

#include "items/Item.h"

namespace glimvale {

// A coloured, linkable item. It has five states beyond those of every item, and a piece
// whose health reaches 0 flies into a curtain of its colour when there is one. What a piece
// shows while a link is drawn (scaling, highlight, tool preview, lighting, hints, shine)
// comes with the piece behaviour built on top of this.
class Piece : public Item {
public:
    // The tool identity of the spinner that energised the piece.
    int energizingSpinnerId = 0;

    // The item's reset, then the five piece states in the order their constructors rely on.
    void ResetToDefaultState() override;
    void Break() override;
    ItemState* GetNextStateAfterHealthBecomesZero() override;
    // A linked piece does not fall either.
    bool FallDisabled() const override;
};

}  // namespace glimvale
