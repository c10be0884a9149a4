/*
 * Sets up a scene in which tests can watch how a piece changes its look. The fixture's constructor
 * sets the link thresholds, registers a blue piece template and offers a link display to the
 * scene; its destructor withdraws that display. Tests then clone the template with NewPiece or
 * PutPiece, step the engine's frames and read the results through the static helpers, which reach
 * into the piece's renderer, animator and particle groups. A kind other than blue needs its own
 * MakePieceTemplate call before a piece of it can be made.
 */
#pragma once

// A piece template with every part the piece's look drives (glow, animation state machine,
// particle groups, tool previews), the tunable link thresholds 4, 7, 9 and 12, and the
// level's link display for the ghost wave.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/testing/LooseItems.h"
#include "board/Tile.h"
#include "items/CurtainRegistry.h"
#include "core/constants/Constants.h"
#include "items/ILinkDisplay.h"
#include "items/Piece.h"
#include "items/states/BasicItemStates.h"
#include "platform/engine/Scene.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Animator.h"
#include "platform/presentation/AnimatorController.h"
#include "platform/presentation/SpriteRenderer.h"
#include "progress/config/Configurations.h"

namespace glimvale::testing {

// A curtain with as much room as a test gives it.
class FakeCurtain final : public engine::MonoBehaviour, public ICurtain {
public:
    int Capacity() const override { return capacity; }
    engine::Vector3 CounterPosition() const override { return counter; }
    // Null stands for a curtain without a blocker.
    engine::Ref<CurtainBlocker> Blocker() const override { return nullptr; }

    int capacity = 0;
    engine::Vector3 counter;
};

// Hosts routines on itself, so they belong to an object of the test scene.
class TestLinkDisplay final : public engine::MonoBehaviour, public ILinkDisplay {
public:
    engine::MonoBehaviour& RoutineHost() override { return *this; }
};

class PieceTest : public LooseItemsTest {
protected:
    // Fifty frames make one second; StepSeconds both divides by this and steps with it.
    static constexpr float FrameSeconds = 0.02f;

    PieceTest() {
        configurations.SetRocketCount(4);
        configurations.SetBombCount(7);
        configurations.SetSpinnerCount(9);
        configurations.SetLongLinkExplosionCount(12);
        MakePieceTemplate(Constants::ItemType::BluePiece);

        // Pieces find the display through the scene's services, so it is a component of a real
        // scene object and not a plain member.
        auto& displayObject = engine::GameObject::Create("Link Display");
        linkDisplay = &displayObject.AddComponent<TestLinkDisplay>();
        displayObject.scene().services().Provide<ILinkDisplay>(*linkDisplay);
    }
    ~PieceTest() override {
        // Runs while the base fixture, and with it the engine and the scene, still exists.
        engine.ActiveScene().services().Withdraw<ILinkDisplay>(*linkDisplay);
    }

    // What the scene's pieces share for their looks.
    PieceLighting& Lighting() { return engine.ActiveScene().services().Own<PieceLighting>(); }

    // Registers the template in the library under its kind, where NewPiece looks it up.
    Piece& MakePieceTemplate(Constants::ItemType kind) {
        Piece& piece = AddTemplate<Piece>(kind);
        // The kind's number is taken over as the colour's number, so this holds only for kinds
        // whose values match in both enumerations.
        piece.color = static_cast<Constants::ItemColor>(static_cast<int>(kind));
        piece.canFallDown = piece.isLinkable = true;
        // Each sprite gets a name of its own, so a test can tell from the name alone which look
        // was chosen.
        piece.spriteDefault = "Own";
        piece.spriteRocketVertical = "RocketVertical";
        piece.spriteRocketHorizontal = "RocketHorizontal";
        piece.spriteRocketDiagonal = "RocketDiagonal";
        piece.spriteBomb = "Bomb";
        piece.spriteSpinner = "Spinner";
        piece.defaultHighlightSprite = "Glow";
        piece.superEnergizeHighlightSprite = "SuperGlow";

        engine::GameObject& object = piece.gameObject();
        auto& glowObject = engine::GameObject::Create("Glow");
        glowObject.transform().SetParent(&object.transform(), false);
        piece.highlightSpriteRenderer = &glowObject.AddComponent<engine::SpriteRenderer>();
        piece.superLinkParticles = &AddParticles(object, "Super Link");
        piece.selectionParticleGroup = &AddParticles(object, "Selection");
        piece.linkCollapseTrailParticleGroup = &AddParticles(object, "Trail");

        auto& animator = object.AddComponent<engine::Animator>();
        auto controller = std::make_shared<engine::AnimatorController>();
        // The flags a test reads back through AnimatorBool.
        for (const char* parameter :
             {"Scale Up", "Highlight", "Shake", "SuperEnergized", "Energized"})
            controller->AddParameter(parameter, engine::AnimatorParameterType::Bool);
        controller->AddState("Idle", 1.0f, true);
        animator.SetController(controller);
        piece.pieceAnimator = &animator;
        return piece;
    }

    // A live piece of the kind, on the board and still.
    Piece& NewPiece(Constants::ItemType kind = Constants::ItemType::BluePiece) {
        // A kind without a template fails here, at the lookup.
        const Piece& prefab = *library.templates.at(kind)->GetComponent<Piece>();
        Piece& piece = engine::Instantiate(prefab, &library.Holder());
        // Dependencies come first, then the reset, then the states, so the state changes run on a
        // piece that is wired and has its defaults.
        piece.InstallDependencies(container, &library, &configurations, nullptr, itemPools);
        piece.transform().SetParent(nullptr, false);
        piece.ResetToDefaultState();
        // The piece passes through entering the board on its way to still, and does not start out
        // still.
        piece.ChangeState<StateItemEnterBoard>();
        piece.ChangeState<StateItemStill>();
        return piece;
    }

    // A still piece attached to the tile at its cell.
    Piece& PutPiece(Tile& tile, Constants::ItemType kind = Constants::ItemType::BluePiece) {
        Piece& piece = NewPiece(kind);
        piece.PlaceItem(tile.xIndex, tile.yIndex);
        piece.SnapPositionToGrid();
        tile.AttachItemToTile(piece);
        return piece;
    }

    // Casting to a reference throws std::bad_cast when the group is not a recording one, so a
    // wrongly built piece fails the test at once.
    static RecordingParticleGroup& Particles(const engine::Ref<IParticleSystemGroup>& group) {
        return dynamic_cast<RecordingParticleGroup&>(*group);
    }
    static const std::string& GlowOf(const Piece& piece) {
        return piece.highlightSpriteRenderer->sprite();
    }
    static bool AnimatorBool(const Piece& piece, int parameter) {
        return piece.pieceAnimator->GetBool(parameter);
    }

    // Rounds to the nearest whole frame, since a plain cast could lose one to float error: 0.5
    // seconds steps 25 frames, and 0.005 seconds steps none.
    void StepSeconds(float seconds) {
        engine.StepFrames(static_cast<int>(seconds / FrameSeconds + 0.5f), FrameSeconds);
    }

    // NewPiece hands out its address, so the pieces of one test share these settings.
    Configurations configurations;
    TestLinkDisplay* linkDisplay = nullptr;

private:
    // Adds the group on a child object of its own, in the recording type that Particles casts back
    // to.
    static RecordingParticleGroup& AddParticles(engine::GameObject& parent, const char* name) {
        auto& object = engine::GameObject::Create(name);
        object.transform().SetParent(&parent.transform(), false);
        return object.AddComponent<RecordingParticleGroup>();
    }
};

}  // namespace glimvale::testing
