#pragma once

#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "core/constants/Constants.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Tween.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace glimvale {

class ArrowPointerAnimator;
class GameContext;
class NewItemPopUp;

// A hole in the tutorial's blackout: a mask element the size of a tile, its picture the tile's
// centre, or the piece between two open tiles (edge for straight neighbours, corner for
// diagonal ones).
class TileMask final : public engine::MonoBehaviour {
public:
    enum class MaskType { Center = 0, Corner = 1, Edge = 2 };

    engine::Ref<engine::Image> tileImage;
    std::string tileCenterMaskImage;
    std::string tileCornerMaskImage;
    std::string tileEdgeMaskImage;

    TileMask() = default;
    TileMask(const TileMask& other);
    void RemapReferences(const engine::ObjectRemap& remap) override;

    // A value outside the three throws std::out_of_range naming "maskType".
    void SetImage(MaskType maskType);
};

// What the tutorial manager lends the strategy of a step: the overlay's parts in the level's
// interface and the board's root. The strategies position everything in the overlay's space.
struct TutorialStage {
    GameContext* gameContext = nullptr;
    engine::Ref<engine::Image> blackoutImage;
    engine::Ref<engine::GameObject> tutorialParent;  // above the blackout
    engine::Ref<engine::GameObject> textParent;
    engine::Ref<engine::GameObject> tileMaskPrefab;
    engine::Ref<engine::Image> cursor;
    engine::Ref<ArrowPointerAnimator> pointerPrefab;
    engine::Ref<NewItemPopUp> newItemPopUp;
    tween::AnimationCurve textParentPopupCurve;

    // Where the cell's centre shows in the overlay's space, and one cell's size there.
    engine::Vector2 OverlayPointOf(engine::Vector2 cell) const;
    engine::Vector2 OverlayCellSize() const;
};

// One step played: the overlay fades in after `Delay`, the text pops up, the strategy asks the
// manager to lock the board but for the open tiles (OnToggleLocks(true)), then its
// demonstration loops until the step advances. Disposal stops it and always asks for the locks
// to be released (OnToggleLocks(false)), so every lock taken for a step is undone with it.
//
// The loop waits a frame between rounds: a round that ends at once (the strategies that only
// wait for the player's move) would otherwise resume within the same frame for ever.
class TutorialStrategy {
public:
    static constexpr float BlackoutAlphaValue = 0.75f;
    static constexpr float BlackoutFadeInDurationInSeconds = 0.2f;
    static constexpr float TextAnimationSequenceValue = 1.0f;
    static constexpr float TextAnimationSequenceDurationInSeconds = 0.5f;

    TutorialStrategy(TutorialStage& stage, float delay) : Delay(delay), _stage(stage) {}
    virtual ~TutorialStrategy() = default;
    TutorialStrategy(const TutorialStrategy&) = delete;
    TutorialStrategy& operator=(const TutorialStrategy&) = delete;

    virtual void Initialize(Constants::TextPosition text);
    // Set-up, then the demonstration round after round while the strategy is active.
    engine::Routine PlayTutorial();
    virtual void Dispose();

    bool IsActive() const { return _isStrategyActive; }
    // true: lock all but the open tiles and let the finger in; false: undo that.
    std::function<void(bool)> OnToggleLocks;

    const float Delay;

protected:
    virtual engine::Routine SetupStrategy();
    virtual engine::Routine StrategyRoutine() = 0;
    // The default set-up's one step: overlay and text animate in, the locks are asked for.
    void RevealAndLock();
    void PlayReveal();
    void SetBlackoutTransparent();
    void RequestLocks(bool locked);

    TutorialStage& _stage;

private:
    tween::Sequence _revealSequence;
    tween::Sequence _textAnimationSequence;
    bool _isStrategyActive = false;
};

// How a strategy's cursor shows the gesture: fade in, press (scale up), an optional pause and
// run along the open tiles, release (scale up further), fade out. Times in seconds; a negative
// trail time shows no trail.
struct CursorGesture {
    float fadeIn = 0.2f;
    float pressScale = 1.5f;
    float pressDuration = 0.2f;
    float pressingTime = 0.1f;
    float secondsPerLink = 0.0f;  // 0: the cursor stays on the first tile
    float releaseScale = 2.0f;
    float releaseDuration = 0.5f;
    float fadeOut = 0.2f;
};

// The strategies that open tiles of the board: they cut holes for the open tiles and loop the
// cursor's gesture over them. The open tiles are the manager's list (so tiles a strategy adds
// are unlocked too), except for the bonus strategy, which keeps its own.
class BoardTutorialStrategy : public TutorialStrategy {
public:
    BoardTutorialStrategy(TutorialStage& stage, float delay, std::vector<Constants::TilePosition>& openTiles)
        : TutorialStrategy(stage, delay), _openTiles(openTiles) {}
    void Dispose() override;

