#pragma once

#include "platform/engine/Coroutine.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace glimvale {

class Tool;

// What two tools turn into when a swipe brings one onto the other. The swipe leaves both in
// StateToolCombo, hidden, the swiped tool standing on the other's cell and off its own tile,
// and raises ComboCreated; the tool manager then runs the bound handler's routine as board
// work (ToolManagerComponent::SetComboHandler), so the board stays busy until it ends.
//
// From then on the routine owns both tools: it must bring each to its end through
// StateToolDetonating or StateItemDestroy, the two states StateToolCombo may lead to, or the
// tools stay in the combo state and the board never comes to rest. Either tool may be gone
// when the routine resumes after a wait: it holds them through the handles it is given.
//
//     class MyCombos final : public IToolComboHandler {
//         engine::Routine ProcessComboRoutine(engine::Ref<Tool> swiped, engine::Ref<Tool> other,
//                                             engine::Vector2Int cell) override { ... }
//     };
//     board.ToolManager()->SetComboHandler(std::make_unique<MyCombos>());
class IToolComboHandler {
public:
    virtual ~IToolComboHandler() = default;

    // `cell` is the grid cell where the tools met: the other tool's.
    virtual engine::Routine ProcessComboRoutine(engine::Ref<Tool> swipedTool,
                                                engine::Ref<Tool> otherTool,
                                                engine::Vector2Int cell) = 0;
};

}  // namespace glimvale
