/*
 * Runs a linkable board piece through its pooled life: it passes breaking, energizing and linking
 * to the item's state machine and handles the looks that go with them. Lighting works in two
 * steps: shared darken and lighten events only set a wish, and a later apply event starts the
 * fade. A highlighted piece also puts its main sprite in a list shared through PieceLighting,
 * which tells when the last highlight is gone. Enabling subscribes to those events and disabling
 * unsubscribes, while ResetToDefaultState clears the link path, the highlight and the darkening.
 */
#include "items/Piece.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "board/Tile.h"
#include "core/events/EventManager.h"
#include "items/ILinkDisplay.h"
#include "items/states/BasicItemStates.h"
#include "items/states/PieceStates.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Material.h"
#include "platform/presentation/ParticleSystem.h"
#include "platform/presentation/SpriteRenderer.h"
#include "platform/tween/BatchedColorFades.h"
#include "platform/tween/RendererTweens.h"
#include "platform/tween/TransformTweens.h"
#include "tools/ToolKinds.h"
#include "tools/ToolThresholds.h"

namespace glimvale {

namespace {

// Stops the emission of every particle system of an effect group, children included; the
// particles already out play on.
void StopEmitting(IParticleSystemGroup* group) {
    // A null group is accepted: the cast then yields null and the function returns.
    auto* component = dynamic_cast<engine::Component*>(group);
    if (!component)
        return;
    for (engine::ParticleSystem* system :
         component->gameObject().GetComponentsInChildren<engine::ParticleSystem>(true))
        system->Stop(false, engine::ParticleSystemStopBehavior::StopEmitting);
}


}  // namespace

// --- Life cycle -------------------------------------------------------------------------------

void Piece::Awake() {
    Item::Awake();
    // Room for a long link, so releasing one does not grow each piece's copy of it.
    constexpr std::size_t CollapsePathRoom = 24;
    collapsePath.reserve(CollapsePathRoom);
    // A picture named by the template wins. Otherwise the renderer's sprite is kept now, before a
    // tool preview can replace it.
    if (spriteDefault.empty())
        if (const auto* sprite = spriteRenderer.Get())
            spriteDefault = sprite->sprite();
}

void Piece::OnEnable() {
    Item::OnEnable();
    SubscribeToLighting();
}

void Piece::OnDisable() {
    Item::OnDisable();
    UnsubscribeFromLighting();
    // A piece back in its pool is highlighted no more.
    RemoveFromHighPieces();
}

void Piece::OnDestroy() {
    Item::OnDestroy();
    // Repeating the cleanup of OnDisable does no harm, because unsubscribing returns at once when
    // the lighting pointer is already null.
    UnsubscribeFromLighting();
    RemoveFromHighPieces();
}

void Piece::RemapReferences(const engine::ObjectRemap& remap) {
    Item::RemapReferences(remap);
    // Only the references listed here are remapped, so a new Ref field that points into the
    // piece's own objects belongs in this list too.
    remap.Remap(pieceAnimator);
    remap.Remap(superLinkParticles);
    remap.Remap(highlightFx);
    remap.Remap(highlightSpriteRenderer);
    remap.Remap(linkCollapseTrailParticleGroup);
    remap.Remap(selectionParticleGroup);
}

void Piece::ResetToDefaultState() {
    Item::ResetToDefaultState();
    collapsePath.clear();
    collapsePathIndex = -1;
    if (auto* glow = highlightSpriteRenderer.Get())
        glow->SetSortingOrder(SortingOrderDefaultValue);
    if (auto* sprite = spriteRenderer.Get())
        sprite->SetSharedMaterial(defaultMaterial);
    EnableMaskInteraction();
    // This hides the glow and nothing more; the highlighted flag and the shared list are reset
    // separately below.
    Highlight(false);
    if (IParticleSystemGroup* fx = highlightFx.Get()) {
        fx->Clear();
        StopEmitting(fx);
    }
    // The wish has to be set before ApplyLight, which compares it with the look last applied. A
    // darkened piece fades back to white, while a lit one starts no fade.
    _lightened = true;
    _highlighted = false;
    RemoveFromHighPieces();
    ApplyLight();
    DisableSuperEnergize();
    StopSuperLinkParticles();
    ResetSpriteToDefault();
    FlyTarget.reset();
}

void Piece::RegisterStates(ItemStateController& controller) {
    // The ChangeState and GetState calls of this class name these states, so a state used there
    // has to be registered here.
    controller.RegisterState<StatePieceLinked>();
    controller.RegisterState<StatePieceBreak>();
    controller.RegisterState<StatePieceCollapsingLink>();
    controller.RegisterState<StatePieceEnergized>();
    controller.RegisterState<StatePieceFlyingToCurtain>();
}

// --- Breaking ---------------------------------------------------------------------------------

void Piece::Break() {
    // The curtain flight is the common way out for a broken piece, the same state that is chosen
    // when health reaches zero. GetNextStateIfThereIsNoCurtain supplies what follows when no
    // curtain takes it.
    ChangeState<StatePieceFlyingToCurtain>();
}

void Piece::BreakWithoutFlyingToCurtain() {
    ChangeState<StateItemDestroy>();
}

ItemState* Piece::GetNextStateIfThereIsNoCurtain() {
    auto* controller = StateController();
    if (!controller)
        return nullptr;
    // Having collapsed into a tool selects plain destruction, so the piece does not also play its
    // own break.
    if (controller->GetState<StatePieceCollapsingLink>().Activated())
        return &controller->GetState<StateItemDestroy>();
    return &controller->GetState<StatePieceBreak>();
}

void Piece::Energize(const Spinner& spinner) {
    // Stored before the state change, so the identity is already in place when the energized state
    // is entered.
    energizingSpinnerId = spinner.GetToolID();
    ChangeState<StatePieceEnergized>();
}

ItemState* Piece::GetNextStateAfterHealthBecomesZero() {
    return &StateController()->GetState<StatePieceFlyingToCurtain>();
}

bool Piece::FallDisabled() const {
    return Item::FallDisabled() || CurrentStateIs<StatePieceLinked>();
}

void Piece::EnableMaskInteraction() {
    if (auto* sprite = spriteRenderer.Get())
        sprite->SetMaskInteraction(DefaultPieceMaskInteraction);
}

void Piece::DisableMaskInteraction() {
    if (auto* sprite = spriteRenderer.Get())
        sprite->SetMaskInteraction(engine::SpriteMaskInteraction::None);
}

// --- Link display -------------------------------------------------------------------------------

void Piece::AddToLink() {
    ChangeState<StatePieceLinked>();
}

// Raises the sprite to order 3 and the glow to 2. Both then lie above the sprites of scaled-down
// pieces at 1, and the glow stays just behind its own sprite.
void Piece::ScaleUp() {
    if (auto* sprite = spriteRenderer.Get())
        sprite->SetSortingOrder(ScaledUpSpriteRendererSortingOrder);
    if (auto* glow = highlightSpriteRenderer.Get())
        glow->SetSortingOrder(ScaledUpHighlightSpriteSortingOrder);
    SetAnimatorParameter(ScaleUpParameter, true);
}

void Piece::ScaleDown() {
    if (auto* sprite = spriteRenderer.Get())
        sprite->SetSortingOrder(ScaledDownSpriteRendererSortingOrder);
    if (auto* glow = highlightSpriteRenderer.Get())
        glow->SetSortingOrder(ScaledDownHighlightSpriteSortingOrder);
    SetAnimatorParameter(ScaleUpParameter, false);
}

void Piece::Highlight(bool on) {
    if (auto* glow = highlightSpriteRenderer.Get())
        glow->SetEnabled(on);
}

// Switches the whole highlight, not just the glow. The flag is set first and shields the piece
// from later darken events. A piece without a highlight sprite skips the glow, particles and
// shared list, but still updates the flag, the animator when driven, and the ghost wave.
void Piece::HighlightItem(bool on, HighlightAnimator animator) {
    _highlighted = on;
    if (highlightSpriteRenderer) {
        Highlight(on);
        if (on) {
            if (IParticleSystemGroup* fx = highlightFx.Get())
                fx->PlayAndReturnToParent(&transform());
            // Joins the list before the ghost wave is started at the end, so the wave can count
            // this piece.
            AddToHighPieces();
        } else {
            // Has to come before the empty check below: while this piece is still listed, the last
            // one to be switched off would not raise the lighten event.
            RemoveFromHighPieces();
            if (auto* sprite = spriteRenderer.Get())
                tween::Fade(*sprite, HighlightItemFadeEndValue, HighlightItemFadeDurationInSeconds);
            ScaleDown();
            StopEmitting(highlightFx.Get());
            // The pieces take the lit look at the next ApplyLightingAll.
            if (PieceLighting& lighting = Lighting(); lighting.HighPieces().empty())
                lighting.lighten.Raise();
        }
    }
    if (animator == HighlightAnimator::Driven)
        SetAnimatorParameter(HighlightParameter, on);
    // The wave's routine runs on the link display's host rather than on the piece. In a scene
    // without a link display no wave starts.
    if (on)
        if (ILinkDisplay* display = ILinkDisplay::In(gameObject().scene()))
            Lighting().StartGhostWave(display->RoutineHost());
}

// Turns the link's length into a tool kind and shows that tool's picture. Without a configuration,
// or from the explosion count upwards, the kind is None and the piece's own picture shows.
void Piece::SetSprite(std::span<const engine::Ref<Tile>> tiles) {
    const glimvale::Configurations* configurations = Configurations();
    const int length = static_cast<int>(tiles.size());
    // A long link blasts the board and leaves no tool.
    const Constants::ItemType kind =
        !configurations || length >= configurations->LongLinkExplosionCount()
            ? Constants::ItemType::None
            : ToolThresholds::FromConfiguration(*configurations).KindForLength(length);
    switch (kind) {
    case Constants::ItemType::Rocket: {
        // The rocket goes off across the link's longer extent.
        const Tile* first = tiles.front().Get();
        const Tile* last = tiles.back().Get();
        // Only the two end tiles count, not the path between them. A link from (1, 2) to (4, 3)
        // has dx 3 and dy 1 and shows the vertical rocket; equal extents show the diagonal one, as
        // does a missing end tile, which gives 0 and 0.
        const int dx = first && last ? std::abs(first->xIndex - last->xIndex) : 0;
        const int dy = first && last ? std::abs(first->yIndex - last->yIndex) : 0;
        ShowPicture(dx > dy   ? spriteRocketVertical
                    : dx < dy ? spriteRocketHorizontal
                              : spriteRocketDiagonal);
        break;
    }
    case Constants::ItemType::Bomb:
        ShowPicture(spriteBomb);
        break;
    case Constants::ItemType::Spinner:
        ShowPicture(spriteSpinner);
        break;
    default:
        ShowPicture(spriteDefault);
        break;
    }
}

void Piece::ResetSpriteToDefault() {
    ShowPicture(spriteDefault);
}

// The fallback lets callers pass a preview picture without checking whether the template has it.
void Piece::ShowPicture(const std::string& sprite) {
    if (auto* main = spriteRenderer.Get())
        main->SetSprite(sprite.empty() ? spriteDefault : sprite);
}

void Piece::EnableSuperEnergize() {
    SetAnimatorParameter(SuperEnergizedParameter, true);
    if (auto* glow = highlightSpriteRenderer.Get())
        glow->SetSprite(superEnergizeHighlightSprite);
}

void Piece::DisableSuperEnergize() {
    SetAnimatorParameter(SuperEnergizedParameter, false);
    if (auto* glow = highlightSpriteRenderer.Get())
        glow->SetSprite(defaultHighlightSprite);
}

void Piece::PlaySuperLinkParticles() {
    if (IParticleSystemGroup* particles = superLinkParticles.Get())
        particles->Play(false);
}

void Piece::StopSuperLinkParticles() {
    StopEmitting(superLinkParticles.Get());
}

void Piece::PlaySelectionParticles() {
    if (IParticleSystemGroup* particles = selectionParticleGroup.Get())
        particles->Play(false);
}

void Piece::StopSelectionParticles() {
    if (IParticleSystemGroup* particles = selectionParticleGroup.Get()) {
        // Emission stops before the clear, so no new particles appear after the old ones are
        // wiped.
        StopEmitting(particles);
        particles->Clear();
    }
}

void Piece::Shake() {
    SetAnimatorParameter(ShakeParameter, true);
}

void Piece::StopShake() {
    SetAnimatorParameter(ShakeParameter, false);
}

void Piece::SetAnimatorParameter(int parameter, bool value) {
    if (auto* animator = pieceAnimator.Get())
        animator->SetBool(parameter, value);
}

// --- Lighting -----------------------------------------------------------------------------------

void Piece::ApplyLight() {
    // Compares the wish with the look last applied, not with the sprite's current color. Darkening
    // and then lightening a lit piece before the next apply therefore starts no fade.
    if (_lightened == _lighteningApplied)
        return;
    _lighteningApplied = _lightened;
    if (auto* sprite = spriteRenderer.Get()) {
        // A fade the other way still running gives way to this one.
        tween::BatchedColorFades& fades = tween::BatchedColorFades::Of(*this);
        // Two fades on one sprite would both write its color, so the handle of the last one is
        // kept and stopped here.
        fades.Stop(_perUse.lightFade);
        _perUse.lightFade = fades.Start(*sprite, _lightened ? LightenedColor : DarkenedColor,
                                        ApplyLightDurationInSeconds);
    }
}

void Piece::SubscribeToLighting() {
    // Dropping earlier subscriptions first keeps a repeated call from stacking handlers. The
    // handlers capture this piece, so they must be removed before it is destroyed.
    UnsubscribeFromLighting();
    PieceLighting& lighting = Lighting();
    _perUse.lighting = &lighting;
    _perUse.darkenToken = lighting.darken.Subscribe([this] {
        // The flag is read when the event is raised, so a piece highlighted after subscribing is
        // spared as well.
        if (!_highlighted)
            DarkenPiece();
    });
    _perUse.lightenToken = lighting.lighten.Subscribe([this] { LightenPiece(); });
    _perUse.applyLightingToken = lighting.applyLighting.Subscribe([this] { ApplyLight(); });
}

void Piece::UnsubscribeFromLighting() {
    // Uses the stored pointer instead of looking the lighting up again, so the tokens go back to
    // the object that issued them. Clearing the pointer and tokens on the way makes a second call
    // do nothing.
    PieceLighting* lighting = std::exchange(_perUse.lighting, nullptr);
    if (!lighting)
        return;
    if (const auto token = std::exchange(_perUse.darkenToken, 0))
        lighting->darken.Unsubscribe(token);
    if (const auto token = std::exchange(_perUse.lightenToken, 0))
        lighting->lighten.Unsubscribe(token);
    if (const auto token = std::exchange(_perUse.applyLightingToken, 0))
        lighting->applyLighting.Unsubscribe(token);
}

// --- Hint and shine -----------------------------------------------------------------------------

void Piece::PlayHintMovement() {
    // A hint still running is ended first, so two sequences never drive the same transform.
    KillHintMovement();
    engine::Transform& own = transform();
    // The wiggle has three equal steps of about 0.117 seconds: grow to 1.35 while tilting to 15
    // degrees, swing to -15, then shrink to 1 while turning upright. Join runs a tween alongside
    // the one appended before it.
    constexpr float Step = HintTotalDurationInSeconds / 3.0f;
    const engine::Vector3 tilted(0.0f, 0.0f, HintRotationDegree);
    _perUse.hintSequence = tween::Sequence::Create()
                               .Append(tween::Scale(own, HintItemScale, Step))
                               .Join(tween::Rotate(own, tilted, Step))
                               .Append(tween::Rotate(own, -tilted, Step))
                               .Append(tween::Scale(own, 1.0f, Step))
                               .Join(tween::Rotate(own, engine::Vector3::zero(), Step));
}

void Piece::KillHintMovement() {
    _perUse.hintSequence.Kill(true);
}

engine::Routine Piece::Shine(float shine, float duration) {
    // The coroutine holds its own reference and tests it again after each wait, because the
    // renderer may be destroyed between physics steps.
    const engine::Ref<engine::SpriteRenderer> sprite = spriteRenderer;
    if (!sprite)
        co_return;
    sprite->SetSharedMaterial(highlightMaterial);
    // Leaving the list here keeps the ghost wave off a sprite that now wears the shine material.
    RemoveFromHighPieces();
    // The value rises linearly with time: with a shine of 0.2 over 0.96 seconds, it is 0.1 at
    // 0.48. A duration of zero or less skips the loop, leaving the material switched but its light
    // value unset.
    for (float t = 0.0f; t < duration; t += engine::Time::fixedDeltaTime()) {
        if (!sprite)
            co_return;
        // The sprite's own copy of the material, made once after the switch.
        sprite->SetMaterialFloat(LightProperty, shine * std::clamp(t / duration, 0.0f, 1.0f));
        co_await engine::WaitForFixedUpdate{};
    }
}

// --- Highlighted pieces and the ghost wave ------------------------------------------------------

void Piece::AddToHighPieces() {
    // The shared list holds main sprite renderers, not pieces or glows, so a piece without a main
    // sprite is not entered.
    if (spriteRenderer)
        Lighting().AddHighPiece(spriteRenderer);
}

void Piece::RemoveFromHighPieces() {
    // Called from several cleanup paths, also for pieces that were never highlighted, so removal
    // has to cope with a sprite that is not listed.
    Lighting().RemoveHighPiece(spriteRenderer);
}

}  // namespace glimvale
