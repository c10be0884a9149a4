#pragma once

#include <string>
#include <vector>

#include "platform/di/Injectable.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "progress/records/Progress.h"
#include "progress/records/ProgressUtilities.h"

namespace skeleton {
class SkeletonGraphic;
}

namespace glimvale {

class DovrasGiftProgressBar;
class ParticleSystemGroup;
struct DovrasGiftProgressBarEventArgs;

// The DovrasGift chests over their three-step bar, whose value is the player's wins in a row
// for the gift (0 to 3). Locked (up to player level 30) it shows the locked look with every
// chest closed. The first time the unlocked bar shows, the chests open one after another over
// the dimmed screen (each starting when the one before is half open), and when the last has
// opened the first win is counted and the bar fills one step. Later showings place the bar
// and the chests' poses at the count at once, and half a second after the screen opens fill
// the bar to what the count has become meanwhile. While unlocked and introduced, the poses
// and the particles follow every change of the bar.
//
// The "unlock played" flag is set together with that first win, so a game closed during the
// sequence plays it again rather than skipping the win.
class DovraGiftProgressBarController final : public di::Injectable<DovraGiftProgressBarController> {
public:
    static constexpr float UpdateProgressBarDelayInSeconds = 0.5f;

    // Template values; the three lists of animation names have one entry per chest.
    engine::Ref<engine::GameObject> blackout;
    engine::Ref<engine::GameObject> lockedGift;
    engine::Ref<engine::GameObject> unlockedGift;
    std::vector<engine::Ref<ParticleSystemGroup>> particleSystemGroups;
    engine::Ref<DovrasGiftProgressBar> progressBar;
    std::vector<engine::Ref<skeleton::SkeletonGraphic>> skeletonGraphics;
    std::vector<std::string> dovrasGiftChestDefaultAnimations;
    std::vector<std::string> dovrasGiftChestIdleAnimations;
    std::vector<std::string> dovrasGiftOpenChestAnimations;

    void Construct(Progress& progress, ProgressUtilities& progressUtilities);
    void RemapReferences(const engine::ObjectRemap& remap) override;
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    // The chests' poses for a bar value: the chests already won stand in their default pose,
    // the rest idle; any value outside 0 to 3 shows all three default.
    void SetAnimation(int value);
    // Plays the particles of the step at `index` and stops the others (-1 stops all).
    void PlayParticleSystem(int index);
    void InitializationAnimation(int value);
    void PlayOrderAnimations();
    void UpdateProgressBar();
    void SetIdleAnimation(int index);
    void SetDefaultAnimation(int index);
    void SendEventOpenChest(int index);

    const std::vector<std::string>& CurrentAnimations() const { return _skeletonCurrentAnimations; }
    bool IsUnlocking() const { return _unlocking; }

private:
    void Initialize();
    void Subscribe();
    void SetChestAnimation(int index, const std::vector<std::string>& animations);
    void UnlockCompleted();
    engine::Routine UpdateProgressBarRoutine();
    void DovrasGiftProgressBarChangedEventHandler(const DovrasGiftProgressBarEventArgs& args);
    bool Unlocked() const;
    bool UnlockPlayed() const;
    int ChestCount() const;

    Progress* _progress = nullptr;
    ProgressUtilities* _progressUtilities = nullptr;
    int _currentValue = 0;
    bool _isInitialized = false;
    bool _subscribed = false;
    bool _unlocking = false;
    std::vector<std::string> _skeletonCurrentAnimations;
};

}  // namespace glimvale
