/*
 * Counts, for each piece colour, the spinners that hold it, and gives a spinner colours whose
 * count is zero where it can. A created spinner is bound here through the hub; the choice then
 * hands colours to the spinner, whose own call claims them back in this component. The completion
 * event lowers the counts by reading the spinner's colour list, so that list must still be intact
 * when the event is raised.
 */
#include "tools/SpinnerControllerComponent.h"

#include <algorithm>
#include <cstddef>
#include <tuple>

#include "board/Board.h"
#include "core/events/EventManager.h"
#include "core/events/HubHandlers.h"
#include "platform/engine/Component.h"
#include "tools/Spinner.h"

namespace glimvale {

// The return type is deduced, so this definition has to stay above Awake and OnDestroy, which use
// it.
auto SpinnerControllerComponent::HubHandlers() {
    return std::tuple{
        Handle(EventManager::OnItemCreated, &SpinnerControllerComponent::ItemCreatedEventHandler),
        Handle(EventManager::OnSpinnerActivationCompleted,
               &SpinnerControllerComponent::SpinnerActivationCompletedEventHandler)};
}

using Constants::ItemType;

namespace {

// The colour's place in colour order, or -1 for a kind that is no piece.
int ColorIndex(ItemType pieceType) {
    const auto found =
        std::find(Constants::PieceList.begin(), Constants::PieceList.end(), pieceType);
    return found == Constants::PieceList.end()
               ? -1
               : static_cast<int>(found - Constants::PieceList.begin());
}

}  // namespace

void SpinnerControllerComponent::Awake() {
    WorkMonitorableBehaviour::Awake();
    SubscribeAll(this, HubHandlers());
    _subscribed = true;
}

void SpinnerControllerComponent::OnDestroy() {
    // Without an earlier Awake, or on a second call, there is nothing to unsubscribe.
    if (!_subscribed)
        return;
    _subscribed = false;
    UnsubscribeAll(this, HubHandlers());
}

void SpinnerControllerComponent::Configure(Board& board) {
    _board = &board;
    _progressSnapshot = board.ProgressSnapshot();
}

// A mega spinner may end with one colour: with every colour claimed and red leading, the fallback
// adds red and stops.
void SpinnerControllerComponent::GetPieceColorsToSelect(Spinner& spinner) {
    const std::size_t wanted = spinner.WantedColorCount();
    const Board* board = _board.Get();
    if (spinner.SelectedPieceColors().size() >= wanted || !board)
        return;
    const auto has = [&spinner](ItemType pieceType) {
        const auto& colors = spinner.SelectedPieceColors();
        return std::find(colors.begin(), colors.end(), pieceType) != colors.end();
    };
    // Colours that are not on the board are passed over: a beam-less spinner would be lost.
    const Board::PieceCounts counts = board->GetSortedCurrentPieceCounts();
    // With red 5, green 4, blue 2 and red held by another, a mega spinner skips red, then takes
    // green and blue.
    for (const auto& [pieceType, count] : counts) {
        if (spinner.SelectedPieceColors().size() >= wanted)
            return;
        if (count > 0 && !IsClaimed(pieceType) && !has(pieceType))
            spinner.AddPieceColorToSelect(pieceType);
    }
    // Every colour there is claimed: the most numerous anyway, once.
    if (spinner.SelectedPieceColors().size() < wanted && !counts.empty() &&
        counts.front().second > 0 && !has(counts.front().first))
        spinner.AddPieceColorToSelect(counts.front().first);
}

void SpinnerControllerComponent::AddItemColorToSelect(ItemType pieceType) {
    if (const int index = ColorIndex(pieceType); index >= 0)
        ++_spinnerColors[static_cast<std::size_t>(index)];
}

void SpinnerControllerComponent::RemoveSelectedItemType(const Spinner& spinner) {
    for (ItemType pieceType : spinner.SelectedPieceColors())
        if (const int index = ColorIndex(pieceType); index >= 0) {
            int& holders = _spinnerColors[static_cast<std::size_t>(index)];
            // Stops at zero: at -1 the next claim would only bring the count to 0, and a held
            // colour would look free.
            holders = std::max(0, holders - 1);
        }
}

bool SpinnerControllerComponent::IsClaimed(ItemType pieceType) const {
    const int index = ColorIndex(pieceType);
    return index >= 0 && _spinnerColors[static_cast<std::size_t>(index)] > 0;
}

void SpinnerControllerComponent::ItemCreatedEventHandler(const ItemCreatedEventArgs& args) {
    if (auto* spinner = engine::ComponentAs<Spinner>(args.item.Get()))
        spinner->BindToController(*this);
}

void SpinnerControllerComponent::SpinnerActivationCompletedEventHandler(
    const SpinnerActivationCompleteEventArgs& args) {
    // An empty reference releases nothing.
    if (const Spinner* spinner = args.spinner.Get())
        RemoveSelectedItemType(*spinner);
}

}  // namespace glimvale
