/*
 * Raises a scene's lighting wishes and keeps the list of highlighted sprites that a repeating
 * coroutine fades one after another. A wish signal goes out before the apply signal, so listeners
 * settle what they want before they fade. The wave and the list are only loosely tied: the
 * coroutine counts the list once a round and ends itself when the count is out of range, while a
 * level start clears both at once.
 */
#include "items/PieceLighting.h"

#include <algorithm>

#include "core/events/EventManager.h"
#include "items/Piece.h"
#include "platform/engine/Component.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Scene.h"
#include "platform/presentation/SpriteRenderer.h"
#include "platform/tween/RendererTweens.h"
#include "platform/tween/Tween.h"

namespace glimvale {

PieceLighting& PieceLighting::Of(const engine::Component& piece) {
    return piece.gameObject().scene().services().Own<PieceLighting>();
}

PieceLighting::PieceLighting() {
    EventManager::OnLevelStarted.Subscribe(this, &PieceLighting::LevelStartedEventHandler);
}

PieceLighting::~PieceLighting() {
    EventManager::OnLevelStarted.Unsubscribe(this, &PieceLighting::LevelStartedEventHandler);
}

void PieceLighting::LevelStartedEventHandler(const LevelStartedEventArgs&) {
    ForgetHighlightedPieces();
}

void PieceLighting::DarkenAll() {
    darken.Raise();
    ApplyLightingAll();
}

void PieceLighting::LightenAll() {
    lighten.Raise();
    ApplyLightingAll();
}

// Compares identities, so a sprite highlighted twice keeps its first place and is faded once a
// wave.
void PieceLighting::AddHighPiece(const engine::Ref<engine::SpriteRenderer>& sprite) {
    const void* mine = sprite.Identity();
    if (std::none_of(_highPieces.begin(), _highPieces.end(),
                     [mine](const auto& listed) { return listed.Identity() == mine; }))
        _highPieces.push_back(sprite);
}

// Dead entries go on each call; a null argument removes nothing else.
void PieceLighting::RemoveHighPiece(const engine::Ref<engine::SpriteRenderer>& sprite) {
    const void* mine = sprite.Identity();
    std::erase_if(_highPieces, [mine](const engine::Ref<engine::SpriteRenderer>& listed) {
        return listed == nullptr || (mine && listed.Identity() == mine);
    });
}

bool PieceLighting::GhostWaveIsRunning() const {
    const engine::RoutineScheduler* scheduler = engine::RoutineScheduler::Current();
    return _ghostWaveCo && _ghostWaveHost && scheduler && scheduler->IsRunning(_ghostWaveCo);
}

void PieceLighting::StartGhostWave(engine::MonoBehaviour& host) {
    if (GhostWaveIsRunning())
        return;
    _ghostWaveHost = &host;
    _ghostWaveCo = host.StartCoroutine(GhostWave());
}

// The stop needs both handle and host, so they are blanked only afterwards.
void PieceLighting::ForgetHighlightedPieces() {
    _highPieces.clear();
    if (GhostWaveIsRunning())
        _ghostWaveHost->StopCoroutine(_ghostWaveCo);
    _ghostWaveCo = {};
    _ghostWaveHost.Reset();
}

engine::Routine PieceLighting::GhostWave() {
    for (;;) {
        // Counted before the pause: if three pieces grow to twelve during it, that wave still
        // plays for twelve and the next count ends it.
        const std::size_t highlighted = _highPieces.size();
        if (highlighted < 1 || highlighted > Piece::GhostWaveMaxHighlightedPieces) {
            _ghostWaveCo = {};
            _ghostWaveHost.Reset();
            co_return;
        }
        co_await engine::WaitForSeconds{Piece::WaitDurationBetweenTwoGhostWavesInSeconds};
        // Highlights may change at each wait below, which would invalidate iterators into the live
        // list.
        _wave.assign(_highPieces.begin(), _highPieces.end());
        for (const engine::Ref<engine::SpriteRenderer>& listed : _wave) {
            // A sprite destroyed in mid-wave is skipped, though its step still takes its time.
            if (engine::SpriteRenderer* sprite = listed.Get())
                tween::Sequence::Create()
                    .Append(tween::Fade(*sprite, Piece::GhostWaveStartFadeStrength,
                                        Piece::GhostWaveFadeDurationInSeconds))
                    .Append(tween::Fade(*sprite, Piece::GhostWaveEndFadeStrength,
                                        Piece::GhostWaveFadeDurationInSeconds));
            co_await engine::WaitForSeconds{Piece::WaitDurationBetweenTwoGhostWaveStepsInSeconds};
        }
    }
}

}  // namespace glimvale
