#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/constants/Constants.h"
#include "core/level/LevelFormat.h"
#include "core/state/WorkMonitor.h"
#include "presentation/ItemServices.h"
#include "items/states/ItemStateController.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/presentation/Fwd.h"
#include "progress/config/Configurations.h"

namespace glimvale {

class BelowLinkEffect;
class FallMotion;
class LinkEffect;
class LinkNeighbourEffect;
class SpecialBreakAction;
class SpecialDamageAction;
class TaskFlyAction;
class Tool;
class ToolEffect;

namespace detail {
// A member that a copy of its owner starts without (a template copy gets a fresh one).
template <class T>
struct FreshOnCopy {
    std::unique_ptr<T> value;
    FreshOnCopy() = default;
    FreshOnCopy(const FreshOnCopy&) {}
    FreshOnCopy& operator=(const FreshOnCopy&) { return *this; }
};
}  // namespace detail

// Every board object: coloured piece, blocker, collectible, nested item and tool. It carries
// its kind, colour, layer, grid position and health, shows its sprites and animations, and
// owns its state machine. Everything done to an item from outside (links, neighbouring
// links, links above, tool hits, damage) is handed to its current state, which decides
// whether and how the item reacts. Every use starts with ResetToDefaultState, which takes
// the template's values and starts the state machine (built at the first use) anew in
// StateItemCreate.
class Item : public di::Injectable<Item, WorkMonitorableBehaviour>, public IPooledItem, public IItemHealth {
public:
    // Plain animations an item can play; `idle` is lower-case in the game's vocabulary.
    enum class AnimationType : int {
        None = 0,
        Creation = 1,
        idle = 2,
        Touch = 3,
        Fall = 4,
        Fly = 5,
        Damage = 6,
        Hit = 7,
        PassThrough = 8,
        Place = 9,
        Destroy = 10,
        Detonate = 11,
    };

    // How each animation type is played: the name prefix of its skeleton animations, the
    // boolean parameter set on the animation state machine, and its skeleton track.
    struct AnimationEntry {
        AnimationType type;
        std::string_view lowerCaseName;
        std::string_view parameter;
        int track;
    };
    static constexpr std::array<AnimationEntry, 11> AnimationTable{{
        {AnimationType::Creation, "creation", "Created", 1},
        {AnimationType::idle, "idle", "Idle", 2},
        {AnimationType::Touch, "touch", "Touched", 3},
        {AnimationType::Fall, "fall", "Fall", 4},
        {AnimationType::Fly, "fly", "Fly", 4},
        {AnimationType::Damage, "damage", "Damaged", 6},
        {AnimationType::Hit, "hit", "Hit", 7},
        {AnimationType::PassThrough, "passthrough", "Pass", 8},
        {AnimationType::Place, "place", "Placed", 4},
        {AnimationType::Destroy, "destroy", "Destroyed", 10},
        {AnimationType::Detonate, "detonate", "Detonated", 11},
    }};
    // The entry of a type, or nullptr for None and values outside the table.
    static const AnimationEntry* FindAnimation(AnimationType type);

    static constexpr int ToolIDMinimumValue = 10000;
    static constexpr int ToolIDMaximumValue = 99999;  // exclusive
    static constexpr int SortingOrderDefaultValue = 1;
    static constexpr float ParticleSystemDestroyTimeInSeconds = 3.0f;
    static constexpr int NoDamagingToolID = -1;
    static constexpr float AnimationNotPlayed = Constants::AnimationNotPlayedReturnValue;

    // --- Template values (set on the item's template, not written by code) ------------
    // The sprite shown for each health value: health h shows entry h - 1.
    std::vector<std::string> spriteList;
    std::string taskSprite;  // empty: the main sprite stands for the item on the task panel
    engine::Ref<engine::Animator> fallAnimator;
    engine::Ref<engine::Animator> genericAnimator;
    // One hit per neighbouring link; when false, one per adjacent link tile.
    bool singleLinkDamage = true;
    // The once-per-tool rule applies.
    bool singleToolDamage = true;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    engine::Ref<engine::SpriteRenderer> shadowSpriteRenderer;  // hidden while flying
    std::string tutorialSprite;
    // Entry i plays when the remaining health becomes i.
    std::vector<engine::Ref<IParticleSystemGroup>> damageParticleSystemGroupList;
    bool canFallDown = false;
    bool canFallDiagonal = false;
    bool isLinkable = false;
    bool passThrough = false;  // lets the item below fall through it
    float waitBeforeDestroyInSeconds = 0.0f;
    engine::Ref<IParticleSystemGroup> flyTrailParticles;
    int valuePoint = 0;

