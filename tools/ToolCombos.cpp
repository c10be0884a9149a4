// The tool manager's combos: two tools swiped together, turned into one effect by the pair.
#include <array>
#include <utility>

#include "board/ItemHandlerComponent.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "core/events/EventManager.h"
#include "items/states/BasicItemStates.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/SpriteRenderer.h"
#include "platform/skeleton/SkeletonComponent.h"
#include "platform/tween/TransformTweens.h"
#include "presentation/pool/PoolManager.h"
#include "tools/ComboAnimation.h"
#include "tools/Spinner.h"
#include "tools/ToolCombos.h"

#include "board/TileLockHold.h"
#include "tools/ToolKinds.h"
#include "tools/ToolManagerComponent.h"
#include "tools/states/ToolStates.h"

namespace glimvale {

using Constants::ItemType;
using Constants::ObjectType;

namespace {

// What a tool counts as in a combo, in ascending priority.
enum class ComboGroup { None = 0, Rocket = 1, Bomb = 2, Spinner = 3, MagicBall = 4 };

// The first matching class decides. A MegaSpinner has no group of its own: it counts as a Spinner
// here, and CreateSuperSpinnerRoutine tells it apart later. A tool of no listed class gets None,
// which no rule contains, so its pair ends as Combo::None.
ComboGroup GroupOf(const Tool& tool) {
    if (engine::ComponentAs<RocketTool>(&tool))
        return ComboGroup::Rocket;
    if (engine::ComponentAs<Bomb>(&tool))
        return ComboGroup::Bomb;
    if (engine::ComponentAs<Spinner>(&tool))
        return ComboGroup::Spinner;
    if (engine::ComponentAs<MagicBall>(&tool))
        return ComboGroup::MagicBall;
    return ComboGroup::None;
}

// The values are only compared and switched on, so unlike ComboGroup their order carries no
// meaning.
enum class Combo {
    None,
    RocketBomb,
    SuperBomb,
    SuperRocket,
    SpinnerWithBomb,
    SpinnerWithRocket,
    SuperSpinner,
    MagicBallWithBomb,
    MagicBallWithRocket,
    MagicBallWithSpinner,
    SuperMagicBall,
};

// The pair is ordered and matched side by side. A rule written with the lower priority first would
// never be found, because the tools arrive sorted from high to low.
struct ComboRule {
    ComboGroup first;  // the higher priority
    ComboGroup second;
    Combo combo;
};

// Every pair not listed makes nothing: both tools are destroyed at once.
constexpr std::array<ComboRule, 10> ComboTable{{
    {ComboGroup::Bomb, ComboGroup::Rocket, Combo::RocketBomb},
    {ComboGroup::Bomb, ComboGroup::Bomb, Combo::SuperBomb},
    {ComboGroup::Rocket, ComboGroup::Rocket, Combo::SuperRocket},
    {ComboGroup::Spinner, ComboGroup::Bomb, Combo::SpinnerWithBomb},
    {ComboGroup::Spinner, ComboGroup::Rocket, Combo::SpinnerWithRocket},
    {ComboGroup::Spinner, ComboGroup::Spinner, Combo::SuperSpinner},
    {ComboGroup::MagicBall, ComboGroup::Bomb, Combo::MagicBallWithBomb},
    {ComboGroup::MagicBall, ComboGroup::Rocket, Combo::MagicBallWithRocket},
    {ComboGroup::MagicBall, ComboGroup::Spinner, Combo::MagicBallWithSpinner},
    {ComboGroup::MagicBall, ComboGroup::MagicBall, Combo::SuperMagicBall},
}};

// The mode a magic ball goes off in for one of its combos.
MagicBall::Mode MagicBallModeOf(Combo combo) {
    // The default serves SuperMagicBall. Mode::MagicBall is also the value that sends
    // CreateMagicBallComboRoutine into its branch for two balls, so a new mixed combo needs its
    // own case here.
    switch (combo) {
        case Combo::MagicBallWithBomb: return MagicBall::Mode::Bomb;
        case Combo::MagicBallWithRocket: return MagicBall::Mode::Rocket;
        default: return MagicBall::Mode::MagicBall;
    }
}

// Expects the tools already sorted by CompareTools. A bomb and a rocket give (Bomb, Rocket) and
// find RocketBomb; the same two passed the other way round would match no rule and give None.
Combo ChooseCombo(const Tool& first, const Tool& second) {
    const ComboGroup a = GroupOf(first);
    const ComboGroup b = GroupOf(second);
    for (const ComboRule& rule : ComboTable)
        if (rule.first == a && rule.second == b)
            return rule.combo;
    return Combo::None;
}

// The six rockets of a bomb and a rocket, by offset from the combo cell, in firing order.
struct RocketPlace {
    ItemType kind;
    int dx;
    int dy;
};
// For a combo on (4, 4) the horizontal rockets go to (4, 5), (4, 4) and (4, 3), and the vertical
// ones to (3, 4), (4, 4) and (5, 4). The combo cell therefore gets one of each kind, and at the
// edge of the board some places fall outside it.
constexpr std::array<RocketPlace, 6> RocketBombRockets{{
    {ItemType::RocketHorizontal, 0, 1},
    {ItemType::RocketHorizontal, 0, 0},
    {ItemType::RocketHorizontal, 0, -1},
    {ItemType::RocketVertical, -1, 0},
    {ItemType::RocketVertical, 0, 0},
    {ItemType::RocketVertical, 1, 0},
}};

// Effects run between the choice of a combo and this call, so either tool may be gone by now; an
// expired reference is passed over.
void Destroy(const ToolCombos::ComboTools& tools) {
    for (const engine::Ref<Tool>& tool : tools)
        if (Tool* alive = tool.Get())
            alive->ChangeState<StateItemDestroy>();
}

// A rocket made for a combo on (x, y), which may lie off the grid; none without a template.
RocketTool* CreateRocket(ItemHandlerComponent& handler, ItemType kind, int x, int y) {
    auto* rocket = engine::ComponentAs<RocketTool>(handler.CreateItem(kind));
    if (rocket) {
        rocket->PlaceItem(x, y);
        rocket->SetItemPosition(x, y);
    }
    // Callers have to accept null: CreateRocketBomb leaves that place out, and
    // CreateSuperRocketRoutine stores an empty reference, which IsActive reads as not active.
    return rocket;
}

// An expired reference and a switched-off object give the same answer, so callers need not tell a
// destroyed tool from a deactivated one.
bool IsActive(const engine::Ref<Tool>& tool) {
    return tool && tool->gameObject().activeSelf();
}

// Touch held off for as long as the routine that holds it runs.
class TouchOffHold {
public:
    TouchOffHold() { EventManager::DisableTouch(); }
    // A copy would run the destructor a second time and enable touch once more than it was
    // disabled.
    TouchOffHold(const TouchOffHold&) = delete;
    TouchOffHold& operator=(const TouchOffHold&) = delete;
    ~TouchOffHold() { EventManager::EnableTouch(); }
};

// A combo animation out of its pool, put back at its first pose however the routine playing
// it ends.
class AnimationObjectHold {
public:
    AnimationObjectHold(engine::GameObject& object, ComboAnimation& animation, ObjectType kind)
        : _object(&object), _animation(&animation), _kind(kind) {}
    AnimationObjectHold(const AnimationObjectHold&) = delete;
    AnimationObjectHold& operator=(const AnimationObjectHold&) = delete;
    ~AnimationObjectHold() {
        // The references can expire while the routine is suspended, so both are looked up again
        // here; with either one gone there is nothing left to put back.
        ComboAnimation* animation = _animation.Get();
        engine::GameObject* object = _object.Get();
        if (!animation || !object)
            return;
        // The scale tween targets the skeleton's transform. It is stopped before the reset, or it
        // could go on writing its scale over the first pose of an object already back in the pool.
        if (auto* look = animation->Skeleton())
            tween::Kill(look->transform());
        animation->ResetAnimation();
        if (PoolManager* pools = PoolManager::In(object->scene()))
            pools->ReturnObjectToPool(*object, _kind);
        else
            object->SetActive(false);
    }

private:
    engine::Ref<engine::GameObject> _object;
    engine::Ref<ComboAnimation> _animation;
    ObjectType _kind;
};

// An empty handle or a missing scheduler counts as not running, so the waits built on this end at
// once instead of hanging.
bool IsRoutineRunning(engine::Coroutine routine) {
    const engine::RoutineScheduler* scheduler = engine::RoutineScheduler::Current();
    return routine && scheduler && scheduler->IsRunning(routine);
}

}  // namespace

// Sorts in descending priority: a negative result puts a first. A rocket (1) against a magic ball
// (4) gives 1, so the two are swapped, while equal groups give 0 and keep their order.
int ToolCombos::CompareTools(const Tool& a, const Tool& b) {
    const int priorityA = static_cast<int>(GroupOf(a));
    const int priorityB = static_cast<int>(GroupOf(b));
    return priorityA < priorityB ? 1 : priorityA > priorityB ? -1 : 0;
}

// The tools come in as references by value because the routine can outlive its caller, and a pair
// with either tool already gone makes no combo.
engine::Routine ToolCombos::ProcessComboRoutine(engine::Ref<Tool> swipedTool,
                                                engine::Ref<Tool> otherTool,
                                                engine::Vector2Int cell) {
    ComboTools tools{swipedTool, otherTool};
    const engine::Vector2Int position = cell;
    if (!tools[0] || !tools[1])
        co_return;
    // The table lookup and the branches after it rely on this order. A rocket swiped onto a
    // spinner becomes (spinner, rocket), so the first tool can be taken as the spinner. With equal
    // groups the swiped tool stays first.
    if (CompareTools(*tools[0], *tools[1]) > 0)
        std::swap(tools[0], tools[1]);
    engine::Routine combo = ChooseAndStartCombo(tools, position);
    co_await combo;
}

// Starts the pair's effect, waits for it and then destroys both tools. The wait follows either a
// started coroutine or the state of a spinner that detonates by itself; the magic ball combos
// started here wait on their own and return before the destruction.
engine::Routine ToolCombos::ChooseAndStartCombo(ComboTools tools, engine::Vector2Int position) {
    const engine::Ref<Tool> first = tools[0];
    const engine::Ref<Tool> second = tools[1];
    if (!first || !second)
        co_return;
    // Routines are made before they are awaited: an awaited expression holds no temporaries
    // that need destroying (GCC 12 may destroy such a temporary twice).
    engine::Coroutine started;
    engine::Ref<Spinner> spinner;
    const Combo combo = ChooseCombo(*first, *second);
    switch (combo) {
        case Combo::RocketBomb:
            started = _toolManager.StartMonitoredCoroutine(CreateRocketBomb(position));
            break;
        case Combo::SuperBomb:
            started = _toolManager.StartMonitoredCoroutine(CreateSuperBomb(first, position));
            break;
        case Combo::SuperRocket:
            started =
                _toolManager.StartMonitoredCoroutine(CreateSuperRocketRoutine(tools, position));
            break;
        case Combo::SpinnerWithBomb:
        case Combo::SpinnerWithRocket:
            // The sorting guarantees that the first tool is the spinner here, since a spinner
            // outranks both a bomb and a rocket.
            spinner = first.As<Spinner>();
            CreateSpinnerCombo(
                *spinner, position,
                GroupOf(*second) == ComboGroup::Bomb ? ItemType::Bomb : ItemType::Rocket);
            break;
        case Combo::SuperSpinner:
            started = _toolManager.StartMonitoredCoroutine(
                CreateSuperSpinnerRoutine(first.As<Spinner>(), position));
            break;
        case Combo::MagicBallWithSpinner:
            // A magic ball outranks a spinner, so here the spinner is the second tool. It does the
            // detonating, and the ball only decides what it makes.
            spinner = second.As<Spinner>();
            CreateSpinnerCombo(*spinner, position, ItemType::MagicBall);
            break;
        case Combo::MagicBallWithBomb:
        case Combo::MagicBallWithRocket:
        case Combo::SuperMagicBall: {
            // The balls go off on their own: nothing is left for the table to destroy.
            engine::Coroutine ball = _toolManager.StartMonitoredCoroutine(
                CreateMagicBallComboRoutine(tools, MagicBallModeOf(combo), position));
            // The handle is a local of this coroutine and stays in its frame while it is
            // suspended, which keeps the captured reference valid between polls.
            co_await engine::WaitUntil{[&ball] { return !IsRoutineRunning(ball); }};
            co_return;
        }
        case Combo::None:
            break;
    }
    // Combo::None sets neither a coroutine nor a spinner, so both waits are skipped and the tools
    // are destroyed straight away.
    if (started)
        co_await engine::WaitUntil{[&started] { return !IsRoutineRunning(started); }};
    // CreateSpinnerCombo only changes the spinner's state and gives back no coroutine, so the
    // state itself is polled. The wait also ends when the spinner expires or is switched off, as
    // it might then never be seen leaving the state.
    if (spinner)
        co_await engine::WaitUntil{[&spinner] {
            return !spinner || !spinner->gameObject().activeSelf() ||
                   !spinner->CurrentStateIs<StateToolDetonating>();
        }};
    Destroy(tools);
}

// --- The combos ---------------------------------------------------------------------------------

engine::Routine ToolCombos::CreateRocketBomb(engine::Vector2Int position) {
    engine::Routine animation = CreateAndPlayAnimationObjectRoutine(ObjectType::RocketBombAnimation,
                                                                    position, true, {}, nullptr);
    co_await animation;
    std::array<engine::Ref<RocketTool>, RocketBombRockets.size()> rockets;
    ItemHandlerComponent& handler = ItemHandlerComponent::RequireOf(_toolManager);
    int toolID = 0;
    // Rockets are created and given their identity in this pass and fired in the next, so none
    // goes off before the whole set exists under one identity.
    for (std::size_t index = 0; index < RocketBombRockets.size(); ++index) {
        const RocketPlace& place = RocketBombRockets[index];
        RocketTool* rocket =
            CreateRocket(handler, place.kind, position.x + place.dx, position.y + place.dy);
        if (!rocket)
            continue;
        // An identity of 0 means none has been drawn yet. The draw belongs to the first rocket
        // really made, not to the first place: if place 0 yields nothing, place 1 draws and the
        // later ones copy it.
        rocket->createdByBomb = true;
        // The six count as one tool.
        if (toolID == 0)
            toolID = rocket->SetRandomToolID();
        else
            rocket->SetToolID(toolID);
        rockets[index] = rocket;
    }
    for (const engine::Ref<RocketTool>& rocket : rockets)
        if (RocketTool* alive = rocket.Get())
            alive->ChangeState<StateToolDetonating>();
}

engine::Routine ToolCombos::CreateSuperBomb(engine::Ref<Tool> tool, engine::Vector2Int position) {
    engine::Routine animation = CreateAndPlayAnimationObjectRoutine(ObjectType::SuperBombAnimation,
                                                                    position, false, {}, nullptr);
    co_await animation;
    // The blast goes off in the first bomb's name. That bomb is still there after the animation
    // because ChooseAndStartCombo destroys the pair only once this routine has ended, yet the
    // reference is checked in case something else removed it.
    if (Tool* bomb = tool.Get())
        _toolManager.CreateBlast(_toolManager.superBombRadius, *bomb,
                                 SuperBombDelayBeforeReleasingTiles);
    // The blast is started but not awaited, unlike in CreateSuperSpinnerBlastRoutine: this routine
    // ends after one more frame and the pair's destruction follows.
    co_await engine::NextFrame{};
}

engine::Routine ToolCombos::CreateSuperRocketRoutine(ComboTools tools,
                                                     engine::Vector2Int position) {
    ItemHandlerComponent& handler = ItemHandlerComponent::RequireOf(_toolManager);
    const engine::Ref<Tool> horizontal =
        CreateRocket(handler, ItemType::RocketHorizontal, position.x, position.y);
    const engine::Ref<Tool> vertical =
        CreateRocket(handler, ItemType::RocketVertical, position.x, position.y);
    TileMatrix* grid = _toolManager.Grid();
    // Taken before the swiped tools are destroyed and held by this local until the routine ends.
    // Without a grid, or with the cell outside it, there is no tile to lock and the hold gets
    // null.
    const TileLockHold lock(grid ? grid->TryGet(position.x, position.y) : nullptr);
    // The pair goes before the new rockets fire, rather than waiting for the closing Destroy in
    // ChooseAndStartCombo.
    Destroy(tools);
    for (const engine::Ref<Tool>& rocket : {horizontal, vertical})
        if (Tool* alive = rocket.Get())
            alive->ChangeState<StateToolDetonating>();
    co_await engine::WaitUntil{
        [&horizontal, &vertical] { return !IsActive(horizontal) || !IsActive(vertical); }};
}

void ToolCombos::CreateSpinnerCombo(Spinner& spinner, engine::Vector2Int position,
                                    ItemType secondaryToolType) {
    // A swiped spinner stands on the combo cell now: the tool it makes on its own cell goes
    // there.
    spinner.PlaceItem(position);
    // DisableSpriteRendererForCombo hides a tool as it enters a combo, but this spinner goes on to
    // detonate as itself and has to be seen.
    spinner.EnableSpriteRenderer(true);
    // Set before the state change so that the detonation starts with it. A magic ball is replaced
    // by its Jr kind, while a bomb or a rocket goes through unchanged.
    spinner.secondaryToolType =
        secondaryToolType == ItemType::MagicBall ? ItemType::MagicBallJr : secondaryToolType;
    spinner.ChangeState<StateToolDetonating>();
}

engine::Routine ToolCombos::CreateSuperSpinnerRoutine(engine::Ref<Spinner> spinner,
                                                      engine::Vector2Int position) {
    TileMatrix* grid = _toolManager.Grid();
    if (!spinner || !grid)
        co_return;
    // Created after the early return, so a combo that cannot run never touches the setting. It
    // lives until the last wait below is over, which also covers blasts that this routine does not
    // await directly.
    const TouchOffHold touchOff;
    const bool mega = engine::ComponentAs<MegaSpinner>(spinner.Get()) != nullptr;
    // The radius follows the distance to the farthest corner, so a combo near one corner gets a
    // wider blast than one in the middle of the same board.
    const float radius =
        grid->FindMaxDistanceToCorners(position.x, position.y) * SuperSpinnerMaxDistanceCoefficient;
    if (auto* overlay = spinner->blackOut.Get())
        overlay->SetEnabled(true);
    spinner->createdBySuperSpinner = true;

    // A mega spinner's pair blasts at the animation's moment of impact, as a new tool.
    std::function<void()> impact = [this, spinner, radius] {
        if (Spinner* alive = spinner.Get()) {
            alive->SetRandomToolID();
            // An event callback cannot await, so the blast runs as a coroutine of its own. The
            // routine that played the animation learns of its end only through the spinner's count
            // of area effects.
            _toolManager.StartCoroutine(CreateSuperSpinnerBlastRoutine(alive, radius));
        }
    };
    engine::Routine animation = CreateAndPlayAnimationObjectRoutine(
        mega ? ObjectType::SuperMegaSpinnerAnimation : ObjectType::SuperSpinnerAnimation, position,
        false, SuperSpinnerBlastEventName, std::move(impact));
    co_await animation;
    // A plain pair's blast is awaited here after the animation; a mega pair depends on the impact
    // action instead.
    if (!mega) {
        engine::Routine blast = CreateSuperSpinnerBlastRoutine(spinner, radius);
        co_await blast;
    }
    // Touch comes back once every blast of the pair has run.
    co_await engine::WaitUntil{
        [&spinner] { return !spinner || !spinner->HasAreaEffectsInFlight(); }};
}

engine::Routine ToolCombos::CreateSuperSpinnerBlastRoutine(engine::Ref<Spinner> spinner,
                                                           float maxDistance) {
    if (!spinner)
        co_return;
    // The blast takes the spinner's identity as it is at this moment, which is why the impact
    // action draws the new one before starting this routine.
    const engine::Coroutine blast =
        _toolManager.CreateBlast(maxDistance, *spinner, SuperSpinnerDelayBeforeReleasingTiles);
    co_await engine::WaitUntil{[&blast] { return !IsRoutineRunning(blast); }};
}

engine::Routine ToolCombos::CreateMagicBallComboRoutine(ComboTools tools, MagicBall::Mode mode,
                                                        engine::Vector2Int position) {
    // Places the ball on the combo cell first and detonates it last, so that the detonation starts
    // from that cell even for a ball swiped from a neighbouring one or newly created.
    const auto setOff = [position](MagicBall& ball) {
        ball.PlaceItem(position);
        ball.SetItemPosition(position);
        ball.ChangeState<StateToolDetonating>();
    };
    // A ball with a bomb or a rocket: the ball takes the partner's mode before it goes off, and
    // the partner is destroyed without an effect of its own. The routine then returns without
    // waiting for the ball, which carries on in its detonating state.
    if (mode != MagicBall::Mode::MagicBall) {
        for (const engine::Ref<Tool>& tool : tools) {
            Tool* alive = tool.Get();
            if (!alive)
                continue;
            if (auto* ball = engine::ComponentAs<MagicBall>(alive)) {
                ball->SetMode(mode);
                setOff(*ball);
            } else {
                alive->ChangeState<StateItemDestroy>();
            }
        }
        co_return;
    }

    // Worked out once from the combo's column and used before every extra ball. The late column
    // itself already counts as late, because the comparison includes it.
    const float wait = SuperMagicBallWaitDurationBetweenCreationInSeconds +
                       (position.x >= SuperMagicBallLateColumn
                            ? SuperMagicBallLateExtraWaitInSeconds
                            : 0.0f);
    // Of the two swiped balls only the second goes off, so the combo sets off at most one ball
    // plus the extra amount.
    if (Tool* first = tools[0].Get())
        first->ChangeState<StateItemDestroy>();
    // The second keeps its own mode.
    if (auto* second = engine::ComponentAs<MagicBall>(tools[1].Get()))
        setOff(*second);
    for (int extra = 0; extra < SuperMagicBallComboMagicBallExtraAmount; ++extra) {
        co_await engine::WaitForSeconds{wait};
        auto* ball = engine::ComponentAs<MagicBall>(
            ItemHandlerComponent::RequireOf(_toolManager).CreateItem(ItemType::MagicBall));
        // A ball that could not be made is left out, but its wait has already passed, so the later
        // ones keep their rhythm.
        if (!ball)
            continue;
        ball->SetMode(MagicBall::Mode::MagicBallSubsequent);
        setOff(*ball);
    }
}

// --- The combo animation ------------------------------------------------------------------------

engine::Routine ToolCombos::CreateAndPlayAnimationObjectRoutine(ObjectType animationObjectType,
                                                                engine::Vector2Int position,
                                                                bool scaleUp,
                                                                std::string_view eventName,
                                                                std::function<void()> eventAction) {
    PoolManager* pools = PoolManager::Of(_toolManager);
    engine::GameObject* object =
        pools ? &pools->GetObjectFromPool(animationObjectType, nullptr, false) : nullptr;
    if (object) {
        // A pooled object may still stand where its last use left it, so it is placed and turned
        // before it is woken.
        object->transform().SetPosition(
            engine::Vector3(static_cast<float>(position.x), static_cast<float>(position.y), 0.0f));
        object->transform().SetRotation(engine::Quaternion::identity());
        // Woken before it is asked for its skeleton.
        object->SetActive(true);
    }
    ComboAnimation* animation = object ? object->GetComponent<ComboAnimation>() : nullptr;
    skeleton::SkeletonAnimation* look = animation ? animation->Skeleton() : nullptr;
    // Each link is tested in turn: object, component, skeleton, its data and the named animation.
    // Whichever is missing leads to the same fallback below.
    const bool playable = look && look->skeletonData() &&
                          look->skeletonData()->FindAnimation(ComboAnimation::ComboAnimationName);
    if (!playable) {
        // Nothing to show: the effect goes on at once.
        if (object)
            pools->ReturnObjectToPool(*object, animationObjectType);
        // The action has to run here as well. A mega spinner pair blasts only through it, and
        // without an animation no event would ever call it.
        if (eventAction)
            eventAction();
        co_return;
    }

    // Made only once the animation is known to play, because the fallback above returns the object
    // by hand; this way it goes back to the pool once on either path. As a local of the coroutine
    // it lasts through the wait and the closing particles.
    const AnimationObjectHold hold(*object, *animation, animationObjectType);
    if (scaleUp)
        tween::Scale(look->transform(),
                     engine::Vector3(ScaleAnimation, ScaleAnimation, ScaleAnimation),
                     ScaleDurationInSeconds);
    if (auto* particles = animation->creationParticles.Get())
        particles->PlayAndReturnToParent(&object->transform());

    bool actionSeen = false;
    const skeleton::TrackEntryRef entry = look->animationState().SetAnimation(
        ComboAnimation::ComboTrack, ComboAnimation::ComboAnimationName, false);
    // The event name is a view, so its characters must outlive the routine; a named constant does,
    // while a temporary string would not.
    entry->OnEvent([&actionSeen, eventName, &eventAction, animation](
                       skeleton::TrackEntry&, const skeleton::EventData& event) {
        // Callers without an event pass an empty name, which is ruled out first so that it cannot
        // match an event.
        if (!eventName.empty() && event.name == eventName) {
            if (eventAction)
                eventAction();
            if (auto* particles = animation->detonateParticles.Get())
                particles->PlayAndReturnToParent(&animation->transform());
        }
        // Tested apart from the caller's event, so a single event bearing both names would run the
        // action and also end the wait.
        if (event.name == AnimationActionEventName)
            actionSeen = true;
    });
    // The action event lets the effect start before the animation has finished. Completion and an
    // expired entry are the fallbacks, so an animation without that event still lets the combo go
    // on.
    co_await engine::WaitUntil{
        [&entry, &actionSeen] { return actionSeen || !entry || entry->IsComplete(); }};

    if (auto* particles = animation->detonateParticles.Get())
        particles->PlayAndReturnToParent(&animation->transform());
}

}  // namespace glimvale
