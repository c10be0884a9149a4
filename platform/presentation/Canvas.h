#pragma once

#include "platform/engine/Component.h"
#include "platform/presentation/Sortable.h"

namespace engine {

// The root of interface pictures. A nested canvas sorts with its parent canvas
// unless it overrides sorting, when its own layer and order apply.
class Canvas : public Behaviour, public Sortable {
public:
    bool overrideSorting() const { return _overrideSorting; }
    void SetOverrideSorting(bool value) { _overrideSorting = value; }

private:
    bool _overrideSorting = false;
};

}  // namespace engine
