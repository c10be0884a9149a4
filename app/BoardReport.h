#pragma once

#include <iosfwd>

namespace glimvale {

class TileMatrix;

// Writes the board as text: for each layer that holds an item, a grid of the item kinds,
// top row first, one two-character symbol per cell ("--" an empty playing cell, blank a cell
// outside the playing area), then once the legend of the symbols used. Every kind has the
// same symbol in every run.
void WriteBoard(const TileMatrix& grid, std::ostream& out);

}  // namespace glimvale
