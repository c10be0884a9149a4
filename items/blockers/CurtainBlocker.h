#pragma once

#include <vector>

#include "items/CurtainRegistry.h"
#include "items/blockers/ContainerBlocker.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/presentation/Fwd.h"

namespace engine {
class Text;
}

namespace glimvale {

class CurtainChainGenerator;
class Piece;
struct ItemDestroyedEventArgs;
struct PieceStartedFlyingToCurtainEventArgs;

// A coloured blocker over several tiles that pieces of its colour fill instead of hits: each
// broken piece of that colour flies to its counter and takes one off; the last rolls the
// curtain up and breaks it. Tools do nothing to it. Active from its start until its roll-up
// begins, in the shared list of its kind that the pieces choose from. Never pooled.
class CurtainBlocker final : public ContainerBlocker, public ICurtain {
public:
    static constexpr float RollUpMovementStepDurationInSeconds = 0.3f;
    static constexpr float TimeoutDurationForParticlesInSeconds = 3.0f;
    static constexpr int ChainAnimatorLayer = 0;
    static constexpr float ChainAnimatorStartTime = 0.0f;
    static constexpr const char* ChainShakeState = "Base Layer.shake";
    static constexpr const char* ChainTapState = "Base Layer.tap";
    static constexpr const char* ChainBreakState = "Base Layer.break";

    // --- Template values -------------------------------------------------------------------
    engine::Ref<engine::Text> countText;
    // The nine parts the curtain is drawn with, laid out for its size.
    engine::Ref<engine::SpriteRenderer> leftEdge;
    engine::Ref<engine::SpriteRenderer> rightEdge;
    engine::Ref<engine::SpriteRenderer> topEdge;
    engine::Ref<engine::SpriteRenderer> bottomEdge;
    engine::Ref<engine::SpriteRenderer> topLeftCorner;
    engine::Ref<engine::SpriteRenderer> bottomLeftCorner;
    engine::Ref<engine::SpriteRenderer> topRightCorner;
    engine::Ref<engine::SpriteRenderer> bottomRightCorner;
    engine::Ref<engine::SpriteRenderer> fill;
    engine::Ref<CurtainChainGenerator> curtainChainGenerator;
    engine::Ref<engine::Animator> curtainChainAnimator;
    // The break effects and the object that holds them: when the curtain has rolled up, it
    // leaves them behind to play out and go 3 s later.
    engine::Ref<engine::Transform> particleParentTransform;
    engine::Ref<engine::ParticleSystem> curtainBreakingParticle;  // one per column, on the top edge
    engine::Ref<engine::ParticleSystem> chainBreakingParticle;
    engine::Ref<engine::ParticleSystem> counterParticle;

    // --- State of this use -----------------------------------------------------------------
    // Where the pieces fly to, set when the curtain starts.
    engine::Vector3 counterPosition;
    // How many more pieces may start flying here.
    int capacity = 0;

    void RemapReferences(const engine::ObjectRemap& remap) override;
    // Follows the pieces that start flying here and their arrival.
    void Awake() override;
    // Joins the active curtains of its kind with room for as many pieces as its health, and
    // makes its break effects for each of its columns, so the break makes nothing.
    void Start() override;
    void OnDestroy() override;

    // Lays out the nine parts for width x height tiles.
    void SetSprites();
    // Shows the health on the counter.
    void UpdateSprites() override;
    void ToolEffect(Tool* tool, std::vector<Item*>* nextItems = nullptr) override;
    void Tap() override;
    void DecreaseCapacity() { --capacity; }

    // --- ICurtain ----------------------------------------------------------------------------
    int Capacity() const override { return capacity; }
    engine::Vector3 CounterPosition() const override { return counterPosition; }
    engine::Ref<CurtainBlocker> Blocker() const override;

    // True from the start until the roll-up begins.
    bool IsActive() const { return _active; }

    engine::Routine CurtainBreakRoutine();

protected:
    void SizeConfigured() override { SetSprites(); }

private:
    void PieceStartedFlyingToCurtainEventHandler(const PieceStartedFlyingToCurtainEventArgs& args);
    // Its hub handlers, listed once for subscribing and unsubscribing.
    static auto HubHandlers();
    void ItemDestroyedEventHandler(const ItemDestroyedEventArgs& args);
    void CountArrival();
    void PlayChainState(const char* state);
    void Leave();
    void PlayChainBreakEffects(float chainLength);
    void PlayCurtainBreakEffectsAndLeaveThem(float topEdgeY);

    std::vector<engine::Ref<Piece>> _piecesFlyingToThis;
    std::vector<engine::Ref<engine::ParticleSystem>> _columnBreakEffects;
    bool _subscribed = false;
    bool _active = false;
};

}  // namespace glimvale
