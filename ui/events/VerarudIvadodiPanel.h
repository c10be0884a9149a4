#pragma once

#include <array>
#include <optional>
#include <vector>

#include "liveops/events/OfferEventConfigurations.h"
#include "liveops/events/VerarudIvadodiEventManager.h"
#include "liveops/events/VerarudIvadodiOffers.h"
#include "liveops/store/BundleLibrary.h"
#include "liveops/store/IAPManager.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Tween.h"
#include "presentation/pool/SpriteLibrary.h"
#include "progress/records/ProgressUtilities.h"
#include "ui/events/VerarudIvadodiReward.h"
#include "ui/popups/Panel.h"

namespace engine {
class CanvasGroup;
class Transform;
}  // namespace engine

namespace glimvale {

class EventTimerController;
class RewardImage;
class VerarudIvadodiRewardCompleteUI;
struct ButtonClickEventArgs;
struct InAppPurchaseCompletedEventArgs;

// The weekly ladder's popup: three boxes from the record's RewardIndex, the first gold and
// open, the two behind it purple and blue and locked. VerarudIvadodiOffers decides what a
// report takes; this plays it: the taken box's pictures fly off, it leaves, the lock drops off
// the box behind, which turns gold as the third turns purple, a new box grows in at the
// bottom and the boxes move up; after the last box the completion screen opens and the popup
// fades out. Reports are ignored from a take until the boxes have settled. Reopening shows the
// boxes from the record's RewardIndex on. Subscribed while shown.
class VerarudIvadodiPanel final : public di::Injectable<VerarudIvadodiPanel, Panel> {
public:
    static constexpr bool IsLockedForFirstReward = false;
    static constexpr bool IsLockedForSecondAndThirdReward = true;

    // Template values.
    engine::Ref<VerarudIvadodiRewardCompleteUI> allRewardsCompleteUI;
    float animationStartToBoxMoveStartDurationScale = 1.5f;
    tween::AnimationCurve boxMoveAnimationCurve =
        tween::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    float eachRewardAnimationPartDurationInSeconds = 0.3f;
    float eachAnimationDurationToRewardAnimationDurationScale = 0.6f;
    engine::Ref<VerarudIvadodiReward> verarudIvadodiReward;
    engine::Ref<EventTimerController> eventTimerController;
    engine::Vector3 firstRewardPosition{0.0f, 250.0f, 0.0f};
    engine::Vector3 secondRewardPosition{0.0f, -50.0f, 0.0f};
    engine::Vector3 thirdRewardPosition{0.0f, -350.0f, 0.0f};
    engine::Vector3 rewardCreationPosition{0.0f, -560.0f, 0.0f};
    float lockIconDropDurationInSeconds = 0.4f;
    float lockIconDropPositionY = -300.0f;
    engine::Ref<engine::GameObject> lockIconToAnimate;
    engine::Ref<RewardImage> rewardImage;
    engine::Vector2 rewardImageSize{90.0f, 90.0f};
    float rewardImageToFadeAnimationImageScale = 0.85f;
    float rewardFadeAnimationEndDurationScale = 0.5f;
    engine::Ref<engine::Transform> rewardsParent;
    engine::Vector3 rewardTakenAnimationPosition{0.0f, 250.0f, 0.0f};
    float rewardTakenAnimationXOffset = 110.0f;
    float rewardTakenAnimationYOffset = 110.0f;
    engine::Ref<engine::GameObject> treasureImageAndHeader;

    // Without the event's services (a menu built without them) the popup shows no boxes.
    void InstallDependencies(di::Container& container, VerarudIvadodiEventManager* events,
                             const VerarudIvadodiConfiguration* ladder,
                             const BundleLibrary* library, ProgressUtilities& progressUtilities,
                             const IAPManager* store, const SpriteLibrary* sprites);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

    // Places the boxes from the next index to place.
    void CreateRewards();

    // The shown boxes, first (the one that can be taken) to third; none where none is.
    VerarudIvadodiReward* Reward(int place) const;
    bool IsTaking() const { return _offers && _offers->IsTaking(); }

private:
    // Its hub handlers, listed once for subscribing and unsubscribing.
    static auto HubHandlers();
    void ButtonClickedEventHandler(const ButtonClickEventArgs& args);
    void InAppPurchaseCompletedEventHandler(const InAppPurchaseCompletedEventArgs& args);
    VerarudIvadodiReward* CreateReward(const VerarudIvadodiOffers::Box& box, engine::Vector3 at,
                                       OfferBoxTheme theme, bool locked);
    void OpenFirstChestInfo();
    void RemoveAllRewards();
    void TakeFirstReward();
    engine::Routine MoveBoxesUp(engine::Ref<VerarudIvadodiReward> taken);
    engine::Routine ShowCompletion();
    void PlayRewardImagesExit(const std::vector<engine::Ref<RewardImage>>& pictures);
    void RemoveFlyingRewardImages();
    void DropLockIcon();

    di::Container* _container = nullptr;
    const SpriteLibrary* _sprites = nullptr;
    std::optional<VerarudIvadodiOffers> _offers;
    VerarudIvadodiEventManager* _events = nullptr;
    std::array<engine::Ref<VerarudIvadodiReward>, VerarudIvadodiOffers::ShownBoxes> _rewards{};
    engine::Ref<VerarudIvadodiReward> _leavingReward;
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    engine::Vector3 _lockIconStart{};
    engine::Coroutine _take;
    tween::Sequence _rewardImagesExit;
    std::vector<engine::Ref<RewardImage>> _flyingRewardImages;
    bool _subscribed = false;
};

}  // namespace glimvale
