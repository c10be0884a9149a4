#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "core/constants/Constants.h"
#include "platform/di/Injectable.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "level/tutorial/TutorialTargets.h"
#include "progress/records/ProgressUtilities.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace glimvale {

class Board;
class ParticleSystemGroup;
class Item;
class Progress;
class ProgressUtilities;
class ShrinkButton;
class Tile;
class TileMatrix;
class Tool;

// Whether the power-up may be used in the level being played (the player level + 1).
bool IsPowerUpUnlocked(Constants::PowerUpType powerUpType, int playerLevel);

// One in-level aid the player owns in counted stock, on a shrink button of the level's
// interface: a press selects it (the backdrop darkens all but the button, touch is shut), the
// next tap on the board picks the tile, the kind's effect plays there. A press with no stock
// opens the purchase instead; a press while selected cancels.
//
// The use is charged, and PowerUpCreated raised, once, when the effect acts on the board, not
// when its animation ends: an effect cut short before that (a scene change) costs nothing, one
// cut short after has been charged. Every way out gives back the tiles the effect locked and
// the touch gate the selection shut, exactly once each.
//
// A tutorial drives it through the same button: GrantFreeUse makes the next use free, the
// pressed listener hears a press that selected it, and while a tutorial is active a tap it
// cannot act on (a tile the lesson closed to the finger among them) keeps it selected and a
// charge is never taken. The button's object is named after the kind ("Hammer Power Up", "Wrecking Ball Power
// Up", "Magic Brush Power Up") under the level interface's "Power Ups".
//
// Reads the board's own states for "still" and "touch open" rather than following the hub's
// events: the touch gate is a counter, and the last event need not be its state.
class PowerUp : public di::Injectable<PowerUp> {
public:
    // How long the selection waits before it reads taps, so the press that chose it is not one.
    static constexpr float SelectionDelayInSeconds = 0.25f;
    static constexpr float WaitAfterEffectInSeconds = 0.05f;

    engine::Ref<engine::GameObject> addButton;
    engine::Ref<const engine::GameObject> animationObjectPrefab;
    engine::Ref<ParticleSystemGroup> buttonParticles;
    engine::Ref<engine::GameObject> background;
    engine::Ref<engine::GameObject> infoPanel;
    engine::Ref<engine::GameObject> unlockButton;
    engine::Ref<engine::GameObject> lockIcon;
    // The next use costs nothing; set by a tutorial, cleared by the use.
    bool isFree = false;

    PowerUp() = default;
    explicit PowerUp(Constants::PowerUpType powerUpType, Constants::ButtonClick buttonClick)
        : _powerUpType(powerUpType), _buttonClick(buttonClick) {}
    PowerUp(const PowerUp& other);
    ~PowerUp() override;

    void InstallDependencies(const Progress* progress, ProgressUtilities* progressUtilities,
                             di::Container& diContainer);
    void RemapReferences(const engine::ObjectRemap& remap) override;

    void Awake() override;
    void OnDestroy() override;

    // The button's press.
    void PowerUpClickAction();
    // Unlocked: the button shows and presses; locked: the lock shows.
    void SetActive(bool active);
    void ShowInfoPanel();
    void ReleasePowerUp();
    // For a tutorial: the next use is free.
    void GrantFreeUse() { isFree = true; }
    // Called after a press that selected the power-up; replaces the listener before, an empty
    // function removes it. The listener may remove itself while it runs.
    void SetPressedListener(std::function<void()> listener) { _pressedListener = std::move(listener); }

