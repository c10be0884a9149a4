#pragma once

#include "platform/engine/Component.h"
#include "platform/presentation/Sortable.h"

namespace engine {

// While enabled, the renderers under this object sort together as one, at the
// group's layer and order; inside the group they keep their own orders.
class SortingGroup : public Behaviour, public Sortable {};

}  // namespace engine
