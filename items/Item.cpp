/*
 * Implements a board item as a scene component that hands much of its behaviour to a state
 * machine. Awake caches the effect and skeleton components and builds the machine; effect and
 * damage calls then go to the current state, while falling and breaking ask for a change of state.
 * Health is the value much of the presentation shares: it picks the sprite, the skeleton, the
 * damage effect and the animation name. The template of the item's kind supplies the defaults, so
 * ResetToDefaultState can return a used item to them, after which ConfigureAttributes applies the
 * given attributes on top.
 */
#include "items/Item.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "board/FallMotion.h"
#include "core/events/EventManager.h"
#include "presentation/ItemServices.h"
#include "items/blockers/BottomCollectibleComponent.h"
#include "items/blockers/MultipleSkeletonAnimationManagerComponent.h"
#include "items/effects/ItemActions.h"
#include "items/effects/ItemEffects.h"
#include "items/states/BasicItemStates.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Animator.h"
#include "platform/presentation/SortingGroup.h"
#include "platform/presentation/SpriteRenderer.h"

namespace glimvale {

namespace {
// Entry `index` of a list indexed by health, or nullptr outside it.
template <class List>
auto* EntryAt(List& list, int index) {
    // An index of -1, from health - 1 at health 0, or one past the end gives nullptr, so callers
    // need no range check of their own.
    return index >= 0 && index < static_cast<int>(list.size()) ? &list[static_cast<size_t>(index)]
                                                               : nullptr;
}
}  // namespace

const Item::AnimationEntry* Item::FindAnimation(AnimationType type) {
    for (const AnimationEntry& entry : AnimationTable)
        if (entry.type == type)
            return &entry;
    return nullptr;
}

Item::~Item() = default;

// Call before Awake: Awake reads the template defaults through prefabLibrary and goes without them
// when it is null. itemPools is used only while no pools bound through BindToPools exist.
void Item::InstallDependencies(di::Container& container, const IPrefabLibrary* prefabLibrary,
                               const glimvale::Configurations* configurations,
                               DummyWorkMonitor* dummyWorkMonitor, IItemPools* itemPools) {
    _diContainer = &container;
    _prefabLibrary = prefabLibrary;
    _configurations = configurations;
    _itemPools = itemPools;
    _dummyWorkMonitor = dummyWorkMonitor;
}

// --- Life cycle ---------------------------------------------------------------------------

void Item::Awake() {
    WorkMonitorableBehaviour::Awake();
    _linkEffect = GetComponent<glimvale::LinkEffect>();
    _linkNeighbourEffect = GetComponent<glimvale::LinkNeighbourEffect>();
    _toolEffect = GetComponent<glimvale::ToolEffect>();
    _belowLinkEffect = GetComponent<glimvale::BelowLinkEffect>();
    _specialDamageAction = GetComponent<SpecialDamageAction>();
    _specialBreakAction = GetComponent<SpecialBreakAction>();
    _taskFlyAction = GetComponent<TaskFlyAction>();
    _isBottomCollectible = GetComponent<BottomCollectibleComponent>() != nullptr;
    _skeletonAnimationGroup = GetComponentInChildren<ISkeletonAnimationGroup>(true);
    _skeletonAnimationController = GetComponentInChildren<ISkeletonAnimationController>(true);
    ShowSkeletonOfHealth();

    if (canFallDown) {
        // A motion already on the object is used; otherwise one is added, so a woken item that can
        // fall has fallMotion set.
        FallMotion* motion = GetComponent<FallMotion>();
        fallMotion = motion ? motion : &gameObject().AddComponent<FallMotion>();
    }
    if (itemType != Constants::ItemType::None) {
        auto& group = gameObject().AddComponent<engine::SortingGroup>();
        group.SetEnabled(false);
        group.SetSortingLayerName(Constants::HighlightSortingGroupLayer);
        sortingGroup = &group;
        ReadTemplateDefaults();
    }
    // Made with the object, so that a pooled item's uses add nothing to the heap.
    BuildStateMachine();
}

void Item::ShowSkeletonOfHealth() {
    if (auto* skeletons = GetComponent<MultipleSkeletonAnimationManagerComponent>())
        skeletons->SetSkeletonAnimationController(health);
}

// Does nothing once a controller exists, so Awake and a later reset can both call it without
// losing the registered states.
void Item::BuildStateMachine() {
    auto& controller = _stateController.value;
    if (controller)
        return;
    controller = std::make_unique<ItemStateController>(*this);
    RegisterStates(*controller);
}

void Item::OnEnable() {
    WorkMonitorableBehaviour::OnEnable();
    PlayCreationAndIdleAnimations();
}

void Item::Start() {
    // For a pooled kind the playing done by OnEnable is enough; the other kinds play creation and
    // idle again here.
    if (KindIsPooled())
        return;
    PlayAnimation(AnimationType::Creation);
    PlayAnimation(AnimationType::idle, -1, AnimationPlay::Looping);
    if (auto* skeleton = SkeletonAnimationController()) {
        skeleton->PlayCreationAnimation(false, {});
        skeleton->PlayIdleAnimation(0.15f);
    }
}

void Item::OnDestroy() {
    WorkMonitorableBehaviour::OnDestroy();
    if (ItemStateController* controller = StateController())
        controller->Dispose();
}

void Item::PlayCreationAndIdleAnimations() {
    if (auto* skeleton = SkeletonAnimationController()) {
        skeleton->PlayCreationAnimation(false, {});
        skeleton->PlayIdleAnimation(0.15f);
    }
    PlayAnimation(AnimationType::Creation);
    PlayAnimation(AnimationType::idle, -1, AnimationPlay::Looping);
}

// Covers references held by the item's fields. The components cached in Awake are left out,
// because each object's Awake looks up its own.
void Item::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(fallAnimator);
    remap.Remap(genericAnimator);
    remap.Remap(spriteRenderer);
    remap.Remap(shadowSpriteRenderer);
    for (auto& group : damageParticleSystemGroupList)
        remap.Remap(group);
    remap.Remap(flyTrailParticles);
}

