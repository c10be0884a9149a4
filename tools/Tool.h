#pragma once

#include "items/Item.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"

namespace glimvale {

class IParticleSystemGroup;
class Spinner;
class Tile;

// The item class of every tool a long link, a power-up, a booster, a gift, a spinner or a
// combo leaves on the board. Beside the item's behaviour a tool has an identity for damage
// bookkeeping (drawn anew on every enable and reset; tools that must count as one share it),
// the flags that say how it came to be, the bookkeeping of the spinner that made it, and the
// hint movement that suggests a combo with a neighbouring tool. Its states are those of
// tools/states/ToolStates.h beside the item states.
class Tool : public Item {
public:
    // The combo hint: three passes of two nudges towards the partner, a tenth of the way there
    // and back, with a pause between passes.
    static constexpr int ComboIndicatorMovementInnerLoopCount = 2;
    static constexpr int ComboIndicatorMovementOuterLoopCount = 3;
    static constexpr float ComboIndicatorMovementDistanceCoefficient = 0.1f;
    static constexpr float ComboIndicatorMovementDurationInSeconds = 0.2f;
    static constexpr float ComboIndicatorMovementTimeBetweenLoopsInSeconds = 0.25f;

    // Template values.
    engine::Ref<IParticleSystemGroup> creationParticles;
    engine::Ref<IParticleSystemGroup> idleParticleSystemGroup;
    engine::Ref<IParticleSystemGroup> actionParticleSystemGroup;

    // Made by the player's own link; only such tools feed the magic-ball meter.
    bool isCreatedByUser = false;
    // What isCreatedByUser is in the tool's next life. Its maker says so before the reset that
    // announces the tool (ItemCreated), so what hears the announcement reads this life's flag.
    void SetCreatedByUserForNextLife(bool createdByUser) { _nextLifeCreatedByUser = createdByUser; }
    bool isUsedInCombo = false;
    // The identity of the spinner (or a mega spinner's secondary identity) that made this
    // tool; 0 when no spinner made it.
    int creatorSpinnerId = 0;
    int spinnerCreationOrder = 0;
    int totalCreatedBySpinner = 0;
    engine::Ref<Tile> startingTileForSwipe;
    engine::Ref<Tile> targetTileForSwipe;  // none when a swipe ends off the board
    engine::Vector3 targetPositionForSwipe;
    bool SentEnergyToMagicBallBar = false;
    // Cleared on a tool the level flies onto the board itself.
    bool triggerItemFlyRoutine = true;

    void OnEnable() override;
    void Start() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;
    // The item's reset, a new identity, and the flags, spinner link and (stopped) combo hint
    // of a fresh tool; the spinner order values stay.
    void ResetToDefaultState() override;
    // A tool whose health reaches 0 (a hit from another tool) detonates.
    ItemState* GetNextStateAfterHealthBecomesZero() override;

    // Swipes the tool from `startTile` onto the neighbouring `targetTile` (StateToolSwiping):
    // it detonates there, meets the tool there, or comes back, by what the tile holds.
    void SwipeToTile(Tile& startTile, Tile& targetTile);
    // Swipes the tool from `startTile` towards `position` off the board: it comes back.
    void SwipeToPosition(Tile& startTile, const engine::Vector3& position);
    // The tool is about to detonate on `target`, the top item of the tile it was swiped onto,
    // before the target takes its hit; nothing here.
    virtual void SwipedOnto(Item& /*target*/) {}

    // The kind's blast; the base has none and ends at once.
    virtual engine::Routine DetonateRoutine();
    // Whether this tool on top of a tile counts as a playable move for the dead-board check.
    virtual bool PreventsShuffle() const { return true; }
    // Whether the detonation sound plays.
    virtual bool SoundCanBePlayed() const { return true; }

    // A blast or a rocket piece hitting in this tool's name holds the tool until it can hit
    // no more, so that its hits keep the tool's identity; the detonating tool waits for them.
    void HoldForAreaEffect() { ++_areaEffectsInFlight; }
    void ReleaseAreaEffect() {
        if (_areaEffectsInFlight > 0)
            --_areaEffectsInFlight;
    }
    bool HasAreaEffectsInFlight() const { return _areaEffectsInFlight > 0; }

    int GetToolID() const { return _toolID; }
    void SetToolID(int toolID) { _toolID = toolID; }
    // Draws a new identity from ToolIDMinimumValue up to, not including, ToolIDMaximumValue.
    int SetRandomToolID();

    // Made by the spinner: rests on its cell until that spinner completes.
    void WaitSpinnerDetonation(const Spinner& spinner);

    void PlayCreationFx();
    void PlayActionParticleSystemGroup();
    // The beam that shows this tool feeding the magic-ball meter.
    void SendEnergyToMagicBallBar();
    // Hides the tool's look as it enters a combo.
    virtual void DisableSpriteRendererForCombo();

    // Starts the combo hint towards `targetPosition` (a running one first ends at rest).
    void StartComboSuggestionMovementSequence(const engine::Vector3& targetPosition);
    bool ComboSuggestionMovementIsActive() const;
    // Ends the hint with the tool at rest where it started; nothing without one.
    void SetIndicatorOff();

protected:
    void RegisterStates(ItemStateController& controller) override;

private:
    void Swipe(Tile& startTile, Tile* targetTile, const engine::Vector3& position);

    int _toolID = 0;
    int _areaEffectsInFlight = 0;
    bool _nextLifeCreatedByUser = false;
    tween::Sequence _comboSuggestionMovementSequence;
};

}  // namespace glimvale
