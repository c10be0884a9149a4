#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "core/constants/Constants.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Object.h"
#include "platform/presentation/Animator.h"
#include "platform/presentation/Fwd.h"
#include "tools/Tool.h"

namespace glimvale {

class Piece;
class SpinnerControllerComponent;
struct ItemEnteredBoardEventArgs;

// The tool of the longest ordinary links. Going off, it takes its colours (one, or two for a
// mega spinner; the board's spinner controller keeps spinners that go off together on
// different colours), sends a beam to every piece of those colours on top of its tile, one
// after the other waitBetweenEnergiesInSeconds apart, and to pieces of those colours that
// enter the board meanwhile. A beam's time line advances by half of each physics step up to
// sendEnergyTimeInSeconds, so a beam lasts twice that in physics time; at 0.8 of it the piece
// is energised (only this spinner can hit it from then on) or, with a secondary tool kind,
// replaced by a tool of that kind that waits for the spinner. Once every colour is served the
// ring around the energised pieces takes a neighbouring link's effect of those colours, the
// back items under them a hit, and the completion breaks the energised pieces at once and
// sets off the tools it made, rockets top row first and left to right.
//
// The level's closing run has a spinner of its own that never sits on the board
// (LevelEndDetonation, StateSpinnerLevelEndDetonation).
//
// A pooled tool: each use starts with a reset. While it goes off it follows ItemEnteredBoard
// through one subscription, whatever the number of uses. Main thread only.
class Spinner : public Tool {
public:
    // Kinds a beam may make; the table it points into must outlive the beam.
    using ToolKindList = std::span<const Constants::ItemType>;

    static constexpr float WaitBetweenEnergiesOnLevelEndInSeconds = 0.15f;
    static constexpr int SortingOrderAfterActivation = 1;
    // A beam's time line advances by 1 / SendEnergyTimeStep of each physics step.
    static constexpr int SendEnergyTimeStep = 2;
    // The share of the time line at which a beam arrives.
    static constexpr float SendEnergyTimeArrivalCoefficient = 0.8f;
    static constexpr int WaitBetweenEnergiesCoefficientOnEmptyQueue = 1;
    static constexpr int Detonated = engine::Animator::StringToHash("Detonated");
    static constexpr const char* RadiusProperty = "_Radius";

    // --- Template values ------------------------------------------------------------------
    engine::Ref<IParticleSystemGroup> activationParticles;
    float waitBeforeActivationInSeconds = 0.5f;
    // The pause before a spinner of the level's closing run goes.
    float waitBeforeDetonationInSeconds = 0.3f;
    // Half the physics time one beam takes: a template sets a fraction of a second.
    float sendEnergyTimeInSeconds = 11.0f;
    float waitBetweenEnergiesInSeconds = 0.03f;
    engine::Ref<engine::Animator> detonationEffectController;
    engine::Ref<engine::SpriteRenderer> detonationAnimationSpriteRenderer;
    // The darkening overlay of the two-spinner combo.
    engine::Ref<engine::SpriteRenderer> blackOut;

    // --- State of this use ----------------------------------------------------------------
    bool createdBySuperSpinner = false;
    // The stand-in spinner of a very long link's board-wide blast.
    bool createdBySuperLink = false;
    // The kind of tool each energised piece becomes instead; None for a plain detonation.
    Constants::ItemType secondaryToolType = Constants::ItemType::None;
    // The pieces and tools of the closing run, in the order the spinner takes them.
    std::vector<engine::Ref<Item>> levelEndDetonationTargets;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;
    // The tool's reset, no tools made, no colours, no secondary kind and the overlay hidden;
    // the first reset adds the closing run's state.
    void ResetToDefaultState() override;
    engine::Routine DetonateRoutine() override;
    bool PreventsShuffle() const override { return false; }

    // Raises the completion that breaks the energised pieces and sets off the tools made.
    virtual engine::Routine SendDetonationCompletedEventRoutine();
    // How many colours the spinner works on.
    virtual std::size_t WantedColorCount() const { return 1; }

