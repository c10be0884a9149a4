// Frames of a board on which every item falls or flies: the time of a frame, and the heap
// allocations made by frames in which all of them are under way (no start, no landing), which
// should be none. This file replaces the global allocation functions for its own binary; they
// only count, then use malloc.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "board/FallMotion.h"
#include "board/Tile.h"
#include "items/Item.h"
#include "presentation/ItemServices.h"
#include "items/Piece.h"
#include "items/states/BasicItemStates.h"
#include "items/states/ItemFlightStates.h"
#include "platform/di/Container.h"
#include "platform/engine/testing/AllocationCounter.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/presentation/SortingLayers.h"
#include "platform/presentation/SpriteRenderer.h"


namespace glimvale {
namespace {

using Constants::ItemType;

constexpr float Frame = 0.02f;
constexpr int Columns = 9;
constexpr int ItemsPerColumn = 11;  // a full board
// Far taller than a board, so that the falls last long enough to measure.
constexpr int ColumnHeight = 400;

class PieceLibrary final : public IPrefabLibrary {
public:
    const engine::GameObject* GetPrefabFromItemType(ItemType, int) const override { return prefab; }
    engine::GameObject* prefab = nullptr;
};

// An engine with one piece template and the items made from it.
class MotionBoard {
public:
    MotionBoard() {
        engine::SortingLayers::Set({"Default", "Midground", "Highlight", "UI"});
        auto& object = engine::GameObject::Create("Blue piece");
        object.SetActive(false);
        auto& piece = object.AddComponent<Piece>();
        piece.itemType = ItemType::BluePiece;
        piece.canFallDown = true;
        auto& spriteObject = engine::GameObject::Create("Sprite");
        spriteObject.transform().SetParent(&object.transform(), false);
        auto& sprite = spriteObject.AddComponent<engine::SpriteRenderer>();
        sprite.SetSprite("blue");
        sprite.SetSortingLayerName("Midground");
        piece.spriteRenderer = &sprite;
        library.prefab = &object;
        engine.Step(Frame);
    }
    ~MotionBoard() { engine::SortingLayers::Reset(); }

    Piece& Spawn() {
        Piece& piece = engine::Instantiate(*library.prefab->GetComponent<Piece>());
        piece.InstallDependencies(container, &library, nullptr, nullptr, nullptr);
        piece.gameObject().SetActive(true);
        piece.ResetToDefaultState();
        return piece;
    }

    // Steps one frame per iteration, restarting the items once one of them has arrived, and
    // counts the allocations of the frames that begin and end with every item under way. A
    // first full round warms the engine's reused buffers up.
    template <class UnderWay, class Restart>
    void Run(benchmark::State& state, const std::vector<Piece*>& items, UnderWay underWay,
             Restart restart) {
        const auto allUnderWay = [&] { return std::all_of(items.begin(), items.end(), underWay); };
        restart();
        while (allUnderWay())
            engine.Step(Frame);
        long counted = 0;
        long countedFrames = 0;
        for (auto _ : state) {
            if (!allUnderWay()) {
                state.PauseTiming();
                restart();
                state.ResumeTiming();
            }
            const long before = engine::testing::AllocationCount();
            engine.Step(Frame);
            if (allUnderWay()) {
                counted += engine::testing::AllocationCount() - before;
                ++countedFrames;
            }
        }
        state.SetItemsProcessed(state.iterations() * static_cast<long>(items.size()));
        state.counters["allocations_per_frame"] =
            countedFrames ? static_cast<double>(counted) / static_cast<double>(countedFrames)
                          : -1.0;
    }

    engine::Engine engine;
    di::Container container;
    PieceLibrary library;
};

// A full board of pieces, each falling down a tall column one physics step at a time.
void BM_FrameWithEveryPieceFalling(benchmark::State& state) {
    MotionBoard board;
    std::vector<std::vector<Tile*>> columns(Columns);
    for (int x = 0; x < Columns; ++x) {
        for (int y = 0; y < ColumnHeight; ++y) {
            auto& object = engine::GameObject::Create("Tile");
            object.transform().SetPosition(
                engine::Vector3(static_cast<float>(x), static_cast<float>(y), 0.0f));
            Tile& tile = object.AddComponent<Tile>();
            tile.PlaceTile(x, y);
            tile.SetInsideBorder();
            columns[static_cast<size_t>(x)].push_back(&tile);
        }
    }
    std::vector<Piece*> pieces;
    for (int i = 0; i < Columns * ItemsPerColumn; ++i)
        pieces.push_back(&board.Spawn());

    std::vector<Tile*> path;
    const auto restart = [&] {
        for (int x = 0; x < Columns; ++x) {
            const auto& column = columns[static_cast<size_t>(x)];
            for (int k = 0; k < ItemsPerColumn; ++k) {
                Piece& piece = *pieces[static_cast<size_t>(x * ItemsPerColumn + k)];
                column[static_cast<size_t>(piece.yIndex)]->RemoveItem(&piece);
                piece.ResetToDefaultState();
                piece.ChangeState<StateItemEnterBoard>();
                Tile& start = *column[static_cast<size_t>(ColumnHeight - ItemsPerColumn + k)];
                piece.PlaceItem(start.xIndex, start.yIndex);
                piece.SetItemPosition(start.xIndex, start.yIndex);
                start.AttachItemToTile(piece);
                path.assign(column.rend() - start.yIndex, column.rend() - k);
                piece.fallMotion->Fall(path, &start, 0.0f);
            }
        }
    };
    board.Run(
        state, pieces, [](const Piece* piece) { return piece->CurrentStateIs<StateItemFalling>(); },
        restart);
}
BENCHMARK(BM_FrameWithEveryPieceFalling);

// A full board of pieces flying in along their curves to targets far above.
void BM_FrameWithEveryPieceFlying(benchmark::State& state) {
    MotionBoard board;
    std::vector<Piece*> pieces;
    for (int i = 0; i < Columns * ItemsPerColumn; ++i)
        pieces.push_back(&board.Spawn());
    const auto restart = [&] {
        for (size_t i = 0; i < pieces.size(); ++i) {
            Piece& piece = *pieces[i];
            piece.ResetToDefaultState();
            const auto x = static_cast<float>(i % Columns);
            piece.SetItemPosition(engine::Vector3(x, 0.0f, 0.0f));
            piece.FlyTarget = engine::Vector3(x, 14.0f, 0.0f);
            piece.ChangeState<StateItemFlyingToBoard>();
        }
    };
    board.Run(
        state, pieces,
        [](const Piece* piece) { return piece->CurrentStateIs<StateItemFlyingToBoard>(); },
        restart);
}
BENCHMARK(BM_FrameWithEveryPieceFlying);

}  // namespace
}  // namespace glimvale