bool Item::HasWorkInProgress() const {
    if (WorkMonitorableBehaviour::HasWorkInProgress())
        return true;
    ItemState* current = CurrentState();
    return current && current->HasWorkInProgress();
}

// --- Template -------------------------------------------------------------------------------

const Item* Item::FindTemplate() const {
    // nullptr has three causes: no library, no prefab for the kind, or a prefab without an Item.
    if (!_prefabLibrary)
        return nullptr;
    const engine::GameObject* prefab = _prefabLibrary->GetPrefabFromItemType(itemType, 0);
    return prefab ? prefab->GetComponent<Item>() : nullptr;
}

// For callers that cannot go on without a template: a missing library throws logic_error, a kind
// with no template throws out_of_range.
const Item& Item::RequireTemplate() const {
    if (!_prefabLibrary)
        throw std::logic_error(engine::Format("Item '{0}' has no template library", name()));
    const Item* found = FindTemplate();
    if (!found)
        throw std::out_of_range(engine::Format("No item template for item type {0}", itemType));
    return *found;
}

void Item::ReadTemplateDefaults() {
    // A template library comes with the dependencies; an item woken without one keeps the
    // values it was made with until its first reset.
    if (!_prefabLibrary)
        return;
    const Item& prefab = RequireTemplate();
    if (const auto* sprite = prefab.spriteRenderer.Get()) {
        defaultSortingOrder = sprite->sortingOrder();
        defaultSortingLayerName = sprite->sortingLayerName();
    }
    maxHealth = prefab.health;
}

void Item::ResetAnimationState() {
    if (auto* group = SkeletonAnimationGroup())
        group->ClearStates();
    if (auto* skeleton = SkeletonAnimationController())
        skeleton->Initialize(true);
}

