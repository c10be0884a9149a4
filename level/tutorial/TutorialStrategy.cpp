/*
 * Plays one tutorial step on the overlay. Initialize prepares paused animations, PlayTutorial runs
 * the set-up and then repeats the demonstration, and Dispose stops everything and asks for the
 * locks to be released. The board strategies differ mainly in their set-up: which tiles they open,
 * where they cut holes, and when they call RevealAndLock. That call must come after the list of
 * open tiles is final, since the lock request carries no list of its own. Positions go from board
 * cell to world, to screen, to the overlay's space, so holes and cursor follow the camera.
 */
#include "level/tutorial/TutorialStrategy.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "board/Board.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "core/events/EventManager.h"
#include "items/Item.h"
#include "level/GameContext.h"
#include "level/LevelView.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Camera.h"
#include "platform/presentation/Image.h"
#include "platform/tween/RendererTweens.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/RectTransform.h"

namespace glimvale {

using engine::Vector2;
using engine::Vector3;

// --- TileMask ----------------------------------------------------------------------------------

TileMask::TileMask(const TileMask& other)
    : MonoBehaviour(other),
      tileImage(other.tileImage),
      tileCenterMaskImage(other.tileCenterMaskImage),
      tileCornerMaskImage(other.tileCornerMaskImage),
      tileEdgeMaskImage(other.tileEdgeMaskImage) {}

// The copy constructor takes over the template's image reference as it stands. This turns it into
// the copy's own image; without it, resizing or repainting a copied mask would change the
// template.
void TileMask::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(tileImage);
}

void TileMask::SetImage(MaskType maskType) {
    const std::string* sprite = nullptr;
    switch (maskType) {
        case MaskType::Center: sprite = &tileCenterMaskImage; break;
        case MaskType::Corner: sprite = &tileCornerMaskImage; break;
        case MaskType::Edge: sprite = &tileEdgeMaskImage; break;
    }
    // An integer cast to the enum can match no case. The check comes before the image is looked
    // up, so a bad value throws even on a mask without an image.
    if (!sprite)
        throw std::out_of_range(engine::Format("maskType {0} is no tile mask", static_cast<int>(maskType)));
    if (engine::Image* image = tileImage.Get())
        image->SetSprite(*sprite);
}

// --- TutorialStage -----------------------------------------------------------------------------

namespace {

// A cell's centre in world space: its tile's, or the cell's own point off the board.
Vector3 WorldOfCell(const GameContext* context, Vector2 cell) {
    const Board* board = context ? context->GetBoard() : nullptr;
    const TileMatrix* grid = board ? board->TileMatrix() : nullptr;
    // Floor and not a plain cast, which rounds towards zero: -0.5 must belong to column -1, not
    // column 0.
    const int x = static_cast<int>(std::floor(cell.x));
    const int y = static_cast<int>(std::floor(cell.y));
    const Tile* tile = grid ? grid->TryGet(x, y) : nullptr;
    // Subtracting the tile's indices from its position gives the world point of cell (0, 0),
    // taking one world unit per cell. For cell (3.5, 4) with tile (3, 4) at (10, 20), the origin
    // is (7, 16) and the result (10.5, 20). Without a tile the origin is zero and the cell's
    // coordinates serve as the world point.
    const Vector3 origin = tile ? tile->transform().position() - Vector3(static_cast<float>(x), static_cast<float>(y), 0.0f)
                                : Vector3();
    return origin + Vector3(cell.x, cell.y, 0.0f);
}

}  // namespace

// Returns (0, 0) when the camera or the blackout is missing, which callers cannot tell from a real
// point at the centre.
Vector2 TutorialStage::OverlayPointOf(Vector2 cell) const {
    const engine::Camera* camera =
        gameContext ? LevelView::CameraOf(gameContext->gameObject().scene()) : nullptr;
    const engine::Image* blackout = blackoutImage.Get();
    if (!camera || !blackout)
        return {};
    const Vector3 screen = camera->WorldToScreenPoint(WorldOfCell(gameContext, cell));
    // The blackout's parent is the reference space because AddMask puts the masks under that same
    // parent. A blackout without a parent serves as the space itself.
    const engine::Transform& space = blackout->transform().parent() ? *blackout->transform().parent()
                                                                      : blackout->transform();
    Vector2 local;
    engine::RectTransform::ScreenPointToLocalPoint(space, {screen.x, screen.y}, local);
    return local;
}