    // --- State of this use ----------------------------------------------------------------
    Constants::ItemColor color = Constants::ItemColor::None;
    int health = 1;
    int CurrentHealth() const override { return health; }
    Constants::ItemOrder itemOrder = Constants::ItemOrder::Mid;
    Constants::ItemType itemType = Constants::ItemType::None;
    Constants::ItemType taskType = Constants::ItemType::None;  // None: counted as itemType
    int xIndex = 0;
    int yIndex = 0;
    int defaultSortingOrder = 0;
    std::string defaultSortingLayerName;
    int maxHealth = 0;
    // Where a flight to the board or into a curtain goes.
    std::optional<engine::Vector3> FlyTarget;
    bool generatedByQueue = false;  // written by piece generation
    // Added when the item is created, when it can fall.
    engine::Ref<FallMotion> fallMotion;
    // Added when the item is created (items of a kind only), disabled, on "Highlight".
    engine::Ref<engine::SortingGroup> sortingGroup;

    Item() = default;
    Item(const Item&) = default;
    ~Item() override;

    // The container serves the template library, the tunable values, the shared routine
    // runner and the pools when they are bound; each may be absent.
    void InstallDependencies(di::Container& container, const IPrefabLibrary* prefabLibrary,
                             const glimvale::Configurations* configurations,
                             DummyWorkMonitor* dummyWorkMonitor, IItemPools* itemPools);

    // --- Life cycle ------------------------------------------------------------------------
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    // Disposes the state machine: the current state leaves, so nothing the item held in it
    // (a lock, a subscription, a routine) outlives the item.
    void OnDestroy() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;
    bool HasWorkInProgress() const override;

    virtual void ResetAnimationState();
    void ResetToDefaultState() override;
    Constants::ItemType PooledItemType() const override { return itemType; }
    void BindToPools(const engine::Ref<IItemPools>& pools) override;
    // Level loading: the last health attribute wins; a missing list changes nothing.
    virtual void ConfigureAttributes(const std::vector<ItemAttribute>* attributes);

    // --- Effects, each handed to the current state ----------------------------------------
    virtual void LinkEffect();
    virtual void LinkNeighbourEffect(const std::vector<Constants::ItemColor>& linkColors);
    void BelowLinkEffect();
    // A missing `nextItems` is an empty list.
    virtual void ToolEffect(Tool* tool, std::vector<Item*>* nextItems = nullptr);
    virtual void TakeDamage();

    // --- State requests (ignored when the current state does not allow them) ---------------
    template <class T>
    void ChangeState();
    void Release();
    void InterruptAndDisableFall();
    virtual void Break();
    // The state this item's class goes to when its health reaches 0.
    virtual ItemState* GetNextStateAfterHealthBecomesZero();
    virtual bool FallDisabled() const;

    // --- Queries ----------------------------------------------------------------------------
    ItemState* CurrentState() const {
        const ItemStateController* controller = StateController();
        return controller ? controller->CurrentState() : nullptr;
    }
    bool CanTakeDamage() const;
    bool Moving() const {
        const ItemState* state = CurrentState();
        return state && state->IsMoving();
    }
    template <class T>
    bool CanChangeStateTo() const;
    // The current state is exactly of class T.
    template <class T>
    bool CurrentStateIs() const;
    ItemStateController* StateController() const { return _stateController.value.get(); }

    bool FellDiagonal() const { return _fellDiagonal; }
    void SetFellDiagonal(bool fellDiagonal) {
        if (std::exchange(_fellDiagonal, fellDiagonal) != fellDiagonal)
            NoteFallInputsChanged();
    }
    // Counts the changes of what the fall planning reads of the item beside its state: its
    // fall path, whether it fell diagonally, whether a state that decides that over time
    // reports it moving, the states it may change to. The planning compares counts to see
    // what changed since it last looked.
    std::uint64_t FallInputsVersion() const { return _fallInputsVersion; }
    void NoteFallInputsChanged() { ++_fallInputsVersion; }
    Constants::ItemType TaskType() const;
    // Sprite names; empty when there is none.
    std::string GetSprite() const;
    std::string GetTaskSprite() const;
    std::string GetTutorialSprite() const;
    // The main sprite when it is enabled and shows something; otherwise none.
    engine::Renderer* GetRenderer() const;
    bool IsLinkable() const { return isLinkable; }
    bool CanFallDown() const { return canFallDown; }
    bool CanFallDiagonal() const { return canFallDiagonal; }
    bool IsPassThrough() const { return passThrough; }
    bool CanHammer() const;
    bool CanWreckingBall() const { return true; }
    bool CanMagicBrush() const { return true; }
    int GetLastDamagingToolID() const { return _lastDamagingToolID; }
    void SetLastDamagingToolID(int toolID) { _lastDamagingToolID = toolID; }

