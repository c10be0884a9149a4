/*
 * Draws a multi-tile curtain from nine stretchable parts and counts down its health as pieces
 * reach it. Two hub events drive the count: a piece that starts flying here is remembered and uses
 * up capacity, and its later destruction counts as its arrival. Awake subscribes to both, while
 * Start fixes the counter position, sets the capacity and lists the curtain in CurtainRegistry.
 * The arrival that finds the health at 1 starts the break coroutine, which takes the curtain off
 * the list, plays the chain break, rolls the parts up and finally calls Break.
 */
#include "items/blockers/CurtainBlocker.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>

#include "core/events/EventManager.h"
#include "core/events/HubHandlers.h"
#include "items/Piece.h"
#include "items/blockers/CurtainChainGenerator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Animator.h"
#include "platform/presentation/ParticleSystem.h"
#include "platform/presentation/SpriteRenderer.h"
#include "platform/text/Text.h"
#include "platform/tween/Ease.h"

namespace glimvale {

// Awake and OnDestroy both pass this one list, so what is subscribed and what is unsubscribed
// cannot differ. The return type is deduced, so the definition has to stand above both uses.
auto CurtainBlocker::HubHandlers() {
    return std::tuple{
        Handle(EventManager::OnItemDestroyed, &CurtainBlocker::ItemDestroyedEventHandler),
        Handle(EventManager::OnPieceStartedFlyingToCurtain,
               &CurtainBlocker::PieceStartedFlyingToCurtainEventHandler)};
}

namespace {

// Visits the parts that are set; a template may leave some of them empty.
template <class F>
void ForEachPart(CurtainBlocker& curtain, F&& visit) {
    for (engine::SpriteRenderer* part :
         {curtain.leftEdge.Get(), curtain.rightEdge.Get(), curtain.topEdge.Get(),
          curtain.bottomEdge.Get(), curtain.topLeftCorner.Get(), curtain.bottomLeftCorner.Get(),
          curtain.topRightCorner.Get(), curtain.bottomRightCorner.Get(), curtain.fill.Get()})
        if (part)
            visit(*part);
}

void Place(engine::SpriteRenderer* part, float x, float y) {
    if (part)
        part->transform().SetLocalPosition(engine::Vector3(x, y, 0.0f));
}

}  // namespace

// Covers the references a template can carry. The flying pieces and the per-column effects are
// absent because they are filled in later, by the hub events and by Start.
void CurtainBlocker::RemapReferences(const engine::ObjectRemap& remap) {
    ContainerBlocker::RemapReferences(remap);
    remap.Remap(countText);
    remap.Remap(leftEdge);
    remap.Remap(rightEdge);
    remap.Remap(topEdge);
    remap.Remap(bottomEdge);
    remap.Remap(topLeftCorner);
    remap.Remap(bottomLeftCorner);
    remap.Remap(topRightCorner);
    remap.Remap(bottomRightCorner);
    remap.Remap(fill);
    remap.Remap(curtainChainGenerator);
    remap.Remap(curtainChainAnimator);
    remap.Remap(particleParentTransform);
    remap.Remap(curtainBreakingParticle);
    remap.Remap(chainBreakingParticle);
    remap.Remap(counterParticle);
}

void CurtainBlocker::Awake() {
    ContainerBlocker::Awake();
    // A repeated Awake must not subscribe twice, or one arrival would be counted twice.
    if (_subscribed)
        return;
    SubscribeAll(this, HubHandlers());
    _subscribed = true;
}

void CurtainBlocker::Start() {
    ContainerBlocker::Start();
    // The nine parts draw the curtain.
    if (auto* own = spriteRenderer.Get())
        own->SetSprite({});
    UpdateSprites();
    CurtainRegistry::Add(itemType, *this);
    _active = true;
    counterPosition = transform().position();
    // Pieces fly to the chain's counter, or to the chain's lower end when it has no counter;
    // without a chain they fly to the curtain's own position. The chain is configured first
    // because its length depends on the curtain's height.
    if (auto* chain = curtainChainGenerator.Get()) {
        chain->Configure(static_cast<float>(std::abs(height)));
        counterPosition = chain->counter ? chain->counter->position()
                                         : chain->transform().position() +
                                               engine::Vector3(0.0f, -chain->chainLength, 0.0f);
    }
    // From here on health counts the arrivals still needed and capacity the flights that may still
    // begin. With health 5 and two pieces in the air, capacity is 3 while health is still 5.
    capacity = health;

    _columnBreakEffects.clear();
    // The template's own effect serves the first column and copies under the same parent serve the
    // others: a width of -3 gives three columns, so two copies.
    if (engine::ParticleSystem* first = curtainBreakingParticle.Get()) {
        const int columns = std::max(1, std::abs(width));
        _columnBreakEffects.reserve(static_cast<std::size_t>(columns));
        _columnBreakEffects.emplace_back(first);
        for (int column = 1; column < columns; ++column)
            _columnBreakEffects.emplace_back(
                &engine::Instantiate(*first, first->transform().parent(), false));
    }
}

// Leave covers a curtain that goes away without having broken; after a break it finds the curtain
// inactive and does nothing.
void CurtainBlocker::OnDestroy() {
    Leave();
    if (_subscribed) {
        _subscribed = false;
        UnsubscribeAll(this, HubHandlers());
    }
    ContainerBlocker::OnDestroy();
}

void CurtainBlocker::Leave() {
    if (!_active)
        return;
    _active = false;
    CurtainRegistry::Remove(itemType, *this);
}

// The interface method is const but hands out a mutable reference, hence the cast.
engine::Ref<CurtainBlocker> CurtainBlocker::Blocker() const {
    return engine::Ref<CurtainBlocker>(const_cast<CurtainBlocker*>(this));
}

// --- Look ----------------------------------------------------------------------------------------

void CurtainBlocker::SetSprites() {
    // Sizes may be negative to show direction, so the layout uses their absolute values. The
    // corners sit on the centres of the corner tiles and the edges span the gaps between them. For
    // 4 x 3 tiles the corners are at x ±1.5 and y ±1, the side edges are 2 high, and the fill is 3
    // x 2.
    const float w = static_cast<float>(std::abs(width));
    const float h = static_cast<float>(std::abs(height));
    const float a = (w - 1.0f) / 2.0f;
    const float b = (h - 1.0f) / 2.0f;
    for (engine::SpriteRenderer* side : {leftEdge.Get(), rightEdge.Get()})
        if (side)
            side->SetSize(engine::Vector2(side->size().x, h - 1.0f));
    for (engine::SpriteRenderer* side : {topEdge.Get(), bottomEdge.Get()})
        if (side)
            side->SetSize(engine::Vector2(w - 1.0f, side->size().y));
    Place(leftEdge.Get(), -a, 0.0f);
    Place(rightEdge.Get(), a, 0.0f);
    Place(topEdge.Get(), 0.0f, b);
    Place(bottomEdge.Get(), 0.0f, -b);
    Place(topLeftCorner.Get(), -a, b);
    Place(topRightCorner.Get(), a, b);
    Place(bottomLeftCorner.Get(), -a, -b);
    Place(bottomRightCorner.Get(), a, -b);
    if (auto* part = fill.Get()) {
        part->SetSize(engine::Vector2(w - 1.0f, h - 1.0f));
        Place(part, 0.0f, 0.0f);
    }
}

void CurtainBlocker::UpdateSprites() {
    if (auto* counter = countText.Get())
        counter->SetText(std::to_string(health));
}

void CurtainBlocker::PlayChainState(const char* state) {
    if (auto* animator = curtainChainAnimator.Get())
        animator->Play(state, ChainAnimatorLayer, ChainAnimatorStartTime);
}

// --- Hits and filling ------------------------------------------------------------------------------

void CurtainBlocker::ToolEffect(Tool* /*tool*/, std::vector<Item*>* /*nextItems*/) {}

// Replaces the container's tap without calling it, so nested items are not tapped along with the
// curtain.
void CurtainBlocker::Tap() {
    EventManager::ItemTapped(this);
    PlayChainState(ChainTapState);
}

void CurtainBlocker::PieceStartedFlyingToCurtainEventHandler(
    const PieceStartedFlyingToCurtainEventArgs& args) {
    // The event goes out for every curtain, so flights to other ones are ignored here.
    if (args.CurtainBlocker.Get() != this || !args.Piece)
        return;
    _piecesFlyingToThis.push_back(args.Piece);
    --capacity;
}

void CurtainBlocker::ItemDestroyedEventHandler(const ItemDestroyedEventArgs& args) {
    // Any destroyed item is reported here, and only one remembered as flying to this curtain
    // counts. Testing the reference first keeps an emptied entry from matching an event without an
    // item.
    const auto arrived = std::find_if(
        _piecesFlyingToThis.begin(), _piecesFlyingToThis.end(),
        [&](const engine::Ref<Piece>& piece) { return piece && piece.Get() == args.item.Get(); });
    if (arrived == _piecesFlyingToThis.end())
        return;
    // The entry goes before the arrival is counted, so one flight counts once.
    _piecesFlyingToThis.erase(arrived);
    CountArrival();
}

// With health 3, the first two arrivals do damage and shake the chain, and the third starts the
// break.
void CurtainBlocker::CountArrival() {
    if (health > 1) {
        TakeDamage();
        PlayChainState(ChainShakeState);
        return;
    }
    // The last piece snaps the chain: no damage is reported for it.
    health = 0;
    UpdateSprites();
    StartMonitoredCoroutine(CurtainBreakRoutine());
}

engine::Routine CurtainBlocker::CurtainBreakRoutine() {
    // Leaving comes first, so pieces cannot choose this curtain while it is breaking.
    Leave();
    EventManager::CurtainStartedBreaking(this);
    PlayChainState(ChainBreakState);
    // The animator gets a frame to enter the break state before its progress is read. Without an
    // animator the roll-up follows after this one frame.
    co_await engine::NextFrame{};
    if (auto* animator = curtainChainAnimator.Get())
        while (curtainChainAnimator &&
               animator->GetCurrentAnimatorStateInfo(ChainAnimatorLayer).normalizedTime < 1.0f)
            co_await engine::NextFrame{};

    PlayChainBreakEffects(curtainChainGenerator ? curtainChainGenerator->chainLength : 0.0f);

    // Roll up: the sides and the fill shrink to nothing at the top edge, the bottom edge rises
    // to it.
    const float top = (static_cast<float>(std::abs(height)) - 1.0f) / 2.0f;
    // Holds each part's starting pose. Every frame is worked out from it rather than from the
    // frame before, so rounding errors do not add up.
    struct Rolled {
        engine::SpriteRenderer* part;
        float fromY;
        float fromHeight;
        bool shrinks;
    };
    std::vector<Rolled> rolled;
    for (auto* part : {leftEdge.Get(), rightEdge.Get(), fill.Get()})
        if (part)
            rolled.push_back({part, part->transform().localPosition().y, part->size().y, true});
    for (auto* part : {bottomEdge.Get(), bottomLeftCorner.Get(), bottomRightCorner.Get()})
        if (part)
            rolled.push_back({part, part->transform().localPosition().y, 0.0f, false});
    EventManager::RollUpCurtain();
    // At height 3 the top is y 1. Halfway, a side edge that began at y 0 with height 2 is at y 0.5
    // with height 1, so its upper end stays at 1 while its lower end meets the bottom edge at y 0.
    for (float elapsed = 0.0f;;) {
        const float t = tween::Evaluate(tween::Ease::InSine,
                                        elapsed / RollUpMovementStepDurationInSeconds);
        for (const Rolled& part : rolled) {
            engine::Vector3 local = part.part->transform().localPosition();
            local.y = part.fromY + (top - part.fromY) * t;
            part.part->transform().SetLocalPosition(local);
            if (part.shrinks)
                part.part->SetSize(engine::Vector2(part.part->size().x, part.fromHeight * (1.0f - t)));
        }
        // Tested after the parts are moved, so the pose for the full duration is applied before
        // the loop ends.
        if (elapsed >= RollUpMovementStepDurationInSeconds)
            break;
        co_await engine::NextFrame{};
        elapsed += engine::Time::deltaTime();
    }

    ForEachPart(*this, [](engine::SpriteRenderer& part) { part.gameObject().SetActive(false); });
    PlayCurtainBreakEffectsAndLeaveThem(top);
    EventManager::CurtainFinishedBreaking(this);
    Break();
}

void CurtainBlocker::PlayChainBreakEffects(float chainLength) {
    CurtainChainGenerator* chain = curtainChainGenerator.Get();
    // Without a chain neither the counter effect nor the link effect plays, even if they are set.
    if (!chain)
        return;
    const engine::Vector3 chainTop = chain->transform().position();
    if (engine::ParticleSystem* counter = counterParticle.Get()) {
        counter->transform().SetPosition(chainTop - engine::Vector3(0.0f, chainLength, 0.0f));
        counter->transform().SetRotation(engine::Quaternion::identity());
        counter->Play();
    }
    if (engine::ParticleSystem* links = chainBreakingParticle.Get()) {
        links->transform().SetPosition(chainTop);
        links->transform().SetRotation(engine::Quaternion::identity());
        // A longer chain breaks into more links.
        const int whole = static_cast<int>(chainLength);
        // The length is cut to a whole number first: 3.5 counts as 3 and multiplies the particle
        // limit by nine.
        links->main().maxParticles *= whole * whole;
        links->Play();
    }
    chain->gameObject().SetActive(false);
}

void CurtainBlocker::PlayCurtainBreakEffectsAndLeaveThem(float topEdgeY) {
    // Centres the row of effects on the curtain: three columns start at -1 and stand at -1, 0 and
    // 1.
    const float firstColumn = -(static_cast<float>(_columnBreakEffects.size()) - 1.0f) / 2.0f;
    for (std::size_t column = 0; column < _columnBreakEffects.size(); ++column) {
        engine::ParticleSystem* effect = _columnBreakEffects[column].Get();
        if (!effect)
            continue;
        effect->transform().SetPosition(
            transform().position() +
            engine::Vector3(firstColumn + static_cast<float>(column), topEdgeY, 0.0f));
        effect->transform().SetRotation(engine::Quaternion::identity());
        effect->Play();
    }
    if (engine::Transform* effects = particleParentTransform.Get()) {
        // The effects are detached before the caller reaches Break, so they no longer depend on
        // the curtain and are destroyed by their own timeout.
        effects->SetParent(nullptr, true);
        engine::Destroy(effects->gameObject(), TimeoutDurationForParticlesInSeconds);
    }
}

}  // namespace glimvale
