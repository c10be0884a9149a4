#pragma once

// The level's popups other than the win screen: the out-of-moves banner, the extra-moves offer
// with its loss warnings, the leave confirmation, the level start and settings panels and the
// buy panels of power-ups and boosters. Each is shown and hidden by the level's popup stack.

#include <optional>
#include <string_view>

#include "core/constants/Constants.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"
#include "progress/records/Progress.h"
#include "ui/popups/Panel.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace glimvale {

// Where a sliding popup waits out of sight: one screen (the canvas's reference height) above
// its own place, plus its own height.
float OutOfScreenY(float ownHeight);

// "Out of moves": slides down, stays a second, slides on down and out, then the hub hears
// OutOfMovePanelAnimationFinished. Hiding it stops the slide.
class OutOfMovePanel final : public Panel {
public:
    static constexpr float OutOfMovePanelWaitTimeInSeconds = 1.0f;
    // Template value: the banner's height in canvas units.
    float height = 300.0f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    bool IsPlaying() const { return _sequence.IsPlaying(); }

private:
    engine::Vector3 _outOfScreenPosition;
    tween::Sequence _sequence;
};

// The offer of extra moves after a loss, and on its second page the warnings of what leaving
// would lose. Each showing starts on the offer page, sliding in from above.
class AddExtraMovePanel final : public Panel {
public:
    static constexpr float Height = 1185.0f;

    // Template values.
    engine::Ref<engine::GameObject> continueWithExtraMovePanel;
    engine::Ref<engine::GameObject> loseGainPrizePanel;
    engine::Ref<engine::GameObject> zuzidUvuzWarning;
    engine::Ref<engine::GameObject> dovrasGiftWarning;
    engine::Ref<engine::GameObject> megaSpinnerWarning;
    engine::Ref<engine::Image> dovrasGiftChestImage;
    engine::Ref<engine::Image> zuzidUvuzTaskImage;
    engine::Ref<engine::Text> currentAmountText;
    engine::Ref<engine::Text> targetAmountText;

    void Awake() override;
    void OnEnable() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

    // The prize-bar step's warning: its task picture (when given) and its amount.
    void ShowLosingCollectedZuzidUvuzTaskPanel(std::string_view taskSprite, int taskAmount);
    // The chest's warning when a chest picture is given, the mega spinner's when asked.
    void ShowLosingDovraGiftAndMegaSpinnerPanel(bool showMegaSpinner,
                                                std::optional<std::string_view> chestSprite);

private:
    void ShowWarningPage();

    engine::Vector3 _outOfScreenPosition;
    tween::Tween _slide;
};

// "Leave the level?": one page while unlimited lives run, another that shows the life lost.
class LeavePanel final : public Panel {
public:
    enum class Page { BrokenLife, InfiniteLife };

    // Template values.
    engine::Ref<engine::GameObject> brokenLifePanel;
    engine::Ref<engine::GameObject> infiniteLifePanel;

    void ShowPage(Page page);
    void RemapReferences(const engine::ObjectRemap& remap) override;
};

// The level start popup: where a lost level is tried again.
class LevelStartPanel final : public Panel {};

// The more-lives popup: lives filled for gold.
class MoreLifePanel final : public Panel {};

// The settings popup: each showing starts with the team page and the vibration toggle hidden.
class SettingsPanel final : public Panel {
public:
    // Template values.
    engine::Ref<engine::GameObject> teamPanel;
    engine::Ref<engine::GameObject> backgroundLeftMid;
    engine::Ref<engine::GameObject> backgroundRightMid;
    engine::Ref<engine::GameObject> vibrationToggle;

    void OnEnable() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

    bool IsTeamPanelActive() const { return _isTeamPanelActive; }

private:
    bool _isTeamPanelActive = false;
};

// The buy popup of one power-up. Its buy button reports its click to the hub, and beside it
// ButtonClickAction tells the hub InsufficientGold when the player cannot pay.
class PowerUpBuyPanel : public di::Injectable<PowerUpBuyPanel, Panel> {
public:
    void InstallDependencies(Progress* progress);

    Constants::PowerUpType PowerUpType() const { return _powerUpType; }
    void SetPowerUpType(Constants::PowerUpType powerUpType) { _powerUpType = powerUpType; }
    void ButtonClickAction();
    virtual void IncreasePowerUpCount() {}

protected:
    explicit PowerUpBuyPanel(Constants::PowerUpType powerUpType) : _powerUpType(powerUpType) {}
    PowerUpBuyPanel(const PowerUpBuyPanel&) = default;

private:
    Progress* _progress = nullptr;
    Constants::PowerUpType _powerUpType;
};

class HammerPowerUpBuyPanel final : public PowerUpBuyPanel {
public:
    HammerPowerUpBuyPanel() : PowerUpBuyPanel(Constants::PowerUpType::Hammer) {}
};
class WreckingBallBuyPanel final : public PowerUpBuyPanel {
public:
    WreckingBallBuyPanel() : PowerUpBuyPanel(Constants::PowerUpType::WreckingBall) {}
};
class BrushBuyPanel final : public PowerUpBuyPanel {
public:
    BrushBuyPanel() : PowerUpBuyPanel(Constants::PowerUpType::MagicBrush) {}
};

// The buy popup of one pre-level booster.
class BoosterBuyPanel : public Panel {
public:
    Constants::ItemType ItemType() const { return _itemType; }
    void SetItemType(Constants::ItemType itemType) { _itemType = itemType; }

protected:
    explicit BoosterBuyPanel(Constants::ItemType itemType) : _itemType(itemType) {}
    BoosterBuyPanel(const BoosterBuyPanel&) = default;

private:
    Constants::ItemType _itemType;
};

class BombBuyPanel final : public BoosterBuyPanel {
public:
    BombBuyPanel() : BoosterBuyPanel(Constants::ItemType::Bomb) {}
};
class RocketBuyPanel final : public BoosterBuyPanel {
public:
    RocketBuyPanel() : BoosterBuyPanel(Constants::ItemType::Rocket) {}
};
class SpinnerBuyPanel final : public BoosterBuyPanel {
public:
    SpinnerBuyPanel() : BoosterBuyPanel(Constants::ItemType::Spinner) {}
};

}  // namespace glimvale
