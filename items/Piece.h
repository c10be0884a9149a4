#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "items/Item.h"
#include "items/PieceLighting.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Signal.h"
#include "platform/presentation/Animator.h"
#include "platform/presentation/Fwd.h"
#include "platform/presentation/SpriteRenderer.h"
#include "platform/tween/BatchedColorFades.h"
#include "platform/tween/Tween.h"

namespace glimvale {

class Spinner;
class Tile;

// A coloured, linkable item. It has five states beyond those of every item, and a piece
// whose health reaches 0 flies into a curtain of its colour when there is one. While the
// player draws a link it shows the link's look: the head scaled up, the linked pieces
// highlighted with a ghost wave running along them, the tool the link would leave, and the
// super-energised glow of a long link; pieces that cannot join are darkened. It also plays
// the hint wiggle and the shine of a collapse into a tool or of a spinner's energy.
class Piece : public Item {
public:
    using TileList = std::vector<engine::Ref<Tile>>;

    // The highlight sprite's order at rest.
    static constexpr int SortingOrderDefaultValue = 0;
    // The energised shine.
    static constexpr float ShineDurationDefaultValue = 0.96f;
    static constexpr float ShineStrengthDefaultValue = 0.2f;
    static constexpr float WaitDurationBetweenTwoGhostWavesInSeconds = 1.5f;
    static constexpr float WaitDurationBetweenTwoGhostWaveStepsInSeconds = 0.1f;
    static constexpr float GhostWaveFadeDurationInSeconds = 0.25f;
    static constexpr float GhostWaveStartFadeStrength = 0.6f;
    static constexpr float GhostWaveEndFadeStrength = 1.0f;
    // A ghost wave runs along links of 1 to this many highlighted pieces; a longer link
    // glows super-energised instead.
    static constexpr std::size_t GhostWaveMaxHighlightedPieces = 11;
    static constexpr float ApplyLightDurationInSeconds = 0.35f;
    static constexpr engine::Color LightenedColor{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr engine::Color DarkenedColor{0.5f, 0.5f, 0.5f, 1.0f};
    static constexpr int ScaledUpSpriteRendererSortingOrder = 3;
    static constexpr int ScaledUpHighlightSpriteSortingOrder = 2;
    static constexpr int ScaledDownSpriteRendererSortingOrder = 1;
    static constexpr int ScaledDownHighlightSpriteSortingOrder = 0;
    static constexpr float HighlightItemFadeEndValue = 1.0f;
    static constexpr float HighlightItemFadeDurationInSeconds = 0.35f;
    static constexpr float HintItemScale = 1.35f;
    static constexpr float HintRotationDegree = 15.0f;
    static constexpr float HintTotalDurationInSeconds = 0.35f;
    static constexpr engine::SpriteMaskInteraction DefaultPieceMaskInteraction =
        engine::SpriteMaskInteraction::VisibleOutsideMask;

    // The parameters of the piece's animation state machine and the shine's material value.
    static constexpr int ScaleUpParameter = engine::Animator::StringToHash("Scale Up");
    static constexpr int HighlightParameter = engine::Animator::StringToHash("Highlight");
    static constexpr int ShakeParameter = engine::Animator::StringToHash("Shake");
    static constexpr int SuperEnergizedParameter = engine::Animator::StringToHash("SuperEnergized");
    static constexpr int EnergizedParameter = engine::Animator::StringToHash("Energized");
    static constexpr std::string_view LightProperty = "light";

    // --- Template values ---------------------------------------------------------------------
    engine::Ref<engine::Animator> pieceAnimator;
    // Shown on the head piece of a long link.
    engine::Ref<IParticleSystemGroup> superLinkParticles;
    engine::Ref<IParticleSystemGroup> highlightFx;
    // The glow behind a highlighted piece.
    engine::Ref<engine::SpriteRenderer> highlightSpriteRenderer;
    // Used by the shine; its "light" value rises from 0 to the shine strength.
    std::shared_ptr<engine::Material> highlightMaterial;
    std::string defaultHighlightSprite;
    std::string superEnergizeHighlightSprite;
    // The main sprite's material at rest.
    std::shared_ptr<engine::Material> defaultMaterial;
    // The piece's own picture (the main sprite's when the template names none) and the tool
    // previews; a preview the template lacks shows the piece's own picture.
    std::string spriteDefault;
    std::string spriteRocketDiagonal;
    std::string spriteRocketVertical;
    std::string spriteRocketHorizontal;
    std::string spriteBomb;
    std::string spriteSpinner;
    // The tail piece's trail when a link collapses.
    engine::Ref<IParticleSystemGroup> linkCollapseTrailParticleGroup;
    // Shown while energised.
    engine::Ref<IParticleSystemGroup> selectionParticleGroup;

    // --- State of this use ------------------------------------------------------------------
    // The link's tiles, tail first and head last, when the link collapses into a tool; set by
    // the touch state before the collapse.
    TileList collapsePath;
    // This piece's place in collapsePath.
    int collapsePathIndex = -1;
    // The tool identity of the spinner that energised the piece.
    int energizingSpinnerId = 0;


    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

    void ResetToDefaultState() override;
    void Break() override;
    ItemState* GetNextStateAfterHealthBecomesZero() override;
    // A linked piece does not fall either.
    bool FallDisabled() const override;

    // Where a piece goes when no curtain takes it: it disappears at once after collapsing
    // into a tool during this use, and breaks on its tile otherwise.
    ItemState* GetNextStateIfThereIsNoCurtain();
    // Straight to destruction, without looking for a curtain.
    void BreakWithoutFlyingToCurtain();
    // Keeps the spinner's identity and waits for its activation (allowed only from the
    // interrupted fall).
    void Energize(const Spinner& spinner);

    // --- Link display ------------------------------------------------------------------------
    void AddToLink();
    // The head of the link is drawn above the other pieces.
    void ScaleUp();
    void ScaleDown();
    // On: highlighted, glowing, waved over and never darkened. Off: back to rest, and when no
    // piece is highlighted any more every piece wishes to be lit. A linked piece also drives
    // its animator's highlight; an energized one leaves it as it is.
    enum class HighlightAnimator { Untouched, Driven };
    void HighlightItem(bool on, HighlightAnimator animator);
    // Shows or hides the glow only.
    void Highlight(bool on);
    bool IsHighlighted() const { return _highlighted; }
    // Previews the tool a link of these tiles (first to last) would leave, by its length.
    void SetSprite(std::span<const engine::Ref<Tile>> tiles);
    void ResetSpriteToDefault();
    void EnableSuperEnergize();
    void DisableSuperEnergize();
    void PlaySuperLinkParticles();
    void StopSuperLinkParticles();
    // The energised look's particles; stopping also clears them.
    void PlaySelectionParticles();
    void StopSelectionParticles();
    void Shake();
    void StopShake();

    // --- Lighting: a wish, and a look that follows it when applied ---------------------------
    void DarkenPiece() { _lightened = false; }
    void LightenPiece() { _lightened = true; }
    bool IsLightened() const { return _lightened; }
    // Fades to the wished look when the piece does not have it yet.
    void ApplyLight();

    // The main sprite shows only outside sprite masks while the piece falls and ignores them
    // at rest.
    void EnableMaskInteraction();
    void DisableMaskInteraction();

    // --- Hint, shine ---------------------------------------------------------------------------
    void PlayHintMovement();
    // Ends the wiggle where it ends.
    void KillHintMovement();
    // Lights the main sprite's highlight material up to `shine` over `duration`, one physics
    // step at a time, and leaves the piece out of the ghost waves from then on.
    engine::Routine Shine(float shine, float duration);

    // What the pieces of its scene share: the lighting wishes, the highlighted pieces and
    // their ghost wave.
    PieceLighting& Lighting() const { return PieceLighting::Of(*this); }

protected:
    // The five piece states, in the order their constructors rely on.
    void RegisterStates(ItemStateController& controller) override;

private:
    // Copies of a piece start without the subscriptions and animations of the original.
    struct PerUse {
        PerUse() = default;
        PerUse(const PerUse&) {}
        PerUse& operator=(const PerUse&) { return *this; }

        // The lighting subscribed to, the scene's, which outlives its pieces.
        PieceLighting* lighting = nullptr;
        PieceLighting::Event::Token darkenToken = 0;
        PieceLighting::Event::Token lightenToken = 0;
        PieceLighting::Event::Token applyLightingToken = 0;
        tween::BatchedColorFades::Handle lightFade;
        tween::Sequence hintSequence;
    };

    // Shows a picture on the main sprite; a missing one shows the piece's own.
    void ShowPicture(const std::string& sprite);
    void SetAnimatorParameter(int parameter, bool value);
    void SubscribeToLighting();
    void UnsubscribeFromLighting();
    void AddToHighPieces();
    void RemoveFromHighPieces();

    PerUse _perUse;
    bool _lightened = true;
    bool _highlighted = false;
    // A fresh piece's sprite is white, so it already looks lit.
    bool _lighteningApplied = true;
};

}  // namespace glimvale
