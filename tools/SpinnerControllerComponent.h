#pragma once

#include <array>

#include "core/constants/Constants.h"
#include "core/state/WorkMonitor.h"
#include "platform/engine/Object.h"

namespace glimvale {

class Board;
class ProgressSnapshot;
class Spinner;
struct ItemCreatedEventArgs;
struct SpinnerActivationCompleteEventArgs;

// The board component that keeps spinners going off at the same time on different colours.
// A spinner's colours are claimed from its choice to its SpinnerActivationCompleted; the
// choice walks the colours on the board most numerous first, skips claimed ones and, when
// every colour there is claimed, takes the most numerous anyway. A colour two spinners hold
// stays claimed until both have completed.
//
// On the board's object for the length of a level: from its creation it binds every spinner
// made to itself and frees a spinner's colours on its completion. Main thread only.
class SpinnerControllerComponent final : public WorkMonitorableBehaviour {
public:
    void Awake() override;
    void OnDestroy() override;

    // Keeps the board, whose pieces the choice counts, and its progress snapshot.
    void Configure(Board& board);

    // Gives the spinner the colours it still lacks (one for a spinner, two for a mega spinner;
    // one it was swiped onto counts), in the order taken.
    void GetPieceColorsToSelect(Spinner& spinner);
    void AddItemColorToSelect(Constants::ItemType pieceType);
    // Frees each of the spinner's colours once.
    void RemoveSelectedItemType(const Spinner& spinner);
    bool IsClaimed(Constants::ItemType pieceType) const;

private:
    // Its hub handlers, listed once for subscribing and unsubscribing.
    static auto HubHandlers();
    void ItemCreatedEventHandler(const ItemCreatedEventArgs& args);
    void SpinnerActivationCompletedEventHandler(const SpinnerActivationCompleteEventArgs& args);

    engine::Ref<Board> _board;
    ProgressSnapshot* _progressSnapshot = nullptr;
    // How many spinners hold each colour, in colour order.
    std::array<int, Constants::PieceList.size()> _spinnerColors{};
    bool _subscribed = false;
};

}  // namespace glimvale
