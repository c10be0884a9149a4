/*
 * Fills reward pictures and lays them out in the information pop-up. Configure stores a reward's
 * values and writes them to its image and texts, and CopyOtherRewardImage reads another reward's
 * stored values and feeds them through Configure again. Both classes cache their own components in
 * Awake, so Awake has to run before Configure or Update can reach them. Sizes are read and written
 * through SizeOf and Resize, which cover elements with a rectangle, a picture or both. References
 * that resolve to nothing are mostly skipped, so a template may leave parts out.
 */
#include "ui/rewards/RewardImages.h"

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Image.h"
#include "platform/text/Text.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace glimvale {

using engine::Vector2;

namespace {

void ShowText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (engine::Text* shown = text.Get())
        shown->SetText(value);
}

// Switches the text's whole game object, not just its string.
void SetShown(const engine::Ref<engine::Text>& text, bool shown) {
    if (engine::Text* object = text.Get())
        object->gameObject().SetActive(shown);
}

// An element's size: its rectangle's when it has one, else its picture's.
Vector2 SizeOf(const engine::GameObject& object) {
    if (const auto* rect = object.GetComponent<engine::RectTransform>())
        return rect->sizeDelta();
    if (const auto* image = object.GetComponent<engine::Image>())
        return image->size();
    // With neither component the size is zero, and scaling it leaves it zero.
    return {};
}

// Writes to both components where SizeOf reads just the first it finds, so a rectangle and its
// picture keep the same size.
void Resize(engine::GameObject& object, Vector2 size) {
    if (auto* rect = object.GetComponent<engine::RectTransform>())
        rect->SetSizeDelta(size);
    if (auto* image = object.GetComponent<engine::Image>())
        image->SetSize(size);
}

}  // namespace

// --- RewardImage ---------------------------------------------------------------------------------

void RewardImage::Awake() {
    // These three are looked up on the object itself, which is why RemapReferences leaves them
    // out.
    _image = GetComponent<engine::Image>();
    _canvasGroup = GetComponent<engine::CanvasGroup>();
    _rect = GetComponent<engine::RectTransform>();
    // Both shadows start hidden, and Configure shows the one in use. Configure therefore has to
    // come after Awake, which would hide that shadow again.
    SetShown(heartAndGoldAmountOrDurationShadowText, false);
    SetShown(otherAmountOrDurationShadowText, false);
}

void RewardImage::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(heartAndGoldAmountOrDurationText);
    remap.Remap(heartAndGoldAmountOrDurationShadowText);
    remap.Remap(otherAmountOrDurationText);
    remap.Remap(otherAmountOrDurationShadowText);
}

Vector2 RewardImage::Size() const { return SizeOf(gameObject()); }

void RewardImage::SetSize(Vector2 size) { Resize(gameObject(), size); }

// Can be called again to change the reward: the sprite, amount, size and strong sprite are all
// replaced, and leaving out strongSprite clears the earlier one.
void RewardImage::Configure(std::string_view sprite, int amountOrDuration, Vector2 size, bool isHeartOrGold,
                            std::string_view strongSprite) {
    _strongSprite.assign(strongSprite);
    if (engine::Image* picture = _image.Get())
        picture->SetSprite(sprite);
    _amountOrDuration = amountOrDuration;
    _isTextCentered = isHeartOrGold;
    SetSize(size);
    // The number is blank for 0 or less, while _amountOrDuration keeps the value as given for
    // later copies.
    const std::string amount = amountOrDuration > 0 ? std::to_string(amountOrDuration) : std::string();
    const engine::Ref<engine::Text>& text = isHeartOrGold ? heartAndGoldAmountOrDurationText : otherAmountOrDurationText;
    const engine::Ref<engine::Text>& shadow =
        isHeartOrGold ? heartAndGoldAmountOrDurationShadowText : otherAmountOrDurationShadowText;
    // The text and its shadow get the same string, so the two line up.
    ShowText(text, amount);
    ShowText(shadow, amount);
    SetShown(shadow, true);
}

void RewardImage::CopyOtherRewardImage(const RewardImage& other, float sizeScaler) {
    const engine::Image* picture = other.image();
    // Held as a string of its own, since Configure takes a view that must stay valid during the
    // call. Without a strong sprite or a picture the name is empty.
    const std::string sprite =
        other.IsStrongSpriteNeeded() ? other.StrongSprite() : (picture ? picture->sprite() : std::string());
    // The last argument is left at its default, so a copy of a copy keeps the bolder picture as
    // its ordinary one. A size of (100, 80) with a scaler of 1.5 becomes (150, 120).
    Configure(sprite, other.AmountOrDuration(), other.Size() * sizeScaler, other.IsTextCentered());
}