    // Appends the kind to the spinner's colours and claims it at its controller.
    void AddPieceColorToSelect(Constants::ItemType pieceType);
    // Swiped onto a piece: the piece's kind becomes the spinner's first colour.
    void SwipedOnto(Item& target) override;
    const std::vector<Constants::ItemType>& SelectedPieceColors() const {
        return _selectedPieceColors;
    }
    void BindToController(SpinnerControllerComponent& controller);

    // The closing run: each listed piece, one every WaitBetweenEnergiesOnLevelEndInSeconds,
    // takes a beam that turns it into a bomb or a rocket and spends one of the moves left;
    // each listed tool waits for the spinner; then the spinner goes and all of them go off.
    void LevelEndDetonation(std::vector<engine::Ref<Item>> items);
    // Ends a closing run before its end: its beams stop, the tools waiting for it rest on
    // their cells and nothing goes off; the spinner is destroyed. Nothing outside the run.
    void StopLevelEndDetonation();

    // One beam from the spinner to `target`: with neither a kind nor a list the piece is
    // energised, otherwise replaced by a tool of `toolType` or of a kind drawn from
    // `toolList`. A target that is gone, inactive or not a piece gets nothing.
    engine::Routine SendEnergyRoutine(engine::Ref<Item> target, Constants::ItemType toolType,
                                      ToolKindList toolList);
    // A tool of a kind drawn from `toolList` (else `toolType`) on the cell, waiting for this
    // spinner; true when none could be made.
    bool CreateAndPlaceToolOnTargetPosition(int column, int row, Constants::ItemType toolType,
                                            ToolKindList toolList);
    // The tools made go off top row first, a row from the left.
    void InformToolsOfTheirDetonationOrder();
    // A hit in the spinner's name on the back item of the cell.
    void DamageBackgroundItem(int column, int row);

    int ActiveEnergyCount() const { return _activeEnergyCount; }
    // Beams that have not reached their piece yet.
    int PendingEnergyCount() const { return _pendingEnergyCount; }
    const std::vector<engine::Ref<Piece>>& DetonatePieces() const { return _detonatePieces; }
    const std::vector<engine::Ref<Tool>>& CreatedTools() const { return _createdTools; }

private:
    engine::Routine SendEnergyToValidPieces();
    engine::Routine SendEnergyToPiece(Constants::ItemType pieceType);
    void Enqueue(Item& target);
    void ListenForEnteringPieces(bool listen);
    void ItemEnteredBoardEventHandler(const ItemEnteredBoardEventArgs& args);
    void ArriveAt(Piece& piece, Constants::ItemType toolType, ToolKindList toolList);
    // A tool of the kind, not yet active, or none for a kind that is no tool.
    Tool* CreateTool(Constants::ItemType kind);
    // Puts the tool made on the cell, switched on and waiting for this spinner.
    void PlaceCreatedTool(Tool& tool, int column, int row);

    // Targets waiting for a beam: those from _iterHead on; shared by all colours.
    std::vector<engine::Ref<Item>> _iterQueue;
    std::size_t _iterHead = 0;
    std::vector<engine::Ref<Piece>> _detonatePieces;
    std::vector<engine::Ref<Tool>> _createdTools;
    std::vector<Constants::ItemType> _selectedPieceColors;
    engine::Ref<SpinnerControllerComponent> _spinnerControllerComponent;
    engine::Coroutine _lastEnergy;
    int _activeEnergyCount = 0;
    int _pendingEnergyCount = 0;
    bool _listensForEnteringPieces = false;
};

// A spinner on two colours. With a bomb for its secondary kind it completes twice, a second
// apart: its bombs blast on the first completion and again, under its secondary identity so
// that containers count the second wave as a new tool, on the second.
class MegaSpinner final : public Spinner {
public:
    static constexpr float DelayBetweenDetonationInSeconds = 1.0f;

    void OnEnable() override;
    void ResetToDefaultState() override;
    engine::Routine SendDetonationCompletedEventRoutine() override;
    std::size_t WantedColorCount() const override { return 2; }

    int GetSecondaryToolID() const { return _secondaryToolId; }
    void SetSecondaryToolID(int id) { _secondaryToolId = id; }
    int SetRandomSecondaryToolID();

private:
    int _secondaryToolId = 0;
};

}  // namespace glimvale