    std::span<const engine::Ref<engine::GameObject>> Masks() const { return _tileMaskGameObjects; }
    const tween::Sequence& CursorSequence() const { return _moveCursorSequence; }

protected:
    // A hole at each of the first `count` open tiles, and with `midway` one between each two
    // that follow one another.
    void PutMasksOnOpenTiles(std::size_t count, bool midway);
    engine::GameObject& AddMask(engine::Vector2 overlayPoint, engine::Vector2 size);
    // The four straight neighbours of every open tile, each once and none already open, join
    // the open tiles: a tool may be swiped onto them.
    void AddAdjacentTiles();
    void DestroyMasks();
    void HideCursor();
    // The gesture once, from the first open tile; waits until it has played.
    engine::Routine PlayCursorGesture(const CursorGesture& gesture);

    std::vector<Constants::TilePosition>& _openTiles;
    std::vector<engine::Ref<engine::GameObject>> _tileMaskGameObjects;
    tween::Sequence _moveCursorSequence;
};

// Shows a link through the open tiles, pressing at the first and running along them.
class LinkTutorialStrategy final : public BoardTutorialStrategy {
public:
    static constexpr float DelayInSeconds = 1.0f;
    static constexpr CursorGesture Gesture{.pressDuration = 0.2f, .pressingTime = 0.1f, .secondsPerLink = 0.125f};
    using BoardTutorialStrategy::BoardTutorialStrategy;
    void Initialize(Constants::TextPosition text) override;
    void Dispose() override;

protected:
    engine::Routine SetupStrategy() override;
    engine::Routine StrategyRoutine() override;
};

// Taps the first tool; the tools and their neighbours are open, the holes cover the tools only.
class ToolTutorialStrategy final : public BoardTutorialStrategy {
public:
    static constexpr float DelayInSeconds = 0.0f;
    static constexpr CursorGesture Gesture{.pressDuration = 0.2f, .pressingTime = 0.225f};
    using BoardTutorialStrategy::BoardTutorialStrategy;
    void Dispose() override;

protected:
    engine::Routine SetupStrategy() override;
    engine::Routine StrategyRoutine() override;
};

// Waits for the thrown magic ball to land, then opens its tile and its neighbours and taps it.
class MagicBallTutorialStrategy final : public BoardTutorialStrategy {
public:
    static constexpr float DelayInSeconds = 0.0f;
    static constexpr CursorGesture Gesture{.pressDuration = 0.5f, .pressingTime = 0.225f};
    using BoardTutorialStrategy::BoardTutorialStrategy;
    ~MagicBallTutorialStrategy() override;
    void Initialize(Constants::TextPosition text) override;
    void Dispose() override;
    bool MagicBallOnBoard() const { return _magicBallOnBoard; }

protected:
    engine::Routine SetupStrategy() override;
    engine::Routine StrategyRoutine() override;

private:
    void ItemAttachedToTileEventHandler(const struct ItemAttachedToTileEventArgs& args);
    void Unsubscribe();
    bool _magicBallOnBoard = false;
    bool _subscribed = false;
};

// Presses the tile where the power-up is to be used.
class PowerUpUseTutorialStrategy final : public BoardTutorialStrategy {
public:
    static constexpr float DelayInSeconds = 0.0f;
    static constexpr CursorGesture Gesture{.pressDuration = 0.5f, .pressingTime = 0.2f};
    using BoardTutorialStrategy::BoardTutorialStrategy;
    void Dispose() override;

protected:
    engine::Routine SetupStrategy() override;
    engine::Routine StrategyRoutine() override;
};

// A bonus level: the whole board is open under one large hole over its middle.
class BonusLevelTutorialStrategy final : public BoardTutorialStrategy {
public:
    static constexpr float DelayInSeconds = 0.2f;
    static constexpr engine::Vector2 HoleSize{1040.0f, 1160.0f};
    // The hole is centred between these two cells whatever the board's size.
    static constexpr engine::Vector2 HoleCentreCell{3.5f, 4.0f};
    BonusLevelTutorialStrategy(TutorialStage& stage, std::vector<Constants::TilePosition> openTiles)
        : BoardTutorialStrategy(stage, DelayInSeconds, _ownOpenTiles), _ownOpenTiles(std::move(openTiles)) {}
    void Dispose() override;

protected:
    engine::Routine SetupStrategy() override;
    engine::Routine StrategyRoutine() override;

private:
    std::vector<Constants::TilePosition> _ownOpenTiles;
};

}  // namespace glimvale
