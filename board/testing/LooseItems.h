#pragma once

// The item, tile and tool tests' fixture: items and tiles made one by one from templates made
// in code, with no board around them (a test with a board uses board/testing/BoardSceneTest.h),
// and recording doubles of the presentation parts an item drives.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/FallMotion.h"
#include "board/IGenerationComponent.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "board/testing/TestPrefabLibrary.h"
#include "core/constants/Constants.h"
#include "items/Item.h"
#include "presentation/ItemServices.h"
#include "items/effects/ItemActions.h"
#include "items/effects/ItemEffects.h"
#include "items/states/BasicItemStates.h"
#include "platform/di/Container.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/presentation/SortingLayers.h"
#include "platform/presentation/SpriteRenderer.h"

namespace glimvale::testing {

class CountingToolEffect : public ToolEffect {
public:
    void Affect(Item& item) override {
        ++hits;
        item.TakeDamage();
    }
    int hits = 0;
};

class CountingDamageAction : public SpecialDamageAction {
public:
    engine::Routine Invoke() override {
        ++invocations;
        co_await engine::NextFrame{};
    }
    int invocations = 0;
};

class RecordingParticleGroup : public engine::MonoBehaviour, public IParticleSystemGroup {
public:
    void Play(bool) override {
        ++plays;
        playing = true;
    }
    void Clear() override { ++clears; }
    void Stop(bool includeChildren, engine::ParticleSystemStopBehavior behavior) override {
        stops.push_back({includeChildren, behavior});
        playing = false;
    }
    bool AllParticlesComplete() const override { return !playing; }
    void SetActive(bool active) override { activeCalls.push_back(active); }
    void PlayAndReturnToParent(engine::Transform*) override { ++playsReturning; }
    void WaitForCompletionAndReturnToParent(engine::Transform*) override { ++returnsAfterPlaying; }
    int plays = 0;
    int clears = 0;
    int playsReturning = 0;
    int returnsAfterPlaying = 0;
    std::vector<bool> activeCalls;
    struct Stopped {
        bool includeChildren;
        engine::ParticleSystemStopBehavior behavior;
    };
    std::vector<Stopped> stops;
    // Set by Play, cleared by Stop; a test ends the effect by clearing it.
    bool playing = false;
};

class RecordingSkeletonGroup : public engine::MonoBehaviour, public ISkeletonAnimationGroup {
public:
    struct Played {
        std::string name;
        int track;
    };
    float PlayAnimations(const std::string& animationName, int trackIndex, bool, float,
                         float) override {
        played.push_back({animationName, trackIndex});
        return length;
    }
    void PlayLoopingAnimations(const std::string& prefix, int track, float, float, float,
                               float) override {
        looping.push_back({prefix, track});
    }
    void PlayConsequentAnimations(const std::string& prefix, int track, float, float, float,
                                  float) override {
        consequent.push_back({prefix, track});
    }
    void LoopInTheMiddle(const std::string& prefix, int track, float, float, float,
                         float) override {
        middleLoops.push_back({prefix, track});
    }
    void CheckStart() override {}
    void ClearStates() override {}
    float length = 0.5f;
    std::vector<Played> played, looping, consequent, middleLoops;
};

// Hands out the items a test prepared, one per call.
class ScriptedGeneration : public engine::MonoBehaviour, public IGenerationComponent {
public:
    void Configure(const std::vector<TileAttribute>&,
                   const std::vector<Constants::ItemType>&) override {
        ++configured;
    }
    Item* GetNextItem() override {
        if (next.empty())
            return nullptr;
        Item* item = next.front();
        next.erase(next.begin());
        return item;
    }
    std::vector<Item*> next;
    int configured = 0;
};

// An engine, a container and the templates made in code; items are copies of them.
class LooseItemsTest : public ::testing::Test {
protected:
    LooseItemsTest() {
        engine::SortingLayers::Set(Constants::GameSortingLayers());
        engine::Random::InitState(7);
        engine::Random::SeedGeneratorSource(11);
    }
    ~LooseItemsTest() override {
        engine::Random::UnseedGeneratorSource();
        engine::SortingLayers::Reset();
    }

    template <class T = Item>
    T& AddTemplate(Constants::ItemType itemType, int health = 1,
                   Constants::ItemOrder itemOrder = Constants::ItemOrder::Mid) {
        return library.AddTemplate<T>(itemType, health, itemOrder);
    }

    // A live item of the template's kind, given its services before it wakes, then reset to
    // the template's state.
    template <class T = Item>
    T& Spawn(Constants::ItemType itemType) {
        return Spawn(*library.templates.at(itemType)->GetComponent<T>());
    }
    template <class T>
    T& Spawn(const T& prefab) {
        T& item = engine::Instantiate(prefab, &library.Holder());
        item.InstallDependencies(container, &library, nullptr, nullptr, itemPools);
        item.transform().SetParent(nullptr, false);
        item.ResetToDefaultState();
        return item;
    }

    // A live item moved on to the still state, as after entering the board.
    template <class T = Item>
    T& SpawnStill(Constants::ItemType itemType) {
        T& item = Spawn<T>(itemType);
        item.template ChangeState<StateItemEnterBoard>();
        item.template ChangeState<StateItemStill>();
        return item;
    }

    // Starts the item's fall onto `tile` behind a long wait, so that a test that does not step
    // the engine sees it falling (busy and moving) where it stands.
    static void StartWaitingFall(Item& item, Tile& tile) {
        if (!item.fallMotion) {
            ADD_FAILURE() << item.name() << " cannot fall";
            return;
        }
        Tile* const path[] = {&tile};
        item.fallMotion->Fall(path, &tile, 10.0f);
    }

    // At world (x, y, 0), where the board generator puts the tile of a cell.
    Tile& MakeTile(int x, int y, bool insideBorder = true) {
        auto& object = engine::GameObject::Create("Tile");
        object.transform().SetPosition(
            engine::Vector3(static_cast<float>(x), static_cast<float>(y), 0.0f));
        auto& tile = object.AddComponent<Tile>();
        tile.InstallDependencies(container);
        tile.PlaceTile(x, y);
        if (insideBorder)
            tile.SetInsideBorder();
        else
            tile.ConfigureTile();
        return tile;
    }

    // A width x height grid of playing tiles, each stored on its cell.
    std::unique_ptr<TileMatrix> MakeFilledGrid(int width, int height) {
        LevelFormat level;
        level.width = width;
        level.height = height;
        TileFormat fillable;
        fillable.type = Constants::TileType::Fillable;
        level.tileFormatMatrix.resize(static_cast<size_t>(width));
        for (auto& column : level.tileFormatMatrix)
            column.row.assign(static_cast<size_t>(height), fillable);
        auto grid = std::make_unique<TileMatrix>(level);
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y)
                grid->Set(x, y, &MakeTile(x, y));
        return grid;
    }

    engine::Engine engine;
    di::Container container;
    TestPrefabLibrary library;
    // The pools spawned items are given; none unless a test sets them.
    IItemPools* itemPools = nullptr;
};

}  // namespace glimvale::testing