// --- RewardInfoPopUpController -------------------------------------------------------------------

void RewardInfoPopUpController::Awake() { _rect = GetComponent<engine::RectTransform>(); }

// _rect is absent here because Awake finds it on the pop-up's own object.
void RewardInfoPopUpController::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(parentRectTransform);
    remap.Remap(alreadyCollectedWarning);
    remap.Remap(collectMoreToUnlockWarning);
    for (auto* marker : {&leftBottomMarker, &leftTopMarker, &centerBottomMarker, &centerTopMarker, &rightBottomMarker,
                         &rightTopMarker})
        remap.Remap(*marker);
    remap.Remap(plusIcon);
}

// Adds to the content area without clearing it, so a second call puts its pictures after those
// already there. Child order is display order: three pictures give picture, plus, picture, plus,
// picture.
void RewardInfoPopUpController::CreateImages(std::span<const engine::Ref<engine::Transform>> rewardImages) {
    engine::RectTransform* content = parentRectTransform.Get();
    if (!content)
        return;
    engine::Transform& parent = content->transform();
    for (std::size_t i = 0; i < rewardImages.size(); ++i) {
        engine::Transform* picture = rewardImages[i].Get();
        // A missing picture is skipped together with the plus that would follow it.
        if (!picture)
            continue;
        picture->SetParent(&parent, false);
        Resize(picture->gameObject(), SizeOf(picture->gameObject()) * rewardImagesMinScale);
        picture->SetLocalScale(picture->localScale() * rewardImagesMinScale);
        if (i + 1 < rewardImages.size())
            if (const engine::GameObject* plus = plusIcon.Get())
                engine::Instantiate(*plus, &parent, false).SetActive(true);
    }
}

// Hides the six markers before showing one, so a marker from an earlier call does not stay
// visible.
void RewardInfoPopUpController::SetMarkerOrientation(MarkerSide side, MarkerColumn column) {
    for (const auto* marker : {&leftBottomMarker, &leftTopMarker, &centerBottomMarker, &centerTopMarker,
                               &rightBottomMarker, &rightTopMarker})
        if (engine::GameObject* object = marker->Get())
            object->SetActive(false);
    // A pointer under the pop-up points down at what lies below it, so the pop-up stands higher.
    const bool bottom = side == MarkerSide::Bottom;
    engine::Vector3 position = transform().localPosition();
    // The shift is relative to the current position. From y = 0 with an offset of 40, Bottom leads
    // to 40 and a following Top back to 0.
    position.y += bottom ? markerPositionOffsetY : -markerPositionOffsetY;
    transform().SetLocalPosition(position);
    const engine::Ref<engine::GameObject>* shown = nullptr;
    // The switch handles each MarkerColumn value, so shown is set before it is dereferenced below.
    // A new column needs a case here.
    switch (column) {
        case MarkerColumn::Left: shown = bottom ? &leftBottomMarker : &leftTopMarker; break;
        case MarkerColumn::Center: shown = bottom ? &centerBottomMarker : &centerTopMarker; break;
        case MarkerColumn::Right: shown = bottom ? &rightBottomMarker : &rightTopMarker; break;
    }
    if (engine::GameObject* object = shown->Get())
        object->SetActive(true);
}

// Checked repeatedly because the content's size can change after the pop-up opens. One axis below
// minSize is enough: content of (200, 150) with offsets of 60 gives (260, 210). Once both axes
// reach minSize, the pop-up's size is left alone.
void RewardInfoPopUpController::Update() {
    const engine::RectTransform* content = parentRectTransform.Get();
    engine::RectTransform* self = _rect.Get();
    if (!content || !self)
        return;
    const Vector2 size = content->sizeDelta();
    if (size.x < minSize.x || size.y < minSize.y)
        self->SetSizeDelta({size.x + sizeOffsetXFromParent, size.y + sizeOffsetYFromParent});
}

void RewardInfoPopUpController::SetIsCollectedWarningActiveness(bool isCollected) {
    if (engine::GameObject* warning = alreadyCollectedWarning.Get())
        warning->SetActive(isCollected);
}

void RewardInfoPopUpController::SetCollectMoreWarningActiveness(bool doesNeedMore) {
    if (engine::GameObject* warning = collectMoreToUnlockWarning.Get())
        warning->SetActive(doesNeedMore);
}

// Hides the pop-up without destroying it, so its pictures and its shifted position remain.
void RewardInfoPopUpController::ClosePopUp() { gameObject().SetActive(false); }

}  // namespace glimvale
