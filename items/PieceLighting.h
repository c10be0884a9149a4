#pragma once

#include <vector>

#include "platform/engine/Coroutine.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/Object.h"
#include "platform/engine/Signal.h"
#include "platform/presentation/Fwd.h"

namespace glimvale {

struct LevelStartedEventArgs;

// What the pieces of one scene share for their looks: the three wishes every enabled piece
// hears (to be dark, to be lit, to take the look it wishes), the highlighted pieces in
// highlight order, and the ghost wave that runs over them on the scene's link display. The
// scene keeps it, so the pieces of two scenes never light each other; a new level starts with
// no piece highlighted and no wave. Main thread only.
class PieceLighting {
public:
    using Event = engine::Signal<>;

    // The lighting of the piece's scene, made on first use.
    static PieceLighting& Of(const engine::Component& piece);

    PieceLighting();
    ~PieceLighting();
    PieceLighting(const PieceLighting&) = delete;
    PieceLighting& operator=(const PieceLighting&) = delete;

    Event darken;
    Event lighten;
    Event applyLighting;

    // Every piece that is not highlighted wishes to be dark, then every piece takes its look.
    void DarkenAll();
    // Every piece wishes to be lit, then every piece takes its look.
    void LightenAll();
    void ApplyLightingAll() { applyLighting.Raise(); }

    // The main sprites of the highlighted pieces, in highlight order.
    const std::vector<engine::Ref<engine::SpriteRenderer>>& HighPieces() const {
        return _highPieces;
    }
    void AddHighPiece(const engine::Ref<engine::SpriteRenderer>& sprite);
    // Also forgets every listed sprite that no longer exists.
    void RemoveHighPiece(const engine::Ref<engine::SpriteRenderer>& sprite);

    bool GhostWaveIsRunning() const;
    // Starts the wave on the host unless one runs.
    void StartGhostWave(engine::MonoBehaviour& host);
    void ForgetHighlightedPieces();

private:
    void LevelStartedEventHandler(const LevelStartedEventArgs& args);
    engine::Routine GhostWave();

    std::vector<engine::Ref<engine::SpriteRenderer>> _highPieces;
    // The sprites of one wave, taken when it starts; the list goes on changing meanwhile.
    std::vector<engine::Ref<engine::SpriteRenderer>> _wave;
    // The running ghost wave and the link display it runs on (a handle means nothing without
    // its host).
    engine::Coroutine _ghostWaveCo;
    engine::Ref<engine::MonoBehaviour> _ghostWaveHost;
};

}  // namespace glimvale