// Restores the look, health, transform and states of a used item from its template. The template
// is fetched first, so when it is missing the exception leaves the item untouched.
// ConfigureAttributes has to come after this call, as the health set here would overwrite its
// value.
void Item::ResetToDefaultState() {
    const Item& prefab = RequireTemplate();

    EnableSpriteRenderer(true);
    if (auto* sprite = spriteRenderer.Get())
        sprite->SetSortingOrder(SortingOrderDefaultValue);
    SetFellDiagonal(false);
    if (canFallDown && fallMotion)
        fallMotion->Reset();
    if (auto* shadow = shadowSpriteRenderer.Get())
        shadow->SetEnabled(true);

    health = maxHealth = prefab.health;
    EnableBreakEffects();
    ResetAnimationState();

    // GetRenderer gives nullptr for a disabled or empty sprite, so these settings are copied only
    // when both this item and the template have a sprite to show.
    if (engine::Renderer* renderer = GetRenderer()) {
        if (const engine::Renderer* prefabRenderer = prefab.GetRenderer()) {
            renderer->SetEnabled(prefabRenderer->enabled());
            renderer->SetSortingOrder(prefabRenderer->sortingOrder());
            renderer->SetSortingLayerID(prefabRenderer->sortingLayerID());
        }
    }
    engine::Transform& own = transform();
    const engine::Transform& prefabTransform = prefab.transform();
    own.SetLocalScale(prefabTransform.localScale());
    own.SetLocalPosition(prefabTransform.localPosition());
    own.SetLocalRotation(prefabTransform.localRotation());
    // The renderer may sit on a child object, which the item's own transform above does not cover.
    if (engine::Renderer* renderer = GetRenderer()) {
        if (const engine::Renderer* prefabRenderer = prefab.GetRenderer()) {
            renderer->transform().SetLocalScale(prefabRenderer->transform().localScale());
            renderer->transform().SetLocalPosition(prefabRenderer->transform().localPosition());
        }
    }
    // Uses spriteRenderer directly, so a sprite that GetRenderer passes over as empty or disabled
    // still gets the template's image.
    if (auto* sprite = spriteRenderer.Get(); sprite && prefab.spriteRenderer)
        sprite->SetSprite(prefab.spriteRenderer->sprite());

    _lastDamagingToolID = NoDamagingToolID;

    // Running coroutines are stopped before the machine restarts, so that none of them acts on the
    // fresh StateItemCreate state.
    StopAllMonitoredCoroutines();
    BuildStateMachine();
    ItemStateController& controller = *_stateController.value;
    controller.Restart();
    controller.Initialize(&controller.GetState<StateItemCreate>());
}

// A null list changes nothing, while an empty one still refreshes the visuals and the task type.
// With several health attributes the last one counts, and a negative value is raised to 0: -2
// gives health 0. maxHealth stays as it was.
void Item::ConfigureAttributes(const std::vector<ItemAttribute>* attributes) {
    if (!attributes)
        return;
    for (const ItemAttribute& attribute : *attributes)
        if (const auto* healthAttribute = std::get_if<HealthAttribute>(&attribute))
            health = std::max(0, healthAttribute->health);
    ShowSkeletonOfHealth();

    // Health 3 shows spriteList[2]; health 0 or a health beyond the list keeps the present sprite.
    if (auto* sprite = spriteRenderer.Get())
        if (const std::string* entry = EntryAt(spriteList, health - 1))
            sprite->SetSprite(*entry);
    if (auto* group = SkeletonAnimationGroup())
        group->CheckStart();
    if (auto* skeleton = SkeletonAnimationController())
        skeleton->SetInitialAnimationState(health);
    // An item without a task type of its own counts for its item type.
    if (taskType == Constants::ItemType::None)
        taskType = itemType;
    _lastDamagingToolID = NoDamagingToolID;
}

// --- Effects and state requests ---------------------------------------------------------------

void Item::LinkEffect() {
    if (ItemState* state = CurrentState())
        state->LinkEffect(LinkEffectComponent());
}

