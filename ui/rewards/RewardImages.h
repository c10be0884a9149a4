#pragma once

// What a reward contains, shown: the reward picture with its amount (RewardImage) and the
// information pop-up that lists a chest's contents (RewardInfoPopUpController).

#include <span>
#include <string>
#include <string_view>

#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace glimvale {

// A reward's picture and its amount or duration. Gold and hearts write the amount in the
// centred text, every other reward in the other one; the text in use shows its shadow. An
// amount of 0 or less writes no number. The picture takes the given size: the sprites are
// drawn from a table, so there is no pixel size to start from.
class RewardImage final : public engine::MonoBehaviour {
public:
    // Template values.
    engine::Ref<engine::Text> heartAndGoldAmountOrDurationText;
    engine::Ref<engine::Text> heartAndGoldAmountOrDurationShadowText;
    engine::Ref<engine::Text> otherAmountOrDurationText;
    engine::Ref<engine::Text> otherAmountOrDurationShadowText;
    float animationMaxScale = 1.2f;
    float animationMaxYPosition = 60.0f;
    bool isChest = false;
    bool isHammerOrBrush = false;

    void Awake() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

    // An empty `strongSprite` means none: the reward flies off with its own picture.
    void Configure(std::string_view sprite, int amountOrDuration, engine::Vector2 size, bool isHeartOrGold,
                   std::string_view strongSprite = {});
    // This picture as `other` shows, its size scaled by `sizeScaler`: the bolder picture when
    // the other has one, and none of its own.
    void CopyOtherRewardImage(const RewardImage& other, float sizeScaler);

    engine::CanvasGroup* CanvasGroup() const { return _canvasGroup.Get(); }
    engine::Image* image() const { return _image.Get(); }
    engine::RectTransform* Rect() const { return _rect.Get(); }
    const std::string& StrongSprite() const { return _strongSprite; }
    bool IsTextCentered() const { return _isTextCentered; }
    bool IsStrongSpriteNeeded() const { return !_strongSprite.empty(); }
    int AmountOrDuration() const { return _amountOrDuration; }
    engine::Vector2 Size() const;
    engine::Text* HeartAndGoldShadowText() const { return heartAndGoldAmountOrDurationShadowText.Get(); }
    engine::Text* OtherShadowText() const { return otherAmountOrDurationShadowText.Get(); }

private:
    void SetSize(engine::Vector2 size);

    engine::Ref<engine::Image> _image;
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    engine::Ref<engine::RectTransform> _rect;
    std::string _strongSprite;
    int _amountOrDuration = 0;
    bool _isTextCentered = false;
};

// Where the pop-up's pointer sits: under the pop-up (which then stands above what it points
// at) or over it, and along its width.
enum class MarkerSide { Top, Bottom };
enum class MarkerColumn { Left, Center, Right };

// The pop-up that lists what a chest holds: the pictures side by side with a plus between
// each two, its pointer at the side the caller asks, and two warnings. While its content is
// smaller than minSize the pop-up takes the content's size plus the offsets.
class RewardInfoPopUpController final : public engine::MonoBehaviour {
public:
    // Template values.
    engine::Vector2 minSize{300.0f, 200.0f};
    engine::Ref<engine::RectTransform> parentRectTransform;
    float sizeOffsetXFromParent = 60.0f;
    float sizeOffsetYFromParent = 60.0f;
    engine::Ref<engine::GameObject> alreadyCollectedWarning;
    engine::Ref<engine::GameObject> collectMoreToUnlockWarning;
    engine::Ref<engine::GameObject> leftBottomMarker;
    engine::Ref<engine::GameObject> leftTopMarker;
    engine::Ref<engine::GameObject> centerBottomMarker;
    engine::Ref<engine::GameObject> centerTopMarker;
    engine::Ref<engine::GameObject> rightBottomMarker;
    engine::Ref<engine::GameObject> rightTopMarker;
    float markerPositionOffsetY = 40.0f;
    float rewardImagesMinScale = 0.6f;
    engine::Ref<engine::GameObject> plusIcon;

    void Awake() override;
    void Update() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

    // Moves the pictures, in order, into the content area, shrunk, with a plus after each but
    // the last.
    void CreateImages(std::span<const engine::Ref<engine::Transform>> rewardImages);
    void SetMarkerOrientation(MarkerSide side, MarkerColumn column);
    void SetIsCollectedWarningActiveness(bool isCollected);
    void SetCollectMoreWarningActiveness(bool doesNeedMore);
    void ClosePopUp();

private:
    engine::Ref<engine::RectTransform> _rect;
};

}  // namespace glimvale