    Constants::PowerUpType GetPowerUpType() const { return _powerUpType; }
    Constants::ButtonClick GetButtonClick() const { return _buttonClick; }
    bool IsSelected() const { return static_cast<bool>(_selectionRoutine); }
    bool IsEffectRunning() const { return static_cast<bool>(_selectedTileRoutine); }
    // The selection view is up or an effect still runs: the power-up holds the touch gate.
    bool HoldsTouch() const { return _holdsTouch; }
    // The player's stock of this kind.
    int Stock() const;
    // Unlocked, and with stock or a free use.
    bool CanBeUsed() const;
    // Whether the kind acts on the tile: inside the border, not locked, not closed to the
    // finger, its top item passes the kind's test.
    bool AcceptsTile(const Tile& tile) const;

protected:
    // The kind's effect on the chosen tile; the base has none.
    virtual engine::Routine HandleSelection(engine::Ref<Tile> tile);
    // The kind's test of the tile's top item.
    virtual bool Accepts(const Item& topItem) const;
    // The effect acts: charged unless free, then PowerUpCreated. Once per use.
    void UpdateProgress(int column, int row);
    // The effect object from the template at `position`, active; none without a template.
    engine::GameObject* MakeAnimationObject(engine::Vector3 position);
    Board* FindBoard() const;

    di::Container* _diContainer = nullptr;

private:
    engine::Routine HandleInput();
    engine::Routine AssessTile(engine::Ref<Tile> tile);
    engine::Routine TouchReleasedRoutine();
    bool BoardIsStill() const;
    bool TouchIsEnabled() const;
    bool TutorialIsActive() const;
    bool IsClosedToTheFinger(const Tile& tile) const;
    void ShutTouch();
    void GiveTouchBack();
    // The tile under a pointer lifted this frame; none when no pointer was lifted.
    std::optional<engine::Ref<Tile>> TileUnderLiftedPointer() const;

    Constants::PowerUpType _powerUpType = Constants::PowerUpType::Hammer;
    Constants::ButtonClick _buttonClick = Constants::ButtonClick::None;
    const Progress* _progress = nullptr;
    ProgressUtilities* _progressUtilities = nullptr;
    engine::Ref<ShrinkButton> _shrinkButton;
    engine::Ref<engine::Image> _backgroundImage;
    float _colorAlpha = 1.0f;
    engine::Coroutine _selectionRoutine;
    engine::Coroutine _selectedTileRoutine;
    engine::Coroutine _releaseRoutine;
    std::function<void()> _pressedListener;
    bool _isShowedInfoPanel = false;
    bool _holdsTouch = false;
    // This use is charged already (or was free).
    bool _charged = false;
    bool _useIsFree = false;
};

// Breaks the top item of one tile: the hammer swings in, hits, and swings away.
class HammerPowerUp final : public di::Injectable<HammerPowerUp, PowerUp> {
public:
    static constexpr float startAfter = 0.58f;
    static constexpr float hitAfter = 0.96f;
    static constexpr float moveAfter = 0.3f;
    static constexpr float destroyAfter = 1.0f;
    static constexpr float moveTime = 0.73f;
    static constexpr int WaitBeforeReleaseFrameCount = 20;
    static constexpr engine::Vector3 StartPosition{2.698f, -2.264f, 0.0f};
    static constexpr engine::Vector3 StartRotation{0.0f, 0.0f, -26.08f};
    static constexpr engine::Vector3 EndRotation{0.0f, 0.0f, 0.0f};
    static constexpr engine::Vector3 LeaveTo{-4.0f, -24.0f, 0.0f};
    // The skeleton's shift for the first variant, swung from the right.
    static constexpr engine::Vector2 FirstVariantShift{0.215f, 0.192f};

    HammerPowerUp() : Injectable(Constants::PowerUpType::Hammer, Constants::ButtonClick::HammerButton) {}
    HammerPowerUp(const HammerPowerUp& other);

    void Awake() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;
    // 1 on the board's left half and middle column, 2 right of it.
    int Variant(int column) const;

protected:
    engine::Routine HandleSelection(engine::Ref<Tile> tile) override;
    bool Accepts(const Item& topItem) const override;

private:
    // Hits in its name, a new identity each use, so a blocker hit by one hammer is hit by the
    // next. On a switched-off object of its own: it never wakes as an item.
    engine::Ref<Tool> _dummyTool;
};

