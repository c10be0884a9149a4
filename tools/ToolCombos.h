#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <string_view>

#include "core/constants/Constants.h"
#include "core/extensions/DateTime.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "tools/IToolComboHandler.h"
#include "tools/MagicBall.h"

namespace glimvale {

class Spinner;
class Tool;
class ToolManagerComponent;

// The combos: what two tools that met in a swipe turn into. The tool of the higher combo
// priority (rocket 1, bomb 2, spinner 3, magic ball 4; the swiped tool on a tie) and the
// other choose the effect by the table in ToolCombos.cpp:
//   bomb + rocket      six rockets, three of each axis through the cell, counting as one tool
//   bomb + bomb        a blast of the configuration's two-bomb radius
//   rocket + rocket    a rocket of each axis from the cell
//   spinner + bomb or rocket, magic ball + spinner
//                      the spinner goes off turning each of its pieces into that tool (a mini
//                      magic ball for the magic ball)
//   spinner + spinner  board-wide blasts behind the spinner's darkening overlay, touch off
//   magic ball + bomb or rocket
//                      the other tool goes; the ball goes off in that mode from the cell, its
//                      minis landing as invisible bombs or rocket lines
//   magic ball + magic ball
//                      the swiped ball goes; the other goes off from the cell, and two more
//                      balls follow it half a second apart (0.8 s from the board's right side),
//                      hitting nothing as they lift off
// and the two tools are destroyed once the effect has been started or has ended, as the
// table says (the magic-ball combos bring their tools to an end themselves); any other pair
// is destroyed at once.
//
// The tool manager's combo handler, bound when it wakes: its routines run as the tool
// manager's board work, and it lives as long as the tool manager. Main thread only.
class ToolCombos final : public IToolComboHandler {
public:
    static constexpr float ScaleDurationInSeconds = 0.867f;
    static constexpr float ScaleAnimation = 1.1f;
    static constexpr float SuperSpinnerMaxDistanceCoefficient = 1.0f;
    static constexpr float SuperMagicBallWaitDurationBetweenCreationInSeconds = 0.5f;
    static constexpr int SuperMagicBallComboMagicBallExtraAmount = 2;
    // From this column on, the balls of two magic balls follow each other more slowly.
    static constexpr int SuperMagicBallLateColumn = 7;
    static constexpr float SuperMagicBallLateExtraWaitInSeconds = 0.3f;
    static constexpr std::string_view AnimationActionEventName = "action";
    // The moment of impact of the two-spinner animations.
    static constexpr std::string_view SuperSpinnerBlastEventName = "carpismanoktalari";
    static constexpr Orvek::Extensions::TimeSpan SuperBombDelayBeforeReleasingTiles =
        std::chrono::milliseconds(400);
    static constexpr Orvek::Extensions::TimeSpan SuperSpinnerDelayBeforeReleasingTiles =
        std::chrono::milliseconds(200);

    using ComboTools = std::array<engine::Ref<Tool>, 2>;

    explicit ToolCombos(ToolManagerComponent& toolManager) : _toolManager(toolManager) {}

    engine::Routine ProcessComboRoutine(engine::Ref<Tool> swipedTool, engine::Ref<Tool> otherTool,
                                        engine::Vector2Int cell) override;

    // 1 when a's combo priority is lower than b's, -1 when higher, 0 when equal.
    static int CompareTools(const Tool& a, const Tool& b);

private:
    engine::Routine ChooseAndStartCombo(ComboTools tools, engine::Vector2Int position);
    engine::Routine CreateRocketBomb(engine::Vector2Int position);
    engine::Routine CreateSuperBomb(engine::Ref<Tool> tool, engine::Vector2Int position);
    // The cell's tile stays locked until one of the two rockets is done.
    engine::Routine CreateSuperRocketRoutine(ComboTools tools, engine::Vector2Int position);
    // The spinner, standing on the combo cell, goes off making tools of the kind.
    static void CreateSpinnerCombo(Spinner& spinner, engine::Vector2Int position,
                                   Constants::ItemType secondaryToolType);
    engine::Routine CreateSuperSpinnerRoutine(engine::Ref<Spinner> spinner,
                                              engine::Vector2Int position);
    engine::Routine CreateSuperSpinnerBlastRoutine(engine::Ref<Spinner> spinner, float maxDistance);
    // Bomb or Rocket: the other tool is destroyed and the ball goes off in that mode from the
    // cell. MagicBall: the first ball is destroyed, the second goes off from the cell, and
    // SuperMagicBallComboMagicBallExtraAmount more follow in MagicBallSubsequent mode.
    engine::Routine CreateMagicBallComboRoutine(ComboTools tools, MagicBall::Mode mode,
                                                engine::Vector2Int position);
    // Plays the combo animation of the kind on the cell to its end (or its "action" event);
    // `eventAction` runs at the animation's event `eventName`, or at once when there is no
    // animation to play.
    engine::Routine CreateAndPlayAnimationObjectRoutine(Constants::ObjectType animationObjectType,
                                                        engine::Vector2Int position, bool scaleUp,
                                                        std::string_view eventName,
                                                        std::function<void()> eventAction);

    ToolManagerComponent& _toolManager;
};

}  // namespace glimvale
