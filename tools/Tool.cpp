/*
 * Drives a tool's life on top of the item base: a reset clears what the last life left behind, and
 * later calls send the tool into its swiping, waiting or detonating state. Calls that start a
 * state write the fields describing it first and change state last, so the details are in place on
 * entry. Enabling and resetting both draw a fresh identity, so an identity shared between tools
 * has to be set after them. Starting, stopping and resetting the combo hint all go through
 * SetIndicatorOff, which keeps at most one sequence alive.
 */
#include "tools/Tool.h"

#include "board/Tile.h"
#include "presentation/ItemServices.h"
#include "items/states/ItemStateController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/tween/TransformTweens.h"
#include "tools/MagicBallBarBeam.h"
#include "tools/Spinner.h"
#include "tools/states/SpinnerStates.h"
#include "tools/states/ToolStates.h"

#include <utility>

namespace glimvale {

void Tool::OnEnable() {
    Item::OnEnable();
    SetRandomToolID();
}

void Tool::Start() {
    Item::Start();
    if (isCreatedByUser)
        PlayCreationFx();
}

void Tool::RemapReferences(const engine::ObjectRemap& remap) {
    Item::RemapReferences(remap);
    // The base call covers only the item's own references; each particle group the tool adds needs
    // its line here.
    remap.Remap(creationParticles);
    remap.Remap(idleParticleSystemGroup);
    remap.Remap(actionParticleSystemGroup);
}

void Tool::ResetToDefaultState() {
    // This life's flags are in place before the item's reset announces the tool, so what
    // hears ItemCreated never reads the last life's.
    isCreatedByUser = std::exchange(_nextLifeCreatedByUser, false);
    isUsedInCombo = false;
    SentEnergyToMagicBallBar = false;
    creatorSpinnerId = 0;
    Item::ResetToDefaultState();
    SetRandomToolID();
    // A count left from the last life would keep HasAreaEffectsInFlight true with nothing left to
    // release it.
    _areaEffectsInFlight = 0;
    SetIndicatorOff();
    for (auto* group : {idleParticleSystemGroup.Get(), actionParticleSystemGroup.Get()}) {
        if (!group)
            continue;
        group->Clear();
        group->SetActive(true);
    }
}

void Tool::RegisterStates(ItemStateController& controller) {
    Item::RegisterStates(controller);
    RegisterToolStates(controller);
}

ItemState* Tool::GetNextStateAfterHealthBecomesZero() {
    ItemStateController* controller = StateController();
    return controller ? &controller->GetState<StateToolDetonating>() : nullptr;
}

void Tool::SwipeToTile(Tile& startTile, Tile& targetTile) {
    Swipe(startTile, &targetTile, targetTile.transform().position());
}

void Tool::SwipeToPosition(Tile& startTile, const engine::Vector3& position) {
    Swipe(startTile, nullptr, position);
}

void Tool::Swipe(Tile& startTile, Tile* targetTile, const engine::Vector3& position) {
    // All three are written on every swipe. A swipe off the board empties the target tile, so none
    // from an earlier swipe stays beside the new position.
    startingTileForSwipe = &startTile;
    targetTileForSwipe = targetTile;
    targetPositionForSwipe = position;
    ChangeState<StateToolSwiping>();
}

engine::Routine Tool::DetonateRoutine() {
    co_return;
}

int Tool::SetRandomToolID() {
    _toolID = engine::Random::Range(ToolIDMinimumValue, ToolIDMaximumValue);
    return _toolID;
}

void Tool::WaitSpinnerDetonation(const Spinner& spinner) {
    // Only the number is kept, so the link does not depend on the spinner staying alive.
    creatorSpinnerId = spinner.GetToolID();
    ChangeState<StateToolWaitingSpinnerDetonation>();
}

void Tool::PlayCreationFx() {
    if (auto* group = creationParticles.Get())
        group->Play(false);
}

void Tool::DisableSpriteRendererForCombo() {
    DisableSpriteRenderer(true);
}

void Tool::StartComboSuggestionMovementSequence(const engine::Vector3& targetPosition) {
    // A running hint is finished before the position is read; otherwise a tool caught mid-nudge
    // would take its displaced spot for its rest. From (3, 4) with the partner at (4, 4), the
    // nudge point is (3.1, 4).
    SetIndicatorOff();
    engine::Transform& self = transform();
    const engine::Vector3 position = self.position();
    const engine::Vector3 nudge =
        position + (targetPosition - position) * ComboIndicatorMovementDistanceCoefficient;
    tween::Sequence sequence = tween::Sequence::Create();
    for (int pass = 0; pass < ComboIndicatorMovementOuterLoopCount; ++pass) {
        if (pass > 0)
            sequence.AppendInterval(ComboIndicatorMovementTimeBetweenLoopsInSeconds);
        // Each nudge goes out and comes back.
        for (int nudgeIndex = 0; nudgeIndex < ComboIndicatorMovementInnerLoopCount; ++nudgeIndex)
            sequence.Append(tween::Move(self, nudge, ComboIndicatorMovementDurationInSeconds)
                                .SetLoops(2, tween::LoopType::Yoyo));
    }
    _comboSuggestionMovementSequence = sequence;
}

bool Tool::ComboSuggestionMovementIsActive() const {
    return _comboSuggestionMovementSequence.IsActive();
}

void Tool::SetIndicatorOff() {
    // Killing with true completes the movement instead of freezing it, and a nudge's second loop
    // ends where its first began.
    if (_comboSuggestionMovementSequence.IsActive())
        _comboSuggestionMovementSequence.Kill(true);
    _comboSuggestionMovementSequence = tween::Sequence();
}

void Tool::SendEnergyToMagicBallBar() {
    MagicBallBarBeam::Send(*this, transform().position());
}

void Tool::PlayActionParticleSystemGroup() {
    if (auto* group = actionParticleSystemGroup.Get())
        group->Play(false);
}

}  // namespace glimvale
