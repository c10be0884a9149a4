#pragma once

#include <string>
#include <string_view>

#include "platform/presentation/Renderer.h"

namespace engine {

// Marks where sprites with a mask interaction show. With a custom range it
// masks only sprites whose order lies above the back order and up to the front
// order; otherwise it masks everything on its own layer and order.
class SpriteMask : public Renderer {
public:
    const std::string& sprite() const { return _sprite; }
    // Copied into the name held, so renaming in play allocates nothing once the name has
    // been as long before.
    void SetSprite(std::string_view sprite) { _sprite.assign(sprite); }

    bool isCustomRangeActive() const { return _customRange; }
    void SetCustomRangeActive(bool active) { _customRange = active; }
    int frontSortingOrder() const { return _frontSortingOrder; }
    void SetFrontSortingOrder(int order) { _frontSortingOrder = order; }
    int backSortingOrder() const { return _backSortingOrder; }
    void SetBackSortingOrder(int order) { _backSortingOrder = order; }

private:
    std::string _sprite;
    int _frontSortingOrder = 0;
    int _backSortingOrder = 0;
    bool _customRange = false;
};

}  // namespace engine
