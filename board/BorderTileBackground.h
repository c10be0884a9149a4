#pragma once

#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "platform/presentation/Fwd.h"

namespace glimvale {

struct EventArgsBase;

// The background sprite of a border cell: it darkens and lightens with the tiles while a link
// is drawn.
class BorderTileBackground final : public engine::MonoBehaviour {
public:
    static constexpr float ColorChangeDurationInSeconds = 0.35f;
    static constexpr float DarkenedBrightness = 0.5f;

    void Awake() override;
    void OnDestroy() override;

    bool IsDarkened() const { return _darkened; }

private:
    void DarkenEventHandler(const EventArgsBase& args);
    void LightenEventHandler(const EventArgsBase& args);

    engine::Ref<engine::SpriteRenderer> _background;
    bool _darkened = false;
    bool _subscribed = false;
};

}  // namespace glimvale