void Item::LinkNeighbourEffect(const std::vector<Constants::ItemColor>& linkColors) {
    if (ItemState* state = CurrentState())
        state->LinkNeighborEffect(LinkNeighbourEffectComponent(), linkColors);
}

void Item::BelowLinkEffect() {
    if (ItemState* state = CurrentState())
        state->BelowLinkEffect(BelowLinkEffectComponent());
}

void Item::ToolEffect(Tool* tool, std::vector<Item*>* nextItems) {
    ItemState* state = CurrentState();
    if (!state)
        return;
    // Stands in for a null nextItems, and whatever is added to it is dropped at the end of the
    // call. When the caller gives a list, the conditional yields that list itself, not a copy.
    std::vector<Item*> none;
    state->ToolEffect(ToolEffectComponent(), tool, nextItems ? *nextItems : none);
}

void Item::TakeDamage() {
    if (ItemState* state = CurrentState())
        state->TakeDamage();
}

void Item::Release() {
    ChangeState<StateItemFalling>();
}

void Item::InterruptAndDisableFall() {
    ChangeState<StateItemFallInterrupted>();
}

void Item::Break() {
    ChangeState<StateItemBreak>();
}

ItemState* Item::GetNextStateAfterHealthBecomesZero() {
    auto* controller = StateController();
    return controller ? &controller->GetState<StateItemBreak>() : nullptr;
}

bool Item::FallDisabled() const {
    // Falling needs a fall motion and a state machine that is falling already or may start to. The
    // second test keeps an item in mid-fall from reading as disabled if a change into its own
    // state is refused.
    return !(fallMotion &&
             (CanChangeStateTo<StateItemFalling>() || CurrentStateIs<StateItemFalling>()));
}

// --- Queries ------------------------------------------------------------------------------------


bool Item::CanTakeDamage() const {
    ItemState* state = CurrentState();
    return state && state->CanTakeDamage();
}


Constants::ItemType Item::TaskType() const {
    return taskType == Constants::ItemType::None ? itemType : taskType;
}

std::string Item::GetSprite() const {
    const auto* sprite = spriteRenderer.Get();
    return sprite ? sprite->sprite() : std::string();
}

std::string Item::GetTaskSprite() const {
    return taskSprite.empty() ? GetSprite() : taskSprite;
}

std::string Item::GetTutorialSprite() const {
    return tutorialSprite.empty() ? GetSprite() : tutorialSprite;
}

engine::Renderer* Item::GetRenderer() const {
    auto* sprite = spriteRenderer.Get();
    return sprite && sprite->enabled() && sprite->hasSprite() ? sprite : nullptr;
}

bool Item::CanHammer() const {
    return !Constants::HammerBannedItems.Contains(itemType);
}

glimvale::LinkEffect* Item::LinkEffectComponent() const {
    return _linkEffect.Get();
}
glimvale::LinkNeighbourEffect* Item::LinkNeighbourEffectComponent() const {
    return _linkNeighbourEffect.Get();
}
glimvale::ToolEffect* Item::ToolEffectComponent() const {
    return _toolEffect.Get();
}
glimvale::BelowLinkEffect* Item::BelowLinkEffectComponent() const {
    return _belowLinkEffect.Get();
}
SpecialDamageAction* Item::SpecialDamageActionComponent() const {
    return _specialDamageAction.Get();
}
SpecialBreakAction* Item::SpecialBreakActionComponent() const {
    return _specialBreakAction.Get();
}
TaskFlyAction* Item::TaskFlyActionComponent() const {
    return _taskFlyAction.Get();
}
ISkeletonAnimationController* Item::SkeletonAnimationController() const {
    return _skeletonAnimationController.Get();
}
ISkeletonAnimationGroup* Item::SkeletonAnimationGroup() const {
    return _skeletonAnimationGroup.Get();
}
void Item::SetSkeletonAnimationGroup(ISkeletonAnimationGroup* group) {
    _skeletonAnimationGroup = group;
}
void Item::SetSkeletonAnimationController(ISkeletonAnimationController* controller) {
    _skeletonAnimationController = controller;
}

