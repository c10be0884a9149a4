#include "tools/Tool.h"

#include "items/ItemServices.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"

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
    remap.Remap(creationParticles);
    remap.Remap(idleParticleSystemGroup);
    remap.Remap(actionParticleSystemGroup);
}

void Tool::ResetToDefaultState() {
    Item::ResetToDefaultState();
    SetRandomToolID();
    creatorSpinnerId = 0;
    isCreatedByUser = false;
    isUsedInCombo = false;
    SentEnergyToMagicBallBar = false;
    for (auto* group : {idleParticleSystemGroup.Get(), actionParticleSystemGroup.Get()}) {
        if (!group)
            continue;
        group->Clear();
        group->SetActive(true);
    }
}

engine::Routine Tool::DetonateRoutine() {
    co_return;
}

int Tool::SetRandomToolID() {
    _toolID = engine::Random::Range(ToolIDMinimumValue, ToolIDMaximumValue);
    return _toolID;
}

void Tool::PlayCreationFx() {
    if (auto* group = creationParticles.Get())
        group->Play(false);
}

void Tool::PlayActionParticleSystemGroup() {
    if (auto* group = actionParticleSystemGroup.Get())
        group->Play(false);
}

}  // namespace glimvale
