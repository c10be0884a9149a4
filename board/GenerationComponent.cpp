/*
 * Chooses the kind of the next generated item and has the board create it. Configure fills a queue
 * of fixed kinds and a weighted table; GetNextItem uses up the queue first and then draws from the
 * table, whose colour weights can be rebalanced from the board's piece counts just before a draw.
 * Events take finished task kinds out of the table and switch the rebalancing off and on.
 * InstallDependencies must come before the first item is asked for, since drawing goes through the
 * configurations and the board.
 */
#include "board/GenerationComponent.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "board/DynamicGenerationManager.h"
#include "board/IGenerationBoard.h"
#include "board/Tile.h"
#include "core/events/EventManager.h"
#include "core/events/HubHandlers.h"
#include "items/Item.h"
#include "platform/engine/Format.h"
#include "platform/engine/Random.h"
#include "progress/config/Configurations.h"
#include "tools/ToolKinds.h"

namespace glimvale {

// One list serves both Awake and OnDestroy, so what is subscribed is also what is unsubscribed.
// Its return type is deduced, so it has to be defined above them.
auto GenerationComponent::HubHandlers() {
    return std::tuple{Handle(EventManager::OnTaskCountReached,
                             &GenerationComponent::TaskCountReachedEventHandler),
                      Handle(EventManager::OnSpinnerActivationCompleted,
                             &GenerationComponent::SpinnerActivationCompletedEventHandler),
                      Handle(EventManager::OnStillStateStarted,
                             &GenerationComponent::StillStateStartedEventHandler),
                      Handle(EventManager::OnFallStateStarted,
                             &GenerationComponent::FallStateStartedEventHandler)};
}

using Constants::ItemType;

// Only addresses are kept: the three objects belong to the caller and must outlive their use here.
void GenerationComponent::InstallDependencies(const Configurations& configurations,
                                              DynamicGenerationManager& dynamicGenerationManager,
                                              IGenerationBoard& board) {
    _configurations = &configurations;
    _dynamicGenerationManager = &dynamicGenerationManager;
    _board = &board;
}

void GenerationComponent::Awake() {
    SubscribeAll(this, HubHandlers());
}

void GenerationComponent::OnDestroy() {
    UnsubscribeAll(this, HubHandlers());
}

// --- Set-up ---------------------------------------------------------------------------------

std::optional<std::string> GenerationComponent::FindGenerationListFault(
    const GenerationListAttribute& list) {
    // Kinds and weights are matched by index, and removing a kind removes its weight.
    std::set<ItemType> seen;
    for (ItemType kind : list.generationList)
        if (!seen.insert(kind).second)
            return engine::Format("generation list: {0} is listed twice",
                                  Constants::ToString(kind));
    // No weights at all means the default weight for each kind. Two weights for three kinds would
    // make ArrangeWeights read past the end; four for three pass, and the surplus one is not read.
    if (!list.weights.empty() && list.weights.size() < list.generationList.size())
        return engine::Format(
            "generation list: {0} weights for {1} kinds; give one per kind or none",
            list.weights.size(), list.generationList.size());
    return std::nullopt;
}

// Goes through the whole level and throws at the first faulty list, naming the cell by column and
// row. The level itself is not changed.
void GenerationComponent::CheckGenerationLists(const LevelFormat& level) {
    for (std::size_t x = 0; x < level.tileFormatMatrix.size(); ++x) {
        const auto& column = level.tileFormatMatrix[x].row;
        for (std::size_t y = 0; y < column.size(); ++y)
            for (const TileAttribute& attribute : column[y].tileAttributeList)
                if (const auto* list = std::get_if<GenerationListAttribute>(&attribute))
                    if (auto fault = FindGenerationListFault(*list))
                        throw LevelFormatException(engine::Format(
                            "Level \"{0}\": cell ({1}, {2}): {3}", level.name, x, y, *fault));
    }
}

void GenerationComponent::Configure(const std::vector<TileAttribute>& attributeList,
                                    const std::vector<ItemType>& allGeneratedPieceTypesInLevel) {
    // Everything is checked before anything changes.
    for (const TileAttribute& attribute : attributeList) {
        if (const auto* list = std::get_if<GenerationListAttribute>(&attribute)) {
            if (auto fault = FindGenerationListFault(*list)) {
                const Tile* tile = GetComponent<Tile>();
                throw LevelFormatException(engine::Format("Generation tile ({0}, {1}): {2}",
                                                          tile ? tile->xIndex : 0,
                                                          tile ? tile->yIndex : 0, *fault));
            }
        }
    }

    // Only colours stand in for a random piece; each once.
    _allGeneratedPieceTypesInLevel.clear();
    // The order of first appearance is kept. The result is the fallback for random pieces and for
    // a table that has run empty.
    for (ItemType kind : allGeneratedPieceTypesInLevel)
        if (Constants::Pieces.Contains(kind) &&
            std::find(_allGeneratedPieceTypesInLevel.begin(), _allGeneratedPieceTypesInLevel.end(),
                      kind) == _allGeneratedPieceTypesInLevel.end())
            _allGeneratedPieceTypesInLevel.push_back(kind);

    // With several lists, the last one's kinds and weights win, while their queues are joined in
    // order.
    for (const TileAttribute& attribute : attributeList) {
        if (const auto* list = std::get_if<GenerationListAttribute>(&attribute)) {
            _generationListCopy = list->generationList;
            _generationWeightsCopy = list->weights;
            _itemTypesQueue.insert(_itemTypesQueue.end(), list->generationQueue.begin(),
                                   list->generationQueue.end());
        }
    }
    // The table is built from the copies, which stay as the configured weights to return to after
    // rebalancing.
    ArrangeWeights();
}

// --- Generating -----------------------------------------------------------------------------

Item* GenerationComponent::GetNextItem() {
    ItemType kind;
    bool fromQueue = false;
    // A queued kind skips the weights, and no rebalancing is done for it.
    if (!_itemTypesQueue.empty()) {
        kind = _itemTypesQueue.front();
        _itemTypesQueue.pop_front();
        fromQueue = true;
    } else {
        kind = GetWeightedRandomItemType();
    }
    // Placed after both sources, so a random piece from the queue and one from the table are both
    // turned into a colour here.
    if (kind == ItemType::RandomPiece)
        kind = DrawRandomPiece();
    // Stored once the random piece is resolved, so the next draw can reduce the colour that was
    // really handed out. Queued kinds count too.
    _previouslyGeneratedItemType = kind;

    // The board may give no item; the null is then passed on, though the queue entry is already
    // used up.
    Item* item = _board->CreateItem(kind);
    if (item)
        item->generatedByQueue = fromQueue;
    return item;
}

ItemType GenerationComponent::DrawRandomPiece() const {
    const auto drawFrom = [](const auto& kinds) {
        return kinds[static_cast<std::size_t>(
            engine::Random::Range(0, static_cast<int>(std::size(kinds))))];
    };
    // Colours of the current table come first, then those of the level, and last the full piece
    // list, so there is a colour even when nothing was configured.
    if (!_generatedPieceTypes.empty())
        return drawFrom(_generatedPieceTypes);
    // A table without colours still has to hand out a colour.
    if (!_allGeneratedPieceTypesInLevel.empty())
        return drawFrom(_allGeneratedPieceTypesInLevel);
    return drawFrom(Constants::PieceList);
}

ItemType GenerationComponent::GetWeightedRandomItemType() {
    if (_configurations->DynamicGeneration() && !_dynamicGenerationDisabled)
        ArrangeDynamicWeights();
    // Walks the table, taking off weights until the draw is used up. With weights 2, 1, 1 and a
    // draw of 2.5, the first leaves 0.5 and the second -0.5, so the second kind is chosen.
    float remainder = engine::Random::Range(0.0f, _weightsSum);
    for (const auto& [kind, weight] : _itemType2Weight) {
        remainder -= weight;
        if (remainder < 0.0f)
            return kind;
    }
    // Reached when the table is empty or the draw is not used up, for instance through rounding;
    // GetNextItem turns this into a colour.
    return ItemType::RandomPiece;
}

// --- Weights --------------------------------------------------------------------------------

GenerationComponent::WeightTable::iterator GenerationComponent::FindWeight(ItemType itemType) {
    return std::find_if(_itemType2Weight.begin(), _itemType2Weight.end(),
                        [itemType](const auto& entry) { return entry.first == itemType; });
}

bool GenerationComponent::GeneratedPieceTypesContain(ItemType itemType) const {
    return std::find(_generatedPieceTypes.begin(), _generatedPieceTypes.end(), itemType) !=
           _generatedPieceTypes.end();
}

// Discards rebalanced weights and starts again from the copies. Kinds removed by
// RemoveItemTypeFromGeneration stay out, because it takes them from the copies as well.
void GenerationComponent::ArrangeWeights() {
    _itemType2Weight.clear();
    _generatedPieceTypes.clear();
    _weightsSum = 0.0f;
    for (std::size_t i = 0; i < _generationListCopy.size(); ++i) {
        const ItemType kind = _generationListCopy[i];
        const float weight = _generationWeightsCopy.empty() ? static_cast<float>(DefaultWeight)
                                                            : _generationWeightsCopy[i];
        _itemType2Weight.emplace_back(kind, weight);
        if (Constants::Pieces.Contains(kind))
            _generatedPieceTypes.push_back(kind);
        _weightsSum += weight;
    }
}

// The colours share their total weight in proportion to their board count to the power -e.
void GenerationComponent::ArrangeDynamicWeights() {
    // Without colours there is no weight to share out; other kinds are not rebalanced.
    if (_generatedPieceTypes.empty())
        return;
    const float exponent = _configurations->DynamicGenerationExponent();
    const IGenerationBoard::PieceCounts boardCounts = _board->GetCurrentPieceCounts();
    const auto countOf = [&boardCounts](ItemType kind) {
        const auto* at = std::find(Constants::PieceList.begin(), Constants::PieceList.end(), kind);
        // A colour without a piece counts as one.
        return static_cast<float>(
            std::max(boardCounts[static_cast<std::size_t>(at - Constants::PieceList.begin())], 1));
    };

    // The sum scales the shares so that they add up to the old total. With counts 1 and 4,
    // exponent 1 and a colour total of 10, it is 1.25, giving weights 8 and 2 where neither lower
    // limit applies.
    float inverseFrequencySum = 0.0f;
    for (ItemType kind : _generatedPieceTypes)
        inverseFrequencySum +=
            std::pow(1.0f / std::max(countOf(kind), MinPieceCountForInverseFrequency), exponent);
    // A remote exponent so large that the sum leaves the float range would spread nothing.
    if (!(inverseFrequencySum > 0.0f) || !std::isfinite(inverseFrequencySum))
        return;

    // Totalled before the next loop overwrites the weights. Only this total carries over from one
    // draw to the next, so repeated rebalancing does not pile up, and `_weightsSum` can stay as it
    // is.
    float pieceWeightSum = 0.0f;
    for (const auto& [kind, weight] : _itemType2Weight)
        if (Constants::Pieces.Contains(kind))
            pieceWeightSum += weight;
    for (auto& [kind, weight] : _itemType2Weight)
        if (Constants::Pieces.Contains(kind))
            weight = pieceWeightSum /
                     std::max(std::pow(countOf(kind), exponent), MinValueForTypeFrequency) /
                     inverseFrequencySum;

    // Runs on freshly shared weights, so one draw's reduction does not add to that of the draw
    // before.
    if (_configurations->EnhancedDynamicGeneration())
        ArrangeEnhancedDynamicGeneration();
}

// The colour handed out last loses P percent of its weight, shared evenly by the other colours.
void GenerationComponent::ArrangeEnhancedDynamicGeneration() {
    const ItemType previous = _previouslyGeneratedItemType;
    const std::size_t colourCount = _generatedPieceTypes.size();
    // Nothing handed out yet, or a kind that is no colour of the table, leaves nothing to reduce.
    // A single colour has no others to take the share, and the division below would be by zero.
    if (previous == ItemType::None || !GeneratedPieceTypesContain(previous) || colourCount == 1)
        return;
    const auto previousEntry = FindWeight(previous);
    if (previousEntry == _itemType2Weight.end())
        return;

    // More than all of the weight, or less than none, cannot move.
    const int percentage = std::clamp(
        _dynamicGenerationManager->EnhancedDynamicGenerationReductionPercentage(), 0, 100);
    const float reduction = static_cast<float>(percentage) * ReductionRatioCoefficient;
    const float previousWeight = previousEntry->second;
    // With a reduction of 0.5, a previous weight of 6 and three colours, the previous one keeps 3
    // and the other two gain 1.5 each, so the total is unchanged.
    const float share = reduction * previousWeight / static_cast<float>(colourCount - 1);
    for (auto& [kind, weight] : _itemType2Weight) {
        if (kind == previous)
            weight = (1.0f - reduction) * previousWeight;
        else if (Constants::Pieces.Contains(kind))
            weight += share;
    }
}

// A kind that is not in the table is ignored, so callers may pass kinds this tile does not
// generate.
void GenerationComponent::RemoveItemTypeFromGeneration(ItemType itemType) {
    const auto entry = FindWeight(itemType);
    if (entry == _itemType2Weight.end())
        return;
    // Read before the erase, which makes the iterator invalid.
    const float weight = entry->second;
    _itemType2Weight.erase(entry);

    const auto listed = std::find(_generationListCopy.begin(), _generationListCopy.end(), itemType);
    if (listed != _generationListCopy.end()) {
        // Taken before the kind is erased, so that the weight at the same position goes with it
        // and the later pairs still match.
        const auto index = listed - _generationListCopy.begin();
        _generationListCopy.erase(listed);
        if (!_generationWeightsCopy.empty())
            _generationWeightsCopy.erase(_generationWeightsCopy.begin() + index);
    }
    // Subtracts the weight the table held, which may be a rebalanced one, so the sum still fits
    // the entries that remain.
    _weightsSum -= weight;
}

// Gives the level's colours equal weights. If the level has none, the table stays empty with a sum
// of 0, and draws fall through to the full piece list.
void GenerationComponent::SetGenerationToPieceOnly() {
    _itemType2Weight.clear();
    for (ItemType kind : _allGeneratedPieceTypesInLevel)
        _itemType2Weight.emplace_back(kind, static_cast<float>(DefaultWeight));
    _generatedPieceTypes = _allGeneratedPieceTypesInLevel;
    _weightsSum = static_cast<float>(DefaultWeight * static_cast<int>(_itemType2Weight.size()));
}

// --- Event handlers -------------------------------------------------------------------------

void GenerationComponent::TaskCountReachedEventHandler(const TaskCountReachedEventArgs& args) {
    const ItemType itemType = args.itemType;
    // A colour also has to leave the list random pieces are drawn from, and is forgotten as the
    // previous kind.
    if (FindWeight(itemType) != _itemType2Weight.end()) {
        RemoveItemTypeFromGeneration(itemType);
        if (_previouslyGeneratedItemType == itemType)
            _previouslyGeneratedItemType = ItemType::None;
        std::erase(_generatedPieceTypes, itemType);
    }
    // A task can stand for a group of kinds; each member is then taken out as well.
    if (const auto* members = Constants::CommonTaskType2ItemTypes.TryGet(itemType))
        for (ItemType member : *members)
            RemoveItemTypeFromGeneration(member);
    // Checked after both removals, since either may have taken the last entry.
    if (_itemType2Weight.empty())
        SetGenerationToPieceOnly();
}

void GenerationComponent::SpinnerActivationCompletedEventHandler(
    const SpinnerActivationCompleteEventArgs& args) {
    // The event holds a reference that can be empty; without a spinner its secondary tool cannot
    // be read.
    const Spinner* spinner = args.spinner.Get();
    if (!spinner)
        return;
    if (spinner->secondaryToolType != ItemType::MagicBallJr &&
        spinner->secondaryToolType != ItemType::None)
        return;
    // The spinner of a level's closing run leaves generation as it is; that run and its
    // level-end detonation state come with the tool states.
    _dynamicGenerationDisabled = true;
    // The flag only stops further rebalancing; the table still holds the last rebalanced weights,
    // so the configured ones are put back here.
    ArrangeWeights();
}

// With too few pieces available, rebalancing stops for the draws that follow. Unlike the spinner
// handler, this leaves the table with its latest weights.
void GenerationComponent::FallStateStartedEventHandler(const EventArgsBase&) {
    if (!_board->HasAvailablePieces(MinPieceCountForEdg))
        _dynamicGenerationDisabled = true;
}

// Lifts the stop whichever handler set it, so it lasts at most until the board is next still.
void GenerationComponent::StillStateStartedEventHandler(const EventArgsBase&) {
    _dynamicGenerationDisabled = false;
}

}  // namespace glimvale
