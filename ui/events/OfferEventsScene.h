#pragma once

#include <string_view>

#include "platform/di/Fwd.h"
#include "platform/engine/Math.h"

namespace engine {
class GameObject;
}

namespace glimvale {

class DovrasTreasurePanel;
class DovrasTreasureUI;
class VerarudIvadodiPanel;
class VerarudIvadodiUI;

// The names of the offer events' objects that others find by path. Kept stable on purpose.
struct OfferEventObjects {
    static constexpr std::string_view VerarudIvadodiWidget = "Verarud Ivadodi Button";
    static constexpr std::string_view DovrasTreasureWidget = "Dovras Treasure Button";
    static constexpr std::string_view VerarudIvadodiPanel = "Verarud Ivadodi Panel";
    static constexpr std::string_view DovrasTreasurePanel = "Dovras Treasure Panel";
    static constexpr std::string_view Rewards = "Rewards";
    static constexpr std::string_view Templates = "Templates";
    static constexpr std::string_view OfferBox = "Offer Box";
    static constexpr std::string_view BuyButton = "Buy Button";
    static constexpr std::string_view InfoButton = "Info Button";
    static constexpr std::string_view Warning = "Unable To Buy Warning";
    static constexpr std::string_view CompleteScreen = "Verarud Ivadodi Complete Screen";
    static constexpr std::string_view ContinueButton = "Continue Button";
    static constexpr std::string_view ClosePanelButton = "Close Panel Button";
    static constexpr std::string_view Timer = "Timer";
    // A treasure pack's place: "Pack <n>", and "Pack All".
    static constexpr std::string_view PackPrefix = "Pack ";
};

// The offers' texts come from the "Offers" table.
inline constexpr std::string_view OffersTable = "Offers";

// The weekly ladder's and the monthly treasure's entries on the main page, at `position`
// under `parent`; the page's canvas must still be inactive.
VerarudIvadodiUI& BuildVerarudIvadodiWidget(di::Container& container, engine::GameObject& parent,
                                            engine::Vector3 position);
DovrasTreasureUI& BuildDovrasTreasureWidget(di::Container& container, engine::GameObject& parent,
                                            engine::Vector3 position);

// The popups, hidden, under the router's popup container; their components are injected with
// the container's other popups.
VerarudIvadodiPanel& BuildVerarudIvadodiPanel(di::Container& container, engine::GameObject& popUps);
DovrasTreasurePanel& BuildDovrasTreasurePanel(di::Container& container, engine::GameObject& popUps);

}  // namespace glimvale
