#pragma once

// The container, declared for headers that only name it.

namespace di {
class Container;
}  // namespace di
