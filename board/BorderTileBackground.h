#pragma once

#include "board/CellShade.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "platform/presentation/Fwd.h"

namespace glimvale {

struct EventArgsBase;

// The background sprite of a border cell: it darkens and lightens with the tiles while a link
// is drawn.
class BorderTileBackground final : public engine::MonoBehaviour {
public:
    void Awake() override;
    void OnDestroy() override;

    bool IsDarkened() const { return _shade.IsDarkened(); }

private:
    // Its hub handlers, listed once for subscribing and unsubscribing.
    static auto HubHandlers();
    void DarkenEventHandler(const EventArgsBase& args);
    void LightenEventHandler(const EventArgsBase& args);

    engine::Ref<engine::SpriteRenderer> _background;
    CellShade _shade;
    bool _subscribed = false;
};

}  // namespace glimvale