    glimvale::LinkEffect* LinkEffectComponent() const;
    glimvale::LinkNeighbourEffect* LinkNeighbourEffectComponent() const;
    glimvale::ToolEffect* ToolEffectComponent() const;
    glimvale::BelowLinkEffect* BelowLinkEffectComponent() const;
    SpecialDamageAction* SpecialDamageActionComponent() const;
    SpecialBreakAction* SpecialBreakActionComponent() const;
    // Found once as the item wakes: the magic ball's aim asks them of every tile many times a
    // frame while minis fly.
    TaskFlyAction* TaskFlyActionComponent() const;
    bool IsBottomCollectible() const { return _isBottomCollectible; }
    ISkeletonAnimationController* SkeletonAnimationController() const;
    ISkeletonAnimationGroup* SkeletonAnimationGroup() const;
    // A nested item switches between the groups among its children.
    void SetSkeletonAnimationGroup(ISkeletonAnimationGroup* group);
    // A look with a skeleton per health switches between the controllers among its children.
    void SetSkeletonAnimationController(ISkeletonAnimationController* controller);
    di::Container* DiContainer() const { return _diContainer; }
    const IPrefabLibrary* PrefabLibrary() const { return _prefabLibrary; }
    // The link-length thresholds pieces read.
    const glimvale::Configurations* Configurations() const { return _configurations; }
    DummyWorkMonitor* SharedWorkMonitor() const { return _dummyWorkMonitor; }
    // The pools that take the item back: those that made it, else the container's, if any.
    IItemPools* ItemPools() const;
    bool KindIsPooled() const;

    // --- Placement --------------------------------------------------------------------------
    // Grid indices only; the tile slots belong to the tile.
    virtual void PlaceItem(int x, int y);
    virtual void PlaceItem(engine::Vector2Int index);
    void SetItemPosition(int x, int y);
    void SetItemPosition(engine::Vector2Int position);
    void SetItemPosition(const engine::Vector3& position);
    void SnapPositionToGrid();

    // --- Presentation -----------------------------------------------------------------------
    virtual void Tap();
    void Highlight();
    void RevertHighlight();
    void EnableSpriteRenderer(bool enableSkeleton);
    void DisableSpriteRenderer(bool disableSkeleton);
    void EnableBreakEffects();
    void DisableBreakEffects();
    // Shows the sprite of the current health; a health without a sprite keeps the current one.
    virtual void UpdateSprites();
    // Plays the effect of the remaining health, when there is one.
    void PlayDamageFx();
    void PlayAndDestroyDamageFx();
    // Once: one clip. Looping: random variants one after another. Consequent: the variants in
    // order. LoopInTheMiddle: an entry, the middle looping, an exit.
    enum class AnimationPlay { Once, Looping, Consequent, LoopInTheMiddle };
    // The clip length in seconds divided by `timescale`, or -1 (also for the sequences, which
    // have no one length). An index of -1 means the current health.
    virtual float PlayAnimation(AnimationType type, int index = -1,
                                AnimationPlay play = AnimationPlay::Once, float timescale = 1.0f);
    virtual void PlayCreationAndIdleAnimations();

    // Routines of the break states.
    engine::Routine WaitDestroyAnimation();
    engine::Routine InvokeSpecialBreakActionRoutine();

protected:
    // Adds the states of a kind beyond the nine every item has, once, when the state
    // machine is built.
    virtual void RegisterStates(ItemStateController& /*controller*/) {}
    // The template of this item's kind; a kind without one is an error.
    const Item& RequireTemplate() const;

private:
    const Item* FindTemplate() const;
    // Shows the skeleton of the current health when the look has one per health.
    void ShowSkeletonOfHealth();
    void BuildStateMachine();
    void ReadTemplateDefaults();
    template <class F>
    void ForEachSpriteInChildren(F&& visit) const;

    engine::Ref<glimvale::LinkEffect> _linkEffect;
    engine::Ref<glimvale::LinkNeighbourEffect> _linkNeighbourEffect;
    engine::Ref<glimvale::ToolEffect> _toolEffect;
    engine::Ref<glimvale::BelowLinkEffect> _belowLinkEffect;
    engine::Ref<SpecialDamageAction> _specialDamageAction;
    engine::Ref<SpecialBreakAction> _specialBreakAction;
    engine::Ref<TaskFlyAction> _taskFlyAction;
    bool _isBottomCollectible = false;
    engine::Ref<ISkeletonAnimationController> _skeletonAnimationController;
    engine::Ref<ISkeletonAnimationGroup> _skeletonAnimationGroup;

    di::Container* _diContainer = nullptr;
    const IPrefabLibrary* _prefabLibrary = nullptr;
    const glimvale::Configurations* _configurations = nullptr;
    IItemPools* _itemPools = nullptr;
    engine::Ref<IItemPools> _madeByPools;
    DummyWorkMonitor* _dummyWorkMonitor = nullptr;

    detail::FreshOnCopy<ItemStateController> _stateController;
    int _lastDamagingToolID = NoDamagingToolID;
    std::uint64_t _fallInputsVersion = 0;
    bool _fellDiagonal = false;
};

// --- templates ------------------------------------------------------------------------------

template <class T>
void Item::ChangeState() {
    if (auto* controller = StateController())
        controller->ChangeState<T>();
}

template <class T>
bool Item::CanChangeStateTo() const {
    ItemState* current = CurrentState();
    return current && current->AllowsChangeTo(StateClassIdOf<T>());
}

template <class T>
bool Item::CurrentStateIs() const {
    auto* controller = StateController();
    return controller && controller->CurrentStateIs<T>();
}

}  // namespace glimvale
