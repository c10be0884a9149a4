#pragma once

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board/DynamicGenerationManager.h"
#include "board/IGenerationBoard.h"
#include "board/IGenerationComponent.h"
#include "core/constants/Constants.h"
#include "core/level/LevelFormat.h"
#include "platform/di/Injectable.h"
#include "progress/config/Configurations.h"

namespace glimvale {

struct EventArgsBase;
struct SpinnerActivationCompleteEventArgs;
struct TaskCountReachedEventArgs;

// Decides what enters the board on one generation tile each time it empties: first the kinds
// of the tile's queue in order, then kinds drawn from its weight table. While dynamic
// generation is on, the coloured pieces' weights are redrawn before every draw so that colours
// rare on the board become likelier, and the enhanced rule moves part of the weight of the
// colour handed out last onto the other colours. A completed task's kinds stop being
// generated; once nothing is left, the tile generates the level's piece colours evenly.
//
// Dynamic generation is switched off on the tile by a fall that starts with few pieces left to
// link, or by a spinner that makes no tools (its listed weights come back then), until the
// board is still again.
class GenerationComponent : public di::Injectable<GenerationComponent>,
                            public IGenerationComponent {
public:
    // Kind and weight, in the order the kinds were added.
    using WeightTable = std::vector<std::pair<Constants::ItemType, float>>;

    static constexpr int DefaultWeight = 100;  // of each listed kind when the tile lists no weights
    static constexpr float ReductionRatioCoefficient = 0.01f;  // percent to fraction
    // Fewer available pieces than this when a fall starts switch dynamic generation off.
    static constexpr int MinPieceCountForEdg = 20;
    // Lower bound of a powered piece count in the dynamic weights.
    static constexpr float MinValueForTypeFrequency = 0.1f;
    // Lower bound of a piece count in the sum of inverse frequencies.
    static constexpr float MinPieceCountForInverseFrequency = 0.00001f;

    void InstallDependencies(const Configurations& configurations,
                             DynamicGenerationManager& dynamicGenerationManager,
                             IGenerationBoard& board);

    void Awake() override;
    void OnDestroy() override;

    // Takes the level's piece kinds and the tile's generation lists (their kinds, weights and
    // queue). A list that names a kind twice or has fewer weights than kinds is refused with a
    // LevelFormatException naming the tile; the component is then unchanged.
    void Configure(const std::vector<TileAttribute>& attributeList,
                   const std::vector<Constants::ItemType>& allGeneratedPieceTypesInLevel) override;
    // The next kind from the queue or the table, made into an item, active and not yet placed;
    // nullptr when the kind has no template. A random piece becomes one of the table's colours,
    // else one of the level's piece colours, else one of the six.
    Item* GetNextItem() override;

    const std::deque<Constants::ItemType>& ItemTypesQueue() const { return _itemTypesQueue; }
    const WeightTable& ItemType2Weight() const { return _itemType2Weight; }

    // Refuses a level with a generation list that a generation tile would refuse: a
    // LevelFormatException naming the level, the cell of its record and the fault.
    static void CheckGenerationLists(const LevelFormat& level);

private:
    // What is wrong with a generation list, or nothing.
    static std::optional<std::string> FindGenerationListFault(const GenerationListAttribute& list);

    Constants::ItemType GetWeightedRandomItemType();
    Constants::ItemType DrawRandomPiece() const;
    void ArrangeWeights();
    void ArrangeDynamicWeights();
    void ArrangeEnhancedDynamicGeneration();
    void RemoveItemTypeFromGeneration(Constants::ItemType itemType);
    void SetGenerationToPieceOnly();
    WeightTable::iterator FindWeight(Constants::ItemType itemType);
    bool GeneratedPieceTypesContain(Constants::ItemType itemType) const;

    // Its hub handlers, listed once for subscribing and unsubscribing.
    static auto HubHandlers();
    void TaskCountReachedEventHandler(const TaskCountReachedEventArgs& args);
    void SpinnerActivationCompletedEventHandler(const SpinnerActivationCompleteEventArgs& args);
    void FallStateStartedEventHandler(const EventArgsBase& args);
    void StillStateStartedEventHandler(const EventArgsBase& args);

    std::deque<Constants::ItemType> _itemTypesQueue;
    WeightTable _itemType2Weight;
    std::vector<Constants::ItemType> _generatedPieceTypes;  // the table's colours, in table order
    // The piece colours any generation tile of the level may create.
    std::vector<Constants::ItemType> _allGeneratedPieceTypesInLevel;
    std::vector<Constants::ItemType> _generationListCopy;
    std::vector<float> _generationWeightsCopy;
    float _weightsSum = 0.0f;
    Constants::ItemType _previouslyGeneratedItemType = Constants::ItemType::None;
    bool _dynamicGenerationDisabled = false;

    const Configurations* _configurations = nullptr;
    DynamicGenerationManager* _dynamicGenerationManager = nullptr;
    IGenerationBoard* _board = nullptr;
};

}  // namespace glimvale
