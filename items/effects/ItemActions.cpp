#include "items/effects/ItemActions.h"

namespace glimvale {

engine::Routine SpecialBreakAction::Invoke(Item&) {
    co_return;
}

engine::Routine SpecialDamageAction::Invoke() {
    co_await engine::NextFrame{};
}

}  // namespace glimvale
