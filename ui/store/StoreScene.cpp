/*
 * Builds the store's interface in code: the shop section, the panel with its compact and full
 * pages, the bundle reveal template and the payment screen template. The builders create child
 * objects, add their components and write the resulting references into the fields that the
 * screens' own code works with. Components such as the product buttons are added through the
 * container, while the two templates sit under holders that are switched off and are meant to be
 * copied. Buttons are tied to the screens only by the ButtonClick ids they report.
 */
#include "ui/store/StoreScene.h"

#include <string>

#include "core/constants/Constants.h"
#include "platform/di/Container.h"
#include "platform/engine/GameObject.h"
#include "platform/presentation/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "presentation/widgets/ShrinkButton.h"
#include "ui/popups/PopUpParts.h"
#include "ui/flights/RewardFlights.h"
#include "ui/store/BundleBuyAnimationUI.h"
#include "ui/store/PaymentProcessUI.h"
#include "ui/store/StoreScreens.h"

namespace glimvale {

namespace {

using Constants::ButtonClick;
using Constants::GameProductId;
using Constants::PrizeType;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using ui::AddImage;
using ui::AddText;
using ui::Child;
using ui::Label;
using ui::ReportingButton;

// Over every scene's popups (the level's and the menu's are drawn at 10).
constexpr int PaymentScreenSortingOrder = 30;
// One size serves the picture, the rect and the layout element of an offer, so the list's spacing
// and the drawn button agree.
constexpr Vector2 OfferSize{900.0f, 170.0f};
constexpr engine::Color PriceColour{1.0f, 0.86f, 0.35f, 1.0f};

// What the shop sells, in the order it lists them: the packs that show their contents first.
constexpr GameProductId ShopOffers[] = {
    GameProductId::SpecialOfferPack, GameProductId::MagicPack, GameProductId::UniquePack,
    GameProductId::DiamondPack,      GameProductId::KingPack,  GameProductId::DovraPack,
    GameProductId::Gold1K,           GameProductId::Gold5K,    GameProductId::Gold10K,
    GameProductId::Gold25K,          GameProductId::Gold50K,   GameProductId::Gold100K};
// The compact popup's gold packs.
constexpr GameProductId PopUpOffers[] = {GameProductId::Gold1K, GameProductId::Gold5K,
                                         GameProductId::Gold10K};

std::string OfferName(GameProductId product) {
    std::string_view id = Constants::GameProductId2StoreProductId.At(product);
    // Keeps what follows the last dot, so an id ending in ".gold" adds "gold" to the prefix.
    // Without a dot rfind returns npos, and adding 1 wraps it to 0, so the whole id stays.
    id.remove_prefix(id.rfind('.') + 1);
    return std::string(StoreObjects::OfferPrefix) + std::string(id);
}

// One product button: its picture, the product's title at the left and its price at the right,
// filled in once the store is ready.
IAPButton& Offer(di::Container& container, GameObject& parent, GameProductId product) {
    GameObject& object = Child(parent, OfferName(product));
    AddImage(object, "UI/Button", OfferSize);
    auto& title = AddText(Child(object, "Name", {-120.0f, 0.0f, 0.0f}), "", 48.0f, engine::Color::white());
    auto& price = AddText(Child(object, "Price", {330.0f, 0.0f, 0.0f}), "", 52.0f, PriceColour);
    auto& shrink = object.AddComponent<ShrinkButton>();
    // Added through the container, unlike the plain components here, and given its product and
    // texts right after. Both texts are still empty at this point.
    auto& button = container.AddComponent<IAPButton>(object);
    button.shrinkButton = &shrink;
    button.gameProductId = product;
    button.nameTextList.emplace_back(&title);
    button.priceTextList.emplace_back(&price);
    return button;
}

// Says plainly that nothing is charged: the desktop sells through the local test store.
void TestStoreNote(GameObject& parent, Vector3 position) {
    Label(parent, std::string(StoreObjects::TestStoreNote), "Local test store: nothing is charged", position, 36.0f);
}

// A scroll view of `offers` of the given size, centred at `position`.
engine::ScrollRect& OfferList(di::Container& container, GameObject& parent, Vector3 position, Vector2 size) {
    GameObject& view = Child(parent, std::string(StoreObjects::ShopItems));
    auto& viewRect = view.AddComponent<engine::RectTransform>();
    viewRect.SetSizeDelta(size);
    viewRect.SetAnchoredPosition({position.x, position.y});
    // Clips the offers to the view's rect, as the column is taller than the view.
    view.AddComponent<engine::Mask>();
    auto& scroll = view.AddComponent<engine::ScrollRect>();
    scroll.movementType = engine::ScrollRect::MovementType::Clamped;

    GameObject& offers = Child(view, std::string(StoreObjects::Offers));
    auto& content = offers.AddComponent<engine::RectTransform>();
    // Anchored across the top edge with the pivot at the top centre, so the column begins at the
    // top of the view and grows downwards as its height changes.
    content.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    content.SetPivot({0.5f, 1.0f});
    // A width of 0 here means as wide as the view, because the anchors stretch. The height is just
    // a start, since the fitter below sets it from the offers.
    content.SetSizeDelta({0.0f, OfferSize.y});
    auto& column = offers.AddComponent<engine::VerticalLayoutGroup>();
    column.spacing = 24.0f;
    // The column takes each offer's height from its layout element but leaves the width alone, so
    // the 900 set on the offer's rect stays.
    column.childControlWidth = false;
    column.childControlHeight = true;
    column.childForceExpandHeight = false;
    column.childAlignment = engine::TextAnchor::UpperCenter;
    // Twelve offers of 170 with eleven gaps of 24 make a column 2304 high, more than the 1080 or
    // 1300 of the views built here, so both lists scroll. Without the fitter the content would
    // keep the height of a single offer.
    offers.AddComponent<engine::ContentSizeFitter>().verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    for (GameProductId product : ShopOffers) {
        GameObject& offer = Offer(container, offers, product).gameObject();
        offer.AddComponent<engine::RectTransform>().SetSizeDelta(OfferSize);
        offer.AddComponent<engine::LayoutElement>().preferredSize = OfferSize;
    }
    scroll.content = &content;
    return scroll;
}

}  // namespace

// Builds the reveal with all the items it could need; each copy later switches on those its bundle
// holds. The returned object is the reveal's root, not the holder around it.
GameObject& BuildBundleRevealTemplate(GameObject& parent) {
    GameObject& holder = Child(parent, "Templates");
    // Only the holder is off. The root's own switch stays on, so the template is inactive through
    // its parent alone, and a copy placed under an active parent is active.
    holder.SetActive(false);
    GameObject& root = Child(holder, std::string(StoreObjects::BundleBuyAnimationUI));
    root.AddComponent<engine::RectTransform>();
    auto& group = root.AddComponent<engine::CanvasGroup>();
    auto& dimming = AddImage(Child(root, "Background"), "UI/PopUpDimming", ui::DimmingSize);
    AddImage(Child(root, "Frame"), "UI/PopUpPanel", {960.0f, 1200.0f});
    auto& header = AddText(Child(root, "Header", {0.0f, 460.0f, 0.0f}), "", 72.0f, engine::Color::white());

    auto& reveal = root.AddComponent<BundleBuyAnimationUI>();
    reveal.canvasGroup = &group;
    reveal.background = &dimming;
    reveal.header = &header;
    struct Row {
        // A pointer to member lets the table name the field of the reveal that each row object is
        // stored in, so the loop below creates and wires a row in one step.
        engine::Ref<engine::GameObject> BundleBuyAnimationUI::*parent;
        const char* name;
        float y;
    };
    const Row rows[] = {{&BundleBuyAnimationUI::goldAndHeartParent, "Gold And Heart", 250.0f},
                        {&BundleBuyAnimationUI::rocketBombSpinnerParent, "Rocket Bomb Spinner", 30.0f},
                        {&BundleBuyAnimationUI::hammerWreckingBallMagicBrushParent, "Power Ups", -190.0f}};
    // Indexed by the row number in the item table, so the order of the rows above and the numbers
    // 0 to 2 below must stay in step.
    GameObject* rowObjects[3] = {};
    for (int row = 0; row < 3; ++row) {
        rowObjects[row] = &Child(root, rows[row].name, {0.0f, rows[row].y, 0.0f});
        reveal.*rows[row].parent = rowObjects[row];
    }
    struct Item {
        engine::Ref<BundleBuyAnimationItem> BundleBuyAnimationUI::*field;
        const char* name;
        const char* sprite;
        int row;
        float x;
        // Decides which counter the item flies to. Ribbon items carry the infinite kind of prize,
        // so they can have a target different from that of the plain item.
        PrizeType prize;
    };
    // A booster's ribbon item (its infinite time) sits where its count would.
    const Item items[] = {
        {&BundleBuyAnimationUI::gold, "Gold", "Items/GoldCoin", 0, -160.0f, PrizeType::Gold},
        {&BundleBuyAnimationUI::heart, "Heart", "UI/MenuIcon", 0, 160.0f, PrizeType::LifeInfinite},
        {&BundleBuyAnimationUI::rocket, "Rocket", "Items/RocketHorizontal", 1, -280.0f, PrizeType::RocketPrize},
        {&BundleBuyAnimationUI::rocketRibbon, "Rocket Ribbon", "Items/RocketHorizontal", 1, -280.0f,
         PrizeType::RocketPrizeInfinite},
        {&BundleBuyAnimationUI::bomb, "Bomb", "Items/Bomb", 1, 0.0f, PrizeType::BombPrize},
        {&BundleBuyAnimationUI::bombRibbon, "Bomb Ribbon", "Items/Bomb", 1, 0.0f, PrizeType::BombPrizeInfinite},
        {&BundleBuyAnimationUI::spinner, "Spinner", "Items/Spinner", 1, 280.0f, PrizeType::SpinnerPrize},
        {&BundleBuyAnimationUI::spinnerRibbon, "Spinner Ribbon", "Items/Spinner", 1, 280.0f,
         PrizeType::SpinnerPrizeInfinite},
        {&BundleBuyAnimationUI::hammer, "Hammer", "UI/HammerPowerUp", 2, -280.0f, PrizeType::HitSingleTileBooster},
        {&BundleBuyAnimationUI::wreckingBall, "Wrecking Ball", "UI/WreckingBallPowerUp", 2, 0.0f,
         PrizeType::DetonatePlusBooster},
        {&BundleBuyAnimationUI::magicBrush, "Magic Brush", "UI/MagicBrushPowerUp", 2, 280.0f,
         PrizeType::ShuffleBooster},
    };
    // Makes the item's object under its row, with the picture and an empty amount text below it,
    // then stores the item in the reveal's field. An item added to the table also needs a place in
    // the reveal's own content list and in ConfigureItems, or it never shows.
    for (const Item& entry : items) {
        GameObject& object = Child(*rowObjects[entry.row], entry.name, {entry.x, 0.0f, 0.0f});
        AddImage(object, entry.sprite, {140.0f, 140.0f});
        auto& amount = AddText(Child(object, "Amount", {0.0f, -100.0f, 0.0f}), "", 48.0f, engine::Color::white());
        // Enabled without a tag, it waits for the one its item gives it when sent.
        object.AddComponent<ObjectFlyingToTaggedObjectComponent>();
        auto& item = object.AddComponent<BundleBuyAnimationItem>();
        item.texts.emplace_back(&amount);
        item.PrizeType = entry.prize;
        reveal.*entry.field = &item;
    }
    reveal.takeContentsTextParent = &Label(root, "Take Contents Text", "All yours!", {0.0f, -360.0f, 0.0f}, 60.0f);
    // Reports the id that the reveal's click handler waits for; with another id the reveal would
    // not close. The reveal's Awake switches the button off until the opening ends.
    reveal.takeContentsButton = &ReportingButton(root, std::string(StoreObjects::TakeContentsButton), "Take",
                                                 ButtonClick::SkipToContentButton, {0.0f, -490.0f, 0.0f});
    return root;
}

// Puts the shop straight into an existing section, with no pages or close button, and ShopUI sits
// on the section itself. The reveal template becomes a child of the section.
ShopUI& BuildShopSection(di::Container& container, GameObject& section) {
    TestStoreNote(section, {0.0f, 500.0f, 0.0f});
    engine::ScrollRect& offers = OfferList(container, section, {0.0f, -90.0f, 0.0f}, {960.0f, 1080.0f});
    auto& shop = container.AddComponent<ShopUI>(section);
    shop.shopItemsScrollRect = &offers;
    shop.bundleBuyAnimationTemplate = &BuildBundleRevealTemplate(section);
    return shop;
}

StorePanel& BuildStorePanel(di::Container& container, GameObject& parent) {
    // The panel's own object stays on, so it hears the hub from the scene's start; what shows
    // are its two pages.
    GameObject& root = Child(parent, std::string(StoreObjects::StorePanel));
    // Makes a page that starts switched off, with its dimming, frame and title. The title sits 90
    // below the frame's upper edge: at 460 for the page 1100 high and at 810 for the one 1800
    // high.
    const auto page = [&](std::string_view name, const char* title, Vector2 size) -> GameObject& {
        GameObject& object = Child(root, std::string(name));
        object.SetActive(false);
        AddImage(Child(object, "Background"), "UI/PopUpDimming", ui::DimmingSize);
        AddImage(Child(object, "Frame"), "UI/PopUpPanel", size);
        Label(object, "Title", title, {0.0f, size.y / 2.0f - 90.0f, 0.0f}, 72.0f);
        object.AddComponent<PopUpStorePanelHandler>();
        return object;
    };

    GameObject& compact = page(StoreObjects::StorePopUp, "Get more gold", {900.0f, 1100.0f});
    TestStoreNote(compact, {0.0f, 330.0f, 0.0f});
    // The packs are placed by hand, not by a layout group, at 180, -10 and -200. The step of 190
    // is the offer height of 170 plus a gap of 20, and the last pack ends at -285. Another pack
    // would run into the button at -330.
    float y = 180.0f;
    for (GameProductId product : PopUpOffers) {
        Offer(container, compact, product).transform().SetLocalPosition({0.0f, y, 0.0f});
        y -= 190.0f;
    }
    ReportingButton(compact, std::string(StoreObjects::MoreOffersButton), "More offers", ButtonClick::MoreOffersButton,
                    {0.0f, -330.0f, 0.0f});
    ReportingButton(compact, std::string(StoreObjects::ClosePanelButton), "Close", ButtonClick::ClosePanelButton,
                    {0.0f, -470.0f, 0.0f});

    GameObject& full = page(StoreObjects::StoreShop, "Shop", {1040.0f, 1800.0f});
    TestStoreNote(full, {0.0f, 700.0f, 0.0f});
    engine::ScrollRect& offers = OfferList(container, full, {0.0f, 0.0f, 0.0f}, {960.0f, 1300.0f});
    // Reports the same id as the compact page's close button, so the id alone does not tell which
    // page was closed.
    ReportingButton(full, std::string(StoreObjects::ClosePanelButton), "Close", ButtonClick::ClosePanelButton,
                    {0.0f, -780.0f, 0.0f});

    auto& panel = container.AddComponent<StorePanel>(root);
    panel.panelGameObject = &compact;
    panel.shop = &full;
    panel.shopItemsScrollRect = &offers;
    // The template hangs under the panel's root and not under a page, so it does not depend on
    // which page is on.
    panel.bundleBuyAnimationTemplate = &BuildBundleRevealTemplate(root);
    return panel;
}

void AddPaymentScreen(di::Container& container, GameObject& parent) {
    auto* screens = container.TryResolve<PaymentScreens>();
    // Without registered payment screens there is nobody to hand a template to, so nothing is
    // built.
    if (!screens)
        return;
    GameObject& holder = Child(parent, "Payment Screen Template");
    holder.SetActive(false);
    GameObject& root = Child(holder, std::string(StoreObjects::PaymentProcessUI));
    ui::AddInterfaceCanvas(root, PaymentScreenSortingOrder, ui::PointerInput::Taken);
    AddImage(Child(root, "Background"), "UI/PopUpDimming", ui::DimmingSize);
    AddImage(Child(root, "Frame"), "UI/PopUpPanel", {900.0f, 700.0f});
    TestStoreNote(root, {0.0f, 250.0f, 0.0f});
    auto& screen = root.AddComponent<PaymentProcessUI>();
    // Makes one look, switched off, with its caption. The continue button is optional because the
    // loading look has none: the screen cannot be closed by that button while the store has yet to
    // answer.
    const auto look = [&](const char* name, const char* caption, bool withContinue) -> GameObject& {
        GameObject& object = Child(root, name);
        Label(object, "Caption", caption, {0.0f, 80.0f, 0.0f});
        if (withContinue)
            ReportingButton(object, std::string(StoreObjects::ContinueButton), "Continue",
                            ButtonClick::PaymentProcessContinueButton, {0.0f, -150.0f, 0.0f});
        object.SetActive(false);
        return object;
    };
    screen.loading = &look("Loading", "Waiting for the store...", false);
    // The one look left on, so a copy opens on the waiting caption. Initialize changes that only
    // when there is no connection or sign-in is not done.
    screen.loading->SetActive(true);
    screen.paymentCompleted = &look("Payment Completed", "Thank you for your purchase!", true);
    screen.paymentFailed = &look("Payment Failed", "The purchase did not go through", true);
    screen.cannotConnect = &look("Cannot Connect", "Cannot connect to the store", true);
    // Registered last, once the four looks are wired, so a copy made from the template finds them
    // all set.
    screens->SetTemplate(screen);
}

}  // namespace glimvale
