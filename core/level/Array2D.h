#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace glimvale {

// A fixed width x height grid of cells, addressed (column, row) with the row
// counted from the bottom, as the board counts them.
template <class T>
class Array2D {
public:
    Array2D() = default;
    Array2D(int width, int height) : _width(width), _height(height) {
        if (width < 0 || height < 0) {
            throw std::invalid_argument("Array2D: negative size " + std::to_string(width) + " x " +
                                        std::to_string(height));
        }
        _cells.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    }

    int Width() const { return _width; }
    int Height() const { return _height; }

    // std::out_of_range outside the grid.
    T& operator()(int x, int y) { return _cells[Index(x, y)]; }
    const T& operator()(int x, int y) const { return _cells[Index(x, y)]; }

    bool operator==(const Array2D&) const = default;

private:
    std::size_t Index(int x, int y) const {
        if (x < 0 || x >= _width || y < 0 || y >= _height) {
            throw std::out_of_range("Array2D: cell (" + std::to_string(x) + ", " +
                                    std::to_string(y) + ") is outside " + std::to_string(_width) +
                                    " x " + std::to_string(_height));
        }
        return static_cast<std::size_t>(x) * static_cast<std::size_t>(_height) +
               static_cast<std::size_t>(y);
    }

    int _width = 0;
    int _height = 0;
    std::vector<T> _cells;  // column by column
};

}  // namespace glimvale
