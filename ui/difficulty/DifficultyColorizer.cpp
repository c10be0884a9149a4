/*
 * Keeps interface objects in step with the difficulty in force. Start applies the aspect once,
 * then registers for the refresh signal and the level-start event, and both lead back to the
 * virtual UpdateAssets. The overrides ask DifficultyColorizeManager afresh on each call and write
 * the answer to their targets. OnDestroy takes both registrations back together.
 */
#include "ui/difficulty/DifficultyColorizer.h"

#include <stdexcept>

#include "core/events/EventManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Image.h"
#include "platform/skeleton/SkeletonComponent.h"
#include "platform/text/Text.h"
#include "presentation/text/TextEffects.h"
#include "ui/difficulty/DifficultyColorizeManager.h"

namespace glimvale {

void DifficultyColorizer::Start() {
    UpdateAssets();
    // The callback holds a bare this, so the token has to be kept until Unsubscribe removes it.
    // Coming after the first update, an exception there leaves nothing registered.
    _refresh = DifficultyColorizeManager::OnSpriteUpdateCalled().Subscribe([this] { UpdateAssets(); });
    EventManager::OnLevelStarted.Subscribe(this, &DifficultyColorizer::LevelStartedEventHandler);
}

void DifficultyColorizer::OnDestroy() { Unsubscribe(); }

void DifficultyColorizer::Unsubscribe() {
    // The token also tells whether Start got as far as registering: without it there is nothing to
    // remove, and a second call does nothing.
    if (!_refresh)
        return;
    DifficultyColorizeManager::OnSpriteUpdateCalled().Unsubscribe(*_refresh);
    EventManager::OnLevelStarted.Unsubscribe(this, &DifficultyColorizer::LevelStartedEventHandler);
    _refresh.reset();
}

void DifficultyColorizer::LevelStartedEventHandler(const LevelStartedEventArgs&) { UpdateAssets(); }

void ColorDifficultyColorizer::UpdateAssets() {
    if (engine::Text* text = textMesh.Get())
        text->SetColor(DifficultyColorizeManager::GetColor());
}

void ImageDifficultyColorizer::UpdateAssets() {
    if (engine::Image* target = image.Get())
        target->SetSprite(DifficultyColorizeManager::GetImage(uiImageType));
}

void TextMaterialDifficultyColorizer::UpdateAssets() {
    engine::Text* text = textMesh.Get();
    if (!text)
        return;
    // Without a set or a pack of the type the text keeps its present outline and shadow, whereas
    // an image in that case is given an empty sprite name.
    const auto material = DifficultyColorizeManager::GetMaterial(uiMaterialType);
    if (!material)
        return;
    material->ApplyTo(*text);
    if (CurveText* curve = curveTmp.Get(); curve && curve->isActiveAndEnabled()) {
        curve->SetCurveTexts();
        text->UpdateVertexData();
    }
}

void SkeletonSkinDifficultyColorizer::UpdateAssets() {
    const auto index = PickBySkin(DifficultyColorizeManager::LevelDifficulty(), normalSkinIndex, hardSkinIndex,
                                  superHardSkinIndex);
    if (!index)
        throw std::out_of_range("The difficulty has no skeleton skin");
    for (const auto& animation : skeletonAnimations) {
        skeleton::SkeletonComponent* component = animation.Get();
        if (!component || !component->skeletonData())
            continue;
        const auto skins = component->skeletonData()->skins();
        // With three skins the indexes 0 to 2 pass. The check is made per skeleton, so those
        // earlier in the list already wear the new skin when a later one throws.
        if (*index < 0 || static_cast<std::size_t>(*index) >= skins.size())
            throw std::out_of_range("The skeleton has no skin at the difficulty's index");
        const std::string& skin = skins[static_cast<std::size_t>(*index)];
        component->SetInitialSkinName(skin);
        component->skeleton().SetSkin(skin);
    }
}

void ToggleDifficultyColorizer::UpdateAssets() {
    if (engine::GameObject* object = target.Get())
        object->SetActive(PickBySkin(DifficultyColorizeManager::LevelDifficulty(), toggleOnNormal, toggleOnHard,
                                         toggleOnSuperHard).value_or(false));
}

void PositionDifficultyColorizer::UpdateAssets() {
    engine::Transform* moved = targetTransform.Get();
    if (!moved)
        return;
    // Recorded once, before the first move. Each update starts from it, so a y of 20 with a delta
    // of -30 gives -10 however often it runs, not -40 the second time.
    if (!_defaultPosition)
        _defaultPosition = moved->localPosition();
    const bool shifted = PickBySkin(DifficultyColorizeManager::LevelDifficulty(), toggleOnNormal, toggleOnHard,
                                         toggleOnSuperHard).value_or(false);
    moved->SetLocalPosition(shifted ? *_defaultPosition + deltaPosition : *_defaultPosition);
}

}  // namespace glimvale