void Item::BindToPools(const engine::Ref<IItemPools>& pools) {
    _madeByPools = pools;
}

IItemPools* Item::ItemPools() const {
    // The pools that made the item come first. Once they are gone the handle reads as none and the
    // injected pools answer.
    IItemPools* madeBy = _madeByPools.Get();
    return madeBy ? madeBy : _itemPools;
}

bool Item::KindIsPooled() const {
    // With no pools at all the kind counts as not pooled, so PlayAndDestroyDamageFx destroys its
    // effect object instead of returning it.
    const IItemPools* pools = ItemPools();
    return pools && pools->ItemIsPooled(itemType);
}

// --- Placement ----------------------------------------------------------------------------------

void Item::PlaceItem(int x, int y) {
    // Records the cell only; the object stays where it is until SnapPositionToGrid or
    // SetItemPosition moves it.
    xIndex = x;
    yIndex = y;
}

void Item::PlaceItem(engine::Vector2Int index) {
    PlaceItem(index.x, index.y);
}

void Item::SetItemPosition(int x, int y) {
    // One cell is one world unit, with z at 0: cell (3, 5) lies at (3, 5, 0).
    SetItemPosition(engine::Vector3(static_cast<float>(x), static_cast<float>(y), 0.0f));
}

void Item::SetItemPosition(engine::Vector2Int position) {
    SetItemPosition(position.x, position.y);
}

void Item::SetItemPosition(const engine::Vector3& position) {
    transform().SetPosition(position);
}

void Item::SnapPositionToGrid() {
    SetItemPosition(xIndex, yIndex);
}

// --- Presentation
// ---------------------------------------------------------------------------------

template <class F>
void Item::ForEachSpriteInChildren(F&& visit) const {
    for (engine::SpriteRenderer* sprite : GetComponentsInChildren<engine::SpriteRenderer>())
        visit(*sprite);
}

void Item::Tap() {
    EventManager::ItemTapped(this);
    if (auto* skeleton = SkeletonAnimationController())
        skeleton->PlayTapAnimation(health - 1);
    else
        PlayAnimation(AnimationType::Touch);
}

void Item::Highlight() {
    // The prefix is added to whatever layer the sprite is on, so call RevertHighlight before
    // highlighting again; two calls in a row would add it twice.
    ForEachSpriteInChildren([](engine::SpriteRenderer& sprite) {
        std::string layer(Constants::HighlightLayerPrefix);
        layer += sprite.sortingLayerName();
        sprite.SetSortingLayerName(layer);
    });
}

void Item::RevertHighlight() {
    ForEachSpriteInChildren([this](engine::SpriteRenderer& sprite) {
        sprite.SetSortingLayerName(defaultSortingLayerName);
    });
}

void Item::EnableSpriteRenderer(bool) {
    if (auto* sprite = spriteRenderer.Get())
        sprite->gameObject().SetActive(true);
}

void Item::DisableSpriteRenderer(bool) {
    if (auto* sprite = spriteRenderer.Get())
        sprite->gameObject().SetActive(false);
}

void Item::EnableBreakEffects() {
    // The cast is needed because the list holds groups by their interface; a group that is not a
    // Behaviour, or is gone, is skipped.
    for (auto& group : damageParticleSystemGroupList)
        if (auto* behaviour = dynamic_cast<engine::Behaviour*>(group.Get()))
            behaviour->SetEnabled(true);
}

void Item::DisableBreakEffects() {
    for (auto& group : damageParticleSystemGroupList)
        if (auto* behaviour = dynamic_cast<engine::Behaviour*>(group.Get()))
            behaviour->SetEnabled(false);
}

void Item::UpdateSprites() {
    auto* sprite = spriteRenderer.Get();
    if (!sprite)
        return;
    if (const std::string* entry = EntryAt(spriteList, health - 1))
        sprite->SetSprite(*entry);
}

