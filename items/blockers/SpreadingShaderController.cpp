/*
 * Widens a round mask over a resin's sprite one physics step at a time, then puts the plain
 * material back. Awake builds the material and the mask texture, OnEnable starts a growth, and
 * FixedUpdate carries it on until the radius passes its end value. The radius and the reveal
 * centre are the shared state: both the sprite's material and the growth mask are drawn from them,
 * so the two show the same reveal. Direction and level-start flag have to be set before the first
 * physics step to hold for the whole growth.
 */
#include "items/blockers/SpreadingShaderController.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "items/blockers/ResinBlockerBubbleRandomizer.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/presentation/Material.h"
#include "platform/presentation/ParticleSystem.h"
#include "platform/presentation/SpriteRenderer.h"
#include "presentation/effects/MaskParticleController.h"

namespace glimvale {

using Constants::SpreadingDirection;

void SpreadingShaderController::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(spriteRenderer);
    remap.Remap(bubblesParent);
    remap.Remap(consumingPieceSpriteObject);
    remap.Remap(spawnParticleSystem);
    remap.Remap(growthParticles);
}

void SpreadingShaderController::Awake() {
    // Its own copy of the animated material, so resins grow each on their own, made once with
    // both of the mask's values, so no growth step adds to it.
    _shaderMaterial = animatedSpriteMaterial
                          ? std::make_shared<engine::Material>(*animatedSpriteMaterial)
                          : std::make_shared<engine::Material>();
    _shaderMaterial->SetFloat(MaskRadiusProperty, StartMaskRadius);
    // Needs the material made above, since the centre is kept in that material and not in a field.
    SetCenterFor(SpreadingDirection::FromCenter);
    _growthMask = std::make_shared<engine::Texture2D>(
        GrowthMaskSize, GrowthMaskSize,
        std::vector<engine::Color>(GrowthMaskSize * GrowthMaskSize, engine::Color(0, 0, 0, 1)));
    _growthMaskMaterial = std::make_shared<engine::Material>();
    _growthMaskMaterial->SetTexture(engine::Material::MainTextureProperty, _growthMask);
    if (MaskParticleController* growth = growthParticles.Get())
        growth->maskMaterial = _growthMaskMaterial;
}

void SpreadingShaderController::OnEnable() {
    DisableBubbles();
    ChangeToAnimatedMaterial();
    _newSpawn = true;
    _tempMaskRadius = StartMaskRadius;
}

void SpreadingShaderController::FixedUpdate() {
    if (_newSpawn)
        SpreadToCoverTile();
    if (_playSpawnParticles) {
        if (engine::ParticleSystem* particles = spawnParticleSystem.Get())
            particles->Play();
        // Cleared even when there is no particle system, so one request is used up by one step.
        _playSpawnParticles = false;
    }
}

// The radius is drawn first and widened afterwards, so the first step shows 0.2. Step 25 is the
// first to leave the radius above 0.8, and step 37 the first to leave it above 1.1.
void SpreadingShaderController::SpreadToCoverTile() {
    if (_shaderMaterial)
        _shaderMaterial->SetFloat(MaskRadiusProperty, _tempMaskRadius);
    PaintGrowthMask(false);
    _tempMaskRadius += MaskRadiusStep;
    if (_atLevelStart) {
        _atLevelStart = false;
        // One large addition ends the growth within this same step: 0.2 + 0.025 + 1.1 = 1.325,
        // which is past both thresholds below.
        _tempMaskRadius += EndMaskRadius;
    }
    // Each such step starts the pop-in again, so the bubbles settle once growth ends.
    if (_tempMaskRadius > BubbleStartRadius)
        EnableBubbles();
    if (_tempMaskRadius > EndMaskRadius) {
        _newSpawn = false;
        PaintGrowthMask(true);
        ChangeToDefaultMaterial();
        DisableConsumingPieceSprite();
    }
}

void SpreadingShaderController::SetDirection(SpreadingDirection direction) {
    SetCenterFor(direction);
}

// The y axis points up, so the top side is y = 1. An unknown direction is logged and, like
// FromCenter, keeps the middle.
void SpreadingShaderController::SetCenterFor(SpreadingDirection direction) {
    engine::Vector4 centre(0.5f, 0.5f);
    switch (direction) {
        case SpreadingDirection::FromLeftSide: centre = {0.0f, 0.5f}; break;
        case SpreadingDirection::FromTopSide: centre = {0.5f, 1.0f}; break;
        case SpreadingDirection::FromRightSide: centre = {1.0f, 0.5f}; break;
        case SpreadingDirection::FromBottomSide: centre = {0.5f, 0.0f}; break;
        case SpreadingDirection::FromCenter: break;
        default: engine::Debug::Log("Spreading direction not recognized"); break;
    }
    if (_shaderMaterial)
        _shaderMaterial->SetVector(CenterCoordinatesProperty, centre);
}

void SpreadingShaderController::PaintGrowthMask(bool whole) {
    const engine::Vector4 centre = _shaderMaterial
                                       ? _shaderMaterial->GetVector(CenterCoordinatesProperty)
                                       : engine::Vector4(0.5f, 0.5f);
    constexpr float Pixel = 1.0f / static_cast<float>(GrowthMaskSize);
    for (int y = 0; y < GrowthMaskSize; ++y)
        for (int x = 0; x < GrowthMaskSize; ++x) {
            float red = 0.0f;
            if (!whole) {
                const float u = (static_cast<float>(x) + 0.5f) * Pixel - centre.x;
                const float v = (static_cast<float>(y) + 0.5f) * Pixel - centre.y;
                // Distance from the pixel's centre to the reveal's edge, counted in pixels, with
                // half red exactly on the edge. From the left side at radius 0.2, pixel (1, 3)
                // lies about 0.198 from (0, 0.5) and gets about 0.52; pixel (0, 3) is clamped to 1
                // and pixel (2, 3) to 0.
                red = std::clamp((_tempMaskRadius - std::sqrt(u * u + v * v)) / Pixel + 0.5f, 0.0f,
                                 1.0f);
            }
            _growthMask->SetPixel(x, y, engine::Color(red, 0.0f, 0.0f, 1.0f));
        }
}

void SpreadingShaderController::EnableBubbles() {
    if (ResinBlockerBubbleRandomizer* bubbles = bubblesParent.Get()) {
        bubbles->gameObject().SetActive(true);
        bubbles->StartEaseOutElasticScale();
    }
}

void SpreadingShaderController::DisableBubbles() {
    if (ResinBlockerBubbleRandomizer* bubbles = bubblesParent.Get()) {
        bubbles->gameObject().SetActive(false);
        bubbles->ResetScale();
    }
}

void SpreadingShaderController::ChangeToDefaultMaterial() {
    if (engine::SpriteRenderer* renderer = spriteRenderer.Get())
        renderer->SetSharedMaterial(defaultSpriteMaterial);
}

void SpreadingShaderController::ChangeToAnimatedMaterial() {
    if (engine::SpriteRenderer* renderer = spriteRenderer.Get())
        renderer->SetSharedMaterial(_shaderMaterial);
}

// Only hides the object; the sprite itself stays set until the blocker's own reset empties it.
void SpreadingShaderController::DisableConsumingPieceSprite() {
    if (engine::SpriteRenderer* piece = consumingPieceSpriteObject.Get())
        piece->gameObject().SetActive(false);
}

}  // namespace glimvale
