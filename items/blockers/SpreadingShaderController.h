#pragma once

#include <memory>
#include <string_view>

#include "core/constants/Constants.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "platform/presentation/Fwd.h"
#include "platform/presentation/Material.h"
#include "platform/presentation/Texture2D.h"

namespace glimvale {

class MaskParticleController;
class ResinBlockerBubbleRandomizer;

// How a new resin grows over its tile. While growing, its sprite is drawn with the animated
// material, whose round mask ("_maskRadius", in the sprite's unit square) widens from the side
// the resin came from ("_centerCoordinates") by MaskRadiusStep each physics step. Past
// BubbleStartRadius its bubbles pop in; past EndMaskRadius it is whole: the default material
// again and the swallowed piece no longer shown. A resin the level starts with is whole after
// its first physics step. While it grows, the growth mask (a small picture of the reveal,
// black once the resin is whole) is what the growth effect's MaskParticleController reads, so
// the sparkles thicken as the resin covers its tile's middle and stop when it is whole.
// Nothing here allocates once the resin has woken.
class SpreadingShaderController final : public engine::MonoBehaviour {
public:
    static constexpr float StartMaskRadius = 0.2f;
    static constexpr float EndMaskRadius = 1.1f;
    static constexpr float MaskRadiusStep = 0.025f;
    static constexpr float BubbleStartRadius = 0.8f;
    static constexpr std::string_view CenterCoordinatesProperty =
        engine::Material::RevealCentreProperty;
    static constexpr std::string_view MaskRadiusProperty = engine::Material::RevealRadiusProperty;
    // Pixels on a side of the growth mask.
    static constexpr int GrowthMaskSize = 8;

    // --- Template values -------------------------------------------------------------------
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    std::shared_ptr<engine::Material> defaultSpriteMaterial;
    std::shared_ptr<engine::Material> animatedSpriteMaterial;
    engine::Ref<ResinBlockerBubbleRandomizer> bubblesParent;
    engine::Ref<engine::SpriteRenderer> consumingPieceSpriteObject;
    engine::Ref<engine::ParticleSystem> spawnParticleSystem;
    // Optional: the effect that sparkles while the resin grows.
    engine::Ref<MaskParticleController> growthParticles;

    void RemapReferences(const engine::ObjectRemap& remap) override;
    void Awake() override;
    // A new growth: bubbles hidden, the animated material on its own copy, the smallest mask.
    void OnEnable() override;
    void FixedUpdate() override;

    // The mask grows from the middle of the side the resin came from, or from the centre.
    void SetDirection(Constants::SpreadingDirection direction);
    // A resin made by spreading grows step by step instead of at once.
    void UnsetAtLevelStart() { _atLevelStart = false; }
    // The spawn effect plays at the next physics step.
    void SetPlaySpawnParticles() { _playSpawnParticles = true; }

    void EnableBubbles();
    void DisableBubbles();
    void ChangeToDefaultMaterial();
    void ChangeToAnimatedMaterial();
    void DisableConsumingPieceSprite();

    bool Growing() const { return _newSpawn; }
    float MaskRadius() const { return _tempMaskRadius; }
    const engine::Texture2D& GrowthMask() const { return *_growthMask; }

private:
    // One physics step of growth.
    void SpreadToCoverTile();
    void SetCenterFor(Constants::SpreadingDirection direction);
    // Red where the reveal has reached, with a soft edge; all black when `whole`.
    void PaintGrowthMask(bool whole);

    bool _newSpawn = false;
    bool _atLevelStart = true;
    bool _playSpawnParticles = false;
    float _tempMaskRadius = StartMaskRadius;
    std::shared_ptr<engine::Material> _shaderMaterial;  // drawn with while growing
    std::shared_ptr<engine::Texture2D> _growthMask;
    std::shared_ptr<engine::Material> _growthMaskMaterial;  // the growth effect's own
};

}  // namespace glimvale