void Item::PlayDamageFx() {
    // Indexed by health itself, where sprites use health - 1: at health 2 this plays entry 2,
    // while UpdateSprites picks entry 1. At health 0 it plays entry 0.
    if (auto* group = EntryAt(damageParticleSystemGroupList, health))
        if (IParticleSystemGroup* effect = group->Get())
            effect->Play(false);
}

void Item::PlayAndDestroyDamageFx() {
    auto* entry = EntryAt(damageParticleSystemGroupList, health);
    IParticleSystemGroup* effect = entry ? entry->Get() : nullptr;
    if (!effect)
        return;
    // A pooled item will need the effect again, so the effect comes back to the item's transform
    // after playing.
    if (KindIsPooled()) {
        effect->PlayAndReturnToParent(&transform());
        return;
    }
    auto* component = dynamic_cast<engine::Component*>(effect);
    if (!component)
        return;
    engine::GameObject& effectObject = component->gameObject();
    // Detached first, keeping its world position, so the effect goes on playing when the item
    // itself is destroyed. The delayed Destroy then removes it.
    effectObject.transform().SetParent(nullptr, true);
    effect->Play(false);
    engine::Destroy(effectObject, ParticleSystemDestroyTimeInSeconds);
}

// Plays an animation through the skeleton group, an animator or both, and returns its length in
// seconds. AnimationNotPlayed means that no length is known: animators and the looping modes give
// it too, though they may have started something.
float Item::PlayAnimation(AnimationType type, int index, AnimationPlay play, float timescale) {
    const AnimationEntry* entry = FindAnimation(type);
    if (!entry)
        return AnimationNotPlayed;
    // -1 stands for the current health. With index 2 the group is asked for the entry's prefix
    // followed by 2.
    if (index == -1)
        index = health;
    const std::string prefix(entry->lowerCaseName);

    ISkeletonAnimationGroup* group = SkeletonAnimationGroup();
    // These modes are for the group alone and ignore index and timescale. Without a group they
    // fall through to the animators below.
    if (group && play != AnimationPlay::Once) {
        switch (play) {
        case AnimationPlay::LoopInTheMiddle:
            group->LoopInTheMiddle(prefix + std::to_string(health), entry->track, 1, 1, 0, 0);
            break;
        case AnimationPlay::Looping:
            group->PlayLoopingAnimations(prefix, entry->track, 1, 1, 2, 5);
            break;
        case AnimationPlay::Consequent:
            group->PlayConsequentAnimations(prefix, entry->track, 1, 1, 0, 0);
            break;
        case AnimationPlay::Once:
            break;
        }
        return AnimationNotPlayed;
    }

    float length = AnimationNotPlayed;
    if (group)
        length = group->PlayAnimations(prefix + std::to_string(index), entry->track, false,
                                       timescale, 0);

    engine::Animator* animator = nullptr;
    // Place and Fall prefer the fall animator and use the generic one when it is absent.
    if ((type == AnimationType::Place || type == AnimationType::Fall) && fallAnimator)
        animator = fallAnimator.Get();
    else if (genericAnimator)
        animator = genericAnimator.Get();
    if (animator && !animator->GetBool(entry->parameter))
        animator->SetBool(entry->parameter, true);

    // Compared with a tolerance because the marker is a float. The length is for normal speed, so
    // 2 s at timescale 2 gives 1 s.
    if (std::abs(length - AnimationNotPlayed) > 0.0001f)
        return length / timescale;
    return AnimationNotPlayed;
}

engine::Routine Item::WaitDestroyAnimation() {
    if (waitBeforeDestroyInSeconds > 0)
        co_await engine::WaitForSeconds{waitBeforeDestroyInSeconds};
}

engine::Routine Item::InvokeSpecialBreakActionRoutine() {
    SpecialBreakAction* action = SpecialBreakActionComponent();
    if (!action)
        co_return;
    // Run as a monitored coroutine, so that StopAllMonitoredCoroutines in a reset also ends the
    // action.
    co_await StartMonitoredCoroutine(action->Invoke(*this));
}

}  // namespace glimvale