// Fires a horizontal and a vertical rocket from one tile.
class WreckingBallPowerUp final : public di::Injectable<WreckingBallPowerUp, PowerUp> {
public:
    static constexpr float hitAfter = 0.5f;
    static constexpr float destroyAfter = 0.8f;

    WreckingBallPowerUp()
        : Injectable(Constants::PowerUpType::WreckingBall, Constants::ButtonClick::WreckingBallButton) {}
    WreckingBallPowerUp(const WreckingBallPowerUp&) = default;

    // Left of the middle 1, the middle column 1 to 3, right of it 2 or 3, at random.
    int Variant(int column) const;

protected:
    engine::Routine HandleSelection(engine::Ref<Tile> tile) override;
    bool Accepts(const Item& topItem) const override;
};

// Repaints the four pieces beside a chosen piece into its colour.
class MagicBrushPowerUp final : public di::Injectable<MagicBrushPowerUp, PowerUp> {
public:
    static constexpr std::string_view FirstAnimationName = "use1";
    static constexpr std::string_view SecondAnimationName = "use2";
    static constexpr std::string_view ThirdAnimationName = "use3";
    static constexpr std::string_view TopTileEntryEventName = "baslangic";
    static constexpr std::string_view BottomTileEntryEventName = "bitis";
    static constexpr std::string_view RightTileEntryEventName = "baslangic2";
    static constexpr std::string_view LeftTileEntryEventName = "bitis2";
    static constexpr float AnimationObjectMoveAwayDurationInSeconds = 1.0f;
    static constexpr float MoveAwayScaleFactor = 0.75f;
    static constexpr float MoveAwayDestinationYPositionOffset = 2.5f;

    MagicBrushPowerUp()
        : Injectable(Constants::PowerUpType::MagicBrush, Constants::ButtonClick::MagicBrushButton) {}
    MagicBrushPowerUp(const MagicBrushPowerUp&) = default;

    // Paints the neighbour `offset` away from (column, row) with `kind` when it lies inside
    // the border and holds a piece; true when it painted.
    static bool PaintNeighbour(const TileMatrix& grid, int column, int row, engine::Vector2Int offset,
                               Constants::ItemType kind);

protected:
    engine::Routine HandleSelection(engine::Ref<Tile> tile) override;
    bool Accepts(const Item& topItem) const override;
};

// On the brush's effect object: the particles of the painted colour.
class MagicBrushAnimationObjectHandler final : public engine::MonoBehaviour {
public:
    static constexpr int SortingOrderAfterExitingBoard = -7;

    struct ColoredParticleSystemGroup {
        Constants::ItemColor color = Constants::ItemColor::None;
        engine::Ref<ParticleSystemGroup> group;
    };
    std::vector<ColoredParticleSystemGroup> coloredParticleSystemGroups;
    engine::Ref<ParticleSystemGroup> defaultParticleSystemGroup;

    void RemapReferences(const engine::ObjectRemap& remap) override;
    // The colour's group, else the default one; none without either.
    ParticleSystemGroup* GroupFor(Constants::ItemColor color) const;
    void PlayParticleSystemGroupAccordingToColor(Constants::ItemColor color);
};

// The level's three power-up buttons as the tutorials see them, found under the level
// interface's root the first time each kind is asked for.
class LevelPowerUps final : public ITutorialPowerUps {
public:
    explicit LevelPowerUps(engine::GameObject& hudRoot) : _hudRoot(&hudRoot) {}

    engine::GameObject* Button(Constants::PowerUpType type) override;
    int Stock(Constants::PowerUpType type) const override;
    void GrantFreeUse(Constants::PowerUpType type) override;
    void SetPressedListener(Constants::PowerUpType type, std::function<void()> listener) override;

private:
    PowerUp* Find(Constants::PowerUpType type) const;

    engine::Ref<engine::GameObject> _hudRoot;
    mutable std::array<engine::Ref<PowerUp>, 3> _found;
};

}  // namespace glimvale