// Measures the offset between two diagonal cells, so the size follows the camera's zoom and the
// canvas scale. The absolute values keep it positive whichever way the axes run.
Vector2 TutorialStage::OverlayCellSize() const {
    const Vector2 a = OverlayPointOf({0.0f, 0.0f});
    const Vector2 b = OverlayPointOf({1.0f, 1.0f});
    return {std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// --- TutorialStrategy --------------------------------------------------------------------------

void TutorialStrategy::Initialize(Constants::TextPosition text) {
    // Must run before PlayTutorial: it builds the sequences that RevealAndLock plays and sets the
    // flag that keeps the demonstration looping. The parts of the stage that are absent are
    // skipped.
    if (engine::GameObject* box = _stage.textParent.Get()) {
        box->transform().SetLocalScale(Vector3(0.0f, 0.0f, 0.0f));
        box->transform().SetLocalPosition(Vector3(text.x, text.y, 0.0f));
        // Created paused, so that Delay counts from RevealAndLock and not from here. The
        // magic-ball step may wait a long time between the two.
        _textAnimationSequence = tween::Sequence::Create().Pause();
        _textAnimationSequence.AppendInterval(Delay).Append(
            tween::Scale(box->transform(), TextAnimationSequenceValue, TextAnimationSequenceDurationInSeconds)
                .SetEase(_stage.textParentPopupCurve));
    }
    if (engine::Image* blackout = _stage.blackoutImage.Get()) {
        _revealSequence = tween::Sequence::Create().Pause();
        _revealSequence.AppendInterval(Delay).Append(
            tween::Fade(*blackout, BlackoutAlphaValue, BlackoutFadeInDurationInSeconds));
    }
    _isStrategyActive = true;
}

engine::Routine TutorialStrategy::PlayTutorial() {
    // The set-up is awaited in full, so no demonstration starts before the holes are cut and the
    // locks requested. Dispose clears the flag, which ends the loop at its next check.
    co_await SetupStrategy();
    while (_isStrategyActive) {
        co_await StrategyRoutine();
        co_await engine::NextFrame{};
    }
}

engine::Routine TutorialStrategy::SetupStrategy() {
    RevealAndLock();
    co_return;
}

void TutorialStrategy::RevealAndLock() {
    // Resets whatever tint the previous step left, so the fade starts from clear. The lock request
    // goes out at once and does not wait for Delay or the fade.
    SetBlackoutTransparent();
    PlayReveal();
    _textAnimationSequence.Play();
    RequestLocks(true);
}

void TutorialStrategy::PlayReveal() {
    _revealSequence.Play();
}

void TutorialStrategy::SetBlackoutTransparent() {
    if (engine::Image* blackout = _stage.blackoutImage.Get())
        blackout->SetColor(engine::Color::clear());
}

void TutorialStrategy::RequestLocks(bool locked) {
    if (OnToggleLocks)
        OnToggleLocks(locked);
}

void TutorialStrategy::Dispose() {
    // The flag drops first so the loop cannot begin another round, and the tweens are killed
    // before the locks are released, so nothing keeps animating the shared overlay for the next
    // step.
    _isStrategyActive = false;
    _revealSequence.Kill();
    _textAnimationSequence.Kill();
    RequestLocks(false);
}

// --- BoardTutorialStrategy ---------------------------------------------------------------------

namespace {

Vector2 CellOf(Constants::TilePosition position) {
    return {static_cast<float>(position.x), static_cast<float>(position.y)};
}

bool SamePosition(Constants::TilePosition a, Constants::TilePosition b) {
    return a.x == b.x && a.y == b.y;
}

}  // namespace

// Requires the mask template; both callers check for it first. The copy is recorded in
// _tileMaskGameObjects, which is how DestroyMasks finds it later.
engine::GameObject& BoardTutorialStrategy::AddMask(Vector2 overlayPoint, Vector2 size) {
    engine::GameObject* blackout = _stage.blackoutImage ? &_stage.blackoutImage->gameObject() : nullptr;
    engine::Transform* parent = blackout ? blackout->transform().parent() : nullptr;
    engine::GameObject& mask = engine::Instantiate(*_stage.tileMaskPrefab, parent);
    // The template is inactive, so its copy has to be switched on.
    mask.SetActive(true);
    // The layout places the mask by its rectangle.
    if (auto* rect = mask.GetComponent<engine::RectTransform>()) {
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(overlayPoint);
    }
    if (TileMask* tileMask = mask.GetComponent<TileMask>(); tileMask && tileMask->tileImage)
        tileMask->tileImage->SetSize(size);
    // Also places a mask that has no RectTransform.
    mask.transform().SetLocalPosition(Vector3(overlayPoint.x, overlayPoint.y, 0.0f));
    _tileMaskGameObjects.emplace_back(&mask);
    return mask;
}

void BoardTutorialStrategy::PutMasksOnOpenTiles(std::size_t count, bool midway) {
    if (!_stage.tileMaskPrefab)
        return;
    const Vector2 cellSize = _stage.OverlayCellSize();
    // Callers may ask for more holes than there are open tiles.
    count = std::min(count, _openTiles.size());
    for (std::size_t index = 0; index < count; ++index) {
        const Constants::TilePosition here = _openTiles[index];
        AddMask(_stage.OverlayPointOf(CellOf(here)), cellSize);
        // The last tile has no successor to join, so three tiles with midway give five masks:
        // three holes and two joints.
        if (!midway || index + 1 >= count)
            continue;
        const Constants::TilePosition next = _openTiles[index + 1];
        const Vector2 between = (CellOf(here) + CellOf(next)) * 0.5f;
        // Half a cell: it joins the two holes without uncovering the cells beside them.
        engine::GameObject& joint = AddMask(_stage.OverlayPointOf(between), cellSize * 0.5f);
        // Straight neighbours lie exactly 1 apart and diagonal ones about 1.41. From (2, 3) to (3,
        // 4) the joint sits at (2.5, 3.5) with the corner picture; from (2, 3) to (3, 3) it takes
        // the edge picture.
        const bool diagonal = Vector2::Distance(CellOf(here), CellOf(next)) > 1.0f;
        if (TileMask* tileMask = joint.GetComponent<TileMask>())
            tileMask->SetImage(diagonal ? TileMask::MaskType::Corner : TileMask::MaskType::Edge);
    }
}

// With (2, 2) and (3, 2) open, the first adds (2, 3), (2, 1) and (1, 2), the second (3, 3), (4, 2)
// and (3, 1), making eight. The board's bounds are not consulted, so (0, 0) also adds (-1, 0), and
// readers of the list cannot assume a tile behind every entry.
void BoardTutorialStrategy::AddAdjacentTiles() {
    static constexpr Constants::TilePosition Steps[] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    // The count is fixed before the loop so that added neighbours do not gain neighbours of their
    // own. The loop goes by index because push_back can move the vector's storage.
    const std::size_t openBefore = _openTiles.size();
    const auto isOpen = [this](Constants::TilePosition position) {
        return std::any_of(_openTiles.begin(), _openTiles.end(),
                           [position](Constants::TilePosition open) { return SamePosition(open, position); });
    };
    for (std::size_t index = 0; index < openBefore; ++index)
        for (const Constants::TilePosition step : Steps) {
            const Constants::TilePosition neighbour{_openTiles[index].x + step.x, _openTiles[index].y + step.y};
            // The search covers the growing list, so a neighbour shared by two open tiles is added
            // once.
            if (!isOpen(neighbour))
                _openTiles.push_back(neighbour);
        }
}

void BoardTutorialStrategy::DestroyMasks() {
    for (const engine::Ref<engine::GameObject>& mask : _tileMaskGameObjects)
        if (engine::GameObject* object = mask.Get())
            engine::Destroy(*object);
    _tileMaskGameObjects.clear();
}

void BoardTutorialStrategy::HideCursor() {
    if (engine::Image* cursor = _stage.cursor.Get())
        cursor->SetColor(cursor->color().WithAlpha(0.0f));
}

// The gesture is taken by reference across a suspension, so it must outlive the routine; the
// strategies pass static constants. With no cursor or no open tile it ends at once, and the frame
// wait in PlayTutorial keeps the loop from spinning.
engine::Routine BoardTutorialStrategy::PlayCursorGesture(const CursorGesture& gesture) {
    engine::Image* cursor = _stage.cursor.Get();
    if (!cursor || _openTiles.empty())
        co_return;
    engine::Transform& moving = cursor->transform();
    const Vector2 start = _stage.OverlayPointOf(CellOf(_openTiles.front()));
    moving.SetLocalPosition(Vector3(start.x, start.y, 0.0f));
    // The previous round left the cursor at its release scale, so size and position are reset
    // before it fades in again.
    moving.SetLocalScale(Vector3(1.0f, 1.0f, 1.0f));
    cursor->gameObject().SetActive(true);
    // Stops a sequence still running from an earlier round, so two never move the cursor together.
    _moveCursorSequence.Kill();
    _moveCursorSequence = tween::Sequence::Create();
    _moveCursorSequence.Append(tween::Fade(*cursor, 1.0f, gesture.fadeIn))
        .Append(tween::Scale(moving, gesture.pressScale, gesture.pressDuration))
        .AppendInterval(gesture.pressingTime);
    // The first leg leads to the tile the cursor already stands on, so it rests there for one
    // link's time. A link of three tiles takes 0.2 + 0.2 + 0.1 + 3 × 0.125 + 0.5 + 0.2 = 1.575
    // seconds.
    if (gesture.secondsPerLink > 0.0f)
        for (const Constants::TilePosition position : _openTiles) {
            const Vector2 point = _stage.OverlayPointOf(CellOf(position));
            _moveCursorSequence.Append(
                tween::MoveLocal(moving, Vector3(point.x, point.y, 0.0f), gesture.secondsPerLink));
        }
    _moveCursorSequence.Append(tween::Scale(moving, gesture.releaseScale, gesture.releaseDuration))
        .Append(tween::Fade(*cursor, 0.0f, gesture.fadeOut))
        .SetTarget(&cursor->gameObject());
    co_await _moveCursorSequence;
}

void BoardTutorialStrategy::Dispose() {
    // The base goes first because it kills the reveal; a fade still running would darken the
    // blackout again after it is cleared below. For the same reason the cursor's sequence is
    // killed before the cursor is hidden.
    TutorialStrategy::Dispose();
    _moveCursorSequence.Kill();
    HideCursor();
    DestroyMasks();
    SetBlackoutTransparent();
}

// --- Link --------------------------------------------------------------------------------------

void LinkTutorialStrategy::Initialize(Constants::TextPosition text) {
    BoardTutorialStrategy::Initialize(text);
    HideCursor();
}

engine::Routine LinkTutorialStrategy::SetupStrategy() {
    RevealAndLock();
    // The list does not change in this set-up, so the holes can follow the lock request.
    PutMasksOnOpenTiles(_openTiles.size(), true);
    co_return;
}

engine::Routine LinkTutorialStrategy::StrategyRoutine() {
    co_await engine::NextFrame{};
    co_await PlayCursorGesture(Gesture);
}

void LinkTutorialStrategy::Dispose() {
    BoardTutorialStrategy::Dispose();
}

// --- Tool --------------------------------------------------------------------------------------

engine::Routine ToolTutorialStrategy::SetupStrategy() {
    // Taken before the neighbours join the list. They are appended at the end, so the first
    // initialToolCount entries are still the tools when the holes are cut.
    const std::size_t initialToolCount = _openTiles.size();
    HideCursor();
    // Must come before RevealAndLock, or the neighbours would be missing from the list when the
    // locks are asked for.
    AddAdjacentTiles();
    RevealAndLock();
    PutMasksOnOpenTiles(initialToolCount, false);
    co_return;
}

engine::Routine ToolTutorialStrategy::StrategyRoutine() {
    co_await engine::NextFrame{};
    co_await PlayCursorGesture(Gesture);
}

void ToolTutorialStrategy::Dispose() {
    BoardTutorialStrategy::Dispose();
}

// --- Magic ball --------------------------------------------------------------------------------

MagicBallTutorialStrategy::~MagicBallTutorialStrategy() {
    // The hub holds this object's address, so the handler has to be removed even if Dispose was
    // never called.
    Unsubscribe();
}

void MagicBallTutorialStrategy::Initialize(Constants::TextPosition text) {
    BoardTutorialStrategy::Initialize(text);
    // Subscribed here and not in the set-up, so a ball that lands before the routine starts is
    // still noticed.
    EventManager::OnItemAttachedToTile.Subscribe(this, &MagicBallTutorialStrategy::ItemAttachedToTileEventHandler);
    _subscribed = true;
}

void MagicBallTutorialStrategy::ItemAttachedToTileEventHandler(const ItemAttachedToTileEventArgs& args) {
    const Item* item = args.item.Get();
    const Tile* tile = args.tile.Get();
    // Other items landing are ignored and the wait goes on.
    if (!item || !tile || item->itemType != Constants::ItemType::MagicBall)
        return;
    _magicBallOnBoard = true;
    // The landing tile is known only now. The first ball ends the subscription, so a later one
    // cannot add a second tile.
    _openTiles.push_back({tile->xIndex, tile->yIndex});
    Unsubscribe();
}

void MagicBallTutorialStrategy::Unsubscribe() {
    // The flag makes repeated calls harmless: the handler, Dispose and the destructor can each get
    // here for the same subscription.
    if (std::exchange(_subscribed, false))
        EventManager::OnItemAttachedToTile.Unsubscribe(this, &MagicBallTutorialStrategy::ItemAttachedToTileEventHandler);
}

engine::Routine MagicBallTutorialStrategy::SetupStrategy() {
    SetBlackoutTransparent();
    // Until the ball has landed the screen stays clear and no lock is requested.
    co_await engine::WaitUntil{[this] { return _magicBallOnBoard; }};
    // Holes come before the neighbours are added, so the ball's tile is uncovered while its
    // neighbours are open to touch but stay dark.
    PutMasksOnOpenTiles(_openTiles.size(), true);
    AddAdjacentTiles();
    HideCursor();
    RevealAndLock();
}

engine::Routine MagicBallTutorialStrategy::StrategyRoutine() {
    co_await engine::NextFrame{};
    co_await engine::WaitUntil{[this] { return _magicBallOnBoard; }};
    co_await PlayCursorGesture(Gesture);
}

void MagicBallTutorialStrategy::Dispose() {
    BoardTutorialStrategy::Dispose();
    Unsubscribe();
}

// --- Power-up use ------------------------------------------------------------------------------

engine::Routine PowerUpUseTutorialStrategy::SetupStrategy() {
    // Neighbours are not added here, so the open tiles and the holes match.
    PutMasksOnOpenTiles(_openTiles.size(), true);
    HideCursor();
    RevealAndLock();
    co_return;
}

engine::Routine PowerUpUseTutorialStrategy::StrategyRoutine() {
    co_await engine::NextFrame{};
    co_await PlayCursorGesture(Gesture);
}

void PowerUpUseTutorialStrategy::Dispose() {
    BoardTutorialStrategy::Dispose();
}

// --- Bonus level -------------------------------------------------------------------------------

engine::Routine BonusLevelTutorialStrategy::SetupStrategy() {
    RevealAndLock();
    // One fixed-size hole in overlay units replaces the holes per tile, so it does not scale with
    // the cell size. Its centre cell (3.5, 4) falls halfway between columns 3 and 4 in row 4.
    if (_stage.tileMaskPrefab)
        AddMask(_stage.OverlayPointOf(HoleCentreCell), HoleSize);
    co_return;
}

engine::Routine BonusLevelTutorialStrategy::StrategyRoutine() {
    // There is no gesture to show; the frame wait in PlayTutorial paces the empty rounds until
    // Dispose.
    co_return;
}

void BonusLevelTutorialStrategy::Dispose() {
    BoardTutorialStrategy::Dispose();
}

}  // namespace glimvale
