// The themes page as the main menu shows it, built in code into its section.
#include <algorithm>
#include <memory>
#include <string>

#include "core/constants/Constants.h"
#include "platform/di/Container.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/localisation/Localization.h"
#include "platform/localisation/LocalizedString.h"
#include "platform/presentation/Canvas.h"
#include "platform/skeleton/SkeletonComponent.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/text/Text.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "presentation/widgets/ButtonClickComponent.h"
#include "ui/meters/ProgressBar.h"
#include "ui/popups/InterfaceObjects.h"
#include "ui/popups/PopUpParts.h"
#include "ui/themes/ThemePage.h"

namespace glimvale {

namespace {

using Constants::ButtonClick;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using ui::AddImage;
using ui::AddText;
using ui::Child;

constexpr float TitleY = 830.0f;
// The strip shows one picture of the view's width at a time; the purchase button sits on it.
constexpr float StripY = 520.0f;
// At rest a 900-wide picture stands in the 1080-wide view with 90 units free on either side, and
// the 320 of its height leaves 20 above and below.
constexpr Vector2 StripViewSize{1080.0f, 360.0f};
constexpr Vector2 StripPictureSize{900.0f, 320.0f};
constexpr Vector3 BuyItemsButtonPosition{400.0f, -120.0f, 0.0f};
constexpr Vector2 BuyItemsButtonSize{200.0f, 90.0f};
// This is the amount the player must own for the purchase to go through, not its price: with 5 a
// purchase leaves 4. Strip() hands it to the manager.
constexpr int StarDustNeededToBuyItems = 3;
// The cards: the view holds two and a half of them, so the one in the middle stands centred
// when the list is centred on the active theme.
constexpr Vector2 CardSize{940.0f, 360.0f};
constexpr float CardSpacing = 24.0f;
constexpr float ScrollViewY = -190.0f;
// Two and a half cards give 2.5 * 360 = 900 and four gaps give 4 * 24 = 96, so the view is 996
// high plus OffsetY at both ends. It follows CardSize and CardSpacing, so change those rather than
// the total.
constexpr Vector2 ScrollViewSize{1000.0f, 2.5f * CardSize.y + 4.0f * CardSpacing + 2.0f * ThemePage::OffsetY};
constexpr Vector2 BarSize{440.0f, 36.0f};
constexpr float CardTextX = 160.0f;
constexpr engine::Color TitleShadow{0.05f, 0.07f, 0.15f, 0.8f};
constexpr engine::Color Caption{0.85f, 0.78f, 0.56f, 1.0f};

// The text is looked up once, while the page is being built, and handed on as a plain string. Only
// the page's title carries a LocalizedString component instead.
std::string Word(std::string_view key) { return engine::LocalizationUtility::GetLocalizedString(ThemePageTable, key); }

// Adds a new RectTransform rather than looking for one, so call it once for an object. The
// reference returned lets the caller go on to place it.
engine::RectTransform& Rect(GameObject& object, Vector2 size) {
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.SetSizeDelta(size);
    return rect;
}

// The page's title: the localised text and its shadow, which the page copies it to.
void Title(ThemePage& page, GameObject& parent) {
    GameObject& title = Child(parent, "Title", {0.0f, TitleY, 0.0f});
    // The shadow sits 5 units right and 5 down of the text and starts empty, like the text itself,
    // because the page copies the title into it.
    AddText(Child(title, "Shadow", {5.0f, -5.0f, 0.0f}), "", 84.0f, TitleShadow);
    engine::Text& text = AddText(Child(title, "Text"), "", 84.0f, engine::Color::white());
    text.gameObject().AddComponent<engine::LocalizedString>().SetEntry(ThemePageTable, "Title");
    // The page gets the parent of both texts as well as the text, since the shadow can be reached
    // only through that parent.
    page.titleTextParent = &title;
    page.titleText = &text;
}

// The bar of the active theme's tasks, with its count "done/all" under it.
ThemeProgressBarController& TaskBar(di::Container& container, GameObject& parent) {
    GameObject& object = Child(parent, "Theme Progress Bar", {0.0f, -10.0f, 0.0f});
    AddImage(Child(object, "Background"), "UI/GiftBar", {BarSize.x + 40.0f, BarSize.y + 20.0f});
    // The left cap stands at the bar's left edge, x = -440 / 2 = -220.
    GameObject& left = Child(object, "Left Follower", {-BarSize.x / 2.0f, 0.0f, 0.0f});
    AddImage(left, "UI/GiftBarCap", {BarSize.y, BarSize.y});
    GameObject& middle = Child(object, "Middle Follower");
    AddImage(middle, "UI/GiftBarFill", BarSize);
    // The right cap starts on the same spot as the left one, x = -220, which is where it belongs
    // on an empty bar; it is not placed at the right edge.
    GameObject& right = Child(object, "Right Follower", {-BarSize.x / 2.0f, 0.0f, 0.0f});
    AddImage(right, "UI/GiftBarCap", {BarSize.y, BarSize.y});
    auto& bar = object.AddComponent<AreaProgressBar>();
    bar.middleFollower = &middle;
    bar.rightFollower = &right;
    bar.leftFollower = &left;
    // Read back from the cap just placed, so the bar's zero position and the built one cannot
    // differ. Keep this after the cap is made and before anything moves it.
    bar.rightFollowerDefaultLocalPosition = right.transform().localPosition();
    bar.currentAmountTexts.emplace_back(&AddText(Child(object, "Current", {-40.0f, -60.0f, 0.0f}), "0", 40.0f, Caption));
    AddText(Child(object, "Slash", {0.0f, -60.0f, 0.0f}), "/", 40.0f, Caption);
    bar.targetAmountTexts.emplace_back(&AddText(Child(object, "Target", {40.0f, -60.0f, 0.0f}), "0", 40.0f, Caption));
    // The controller comes from the container, like ThemePage and ThemeManager, while the bar it
    // drives is added to the object directly. Both live on the same object, so hiding that object
    // hides the bar and its counts together.
    auto& controller = container.AddComponent<ThemeProgressBarController>(object);
    controller.progressBar = &bar;
    return controller;
}

// The card every theme's is copied from: its picture and texts, the lock over a theme still to
// come, the bar of the active one and the replay of a done one.
ThemeScrollItem& CardTemplate(di::Container& container, GameObject& holder) {
    GameObject& object = Child(holder, std::string(ThemePageObjects::Card));
    Rect(object, CardSize);
    // The column in CardList controls its children's height but not their width. A card therefore
    // gets its 360 from this preferred size and its 940 from the rect set above; without the
    // element the column would have no such height to go by.
    object.AddComponent<engine::LayoutElement>().preferredSize = CardSize;
    AddImage(object, "UI/ThemeCard", CardSize);
    auto& card = object.AddComponent<ThemeScrollItem>();
    // The sprite is left empty here because it differs by theme; the page holds the pairs of theme
    // and sprite. Centred at -290 and 320 wide, the picture covers x from -450 to -130, inside the
    // card's left edge at -470.
    card.themeImages.emplace_back(&AddImage(Child(object, "Picture", {-290.0f, 0.0f, 0.0f}), "", {320.0f, 300.0f}));
    GameObject& area = Child(object, "Area", {CardTextX, 130.0f, 0.0f});
    AddText(area, Word("Area"), 40.0f, Caption);
    // The card keeps the object that carries the text, not the text itself, so readers fetch the
    // Text component from it. The word gets the theme's number behind it later, as in "Area 2".
    card.areaTextParent.emplace_back(&area);
    GameObject& title = Child(object, "Theme Title", {CardTextX, 65.0f, 0.0f});
    AddText(title, "", 56.0f, engine::Color::white());
    card.themeTextParent.emplace_back(&title);

    // This object holds both the task bar and the done part, so it must be on for a done theme as
    // well as for the active one, and off for a locked one. Which of the two shows is then decided
    // by their own flags.
    GameObject& active = Child(object, std::string(ThemePageObjects::Active), {CardTextX, -60.0f, 0.0f});
    card.themeActive = &active;
    card.themeProgressBarController = &TaskBar(container, active);
    GameObject& done = Child(active, std::string(ThemePageObjects::Done));
    AddImage(Child(done, "Tick", {-200.0f, 10.0f, 0.0f}), "UI/TaskTick", {70.0f, 70.0f});
    AddText(Child(done, "Caption", {-40.0f, 10.0f, 0.0f}), Word("Restored"), 44.0f, engine::Color::white());
    GameObject& replay = Child(done, std::string(ThemePageObjects::ReplayButton), {170.0f, 10.0f, 0.0f});
    AddImage(replay, "UI/Button", {220.0f, 90.0f});
    AddText(Child(replay, "Label"), Word("Replay"), 40.0f, engine::Color::white());
    // Two components on one object answer the same tap: the Button is what the card uses to ask
    // for its theme's replay, and the ButtonClickComponent reports the click to the rest of the
    // menu.
    card.replayButton = &replay.AddComponent<engine::Button>();
    // The menu steps aside and the page keeps its place for the replay.
    replay.AddComponent<ButtonClickComponent>().buttonClick = ButtonClick::ShowCompletedThemeButton;
    card.themeDone = &done;

    // The lock is a sibling of the Active part, not a child, so it can show while that part is
    // off. Its icon stands at x = 160 - 120 = 40 and its caption at 160 + 30 = 190.
    GameObject& lock = Child(object, std::string(ThemePageObjects::Lock));
    AddImage(lock, "UI/ThemeLock", CardSize);
    AddImage(Child(lock, "Icon", {CardTextX - 120.0f, -60.0f, 0.0f}), "UI/PowerUpLock", {90.0f, 90.0f});
    AddText(Child(lock, "Caption", {CardTextX + 30.0f, -60.0f, 0.0f}), Word("Locked"), 44.0f, Caption);
    card.themeLock = &lock;
    return card;
}

// The vertical list the cards are made in.
engine::ScrollRect& CardList(GameObject& parent) {
    GameObject& view = Child(parent, "Theme Scroll View", {0.0f, ScrollViewY, 0.0f});
    Rect(view, ScrollViewSize).SetAnchoredPosition({0.0f, ScrollViewY});
    // The view's image gives the mask its shape, and with showMaskGraphic off that image itself is
    // not drawn; only the cards inside it are seen.
    view.AddComponent<engine::Mask>().showMaskGraphic = false;
    AddImage(view, "UI/ThemeCard", ScrollViewSize);
    auto& scroll = view.AddComponent<engine::ScrollRect>();
    GameObject& items = Child(view, std::string(ThemePageObjects::CardContent));
    auto& content = items.AddComponent<engine::RectTransform>();
    // Anchored along the view's top edge with its pivot there, the content grows downwards as
    // cards are added, and a larger anchored y moves the list up. The width delta of 0 means the
    // view's full width, and the height is only a start value until the fitter sets it.
    content.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    content.SetPivot({0.5f, 1.0f});
    content.SetSizeDelta({0.0f, CardSize.y});
    auto& column = items.AddComponent<engine::VerticalLayoutGroup>();
    column.spacing = CardSpacing;
    column.childControlWidth = false;
    column.childControlHeight = true;
    column.childForceExpandHeight = false;
    column.childAlignment = engine::TextAnchor::UpperCenter;
    // Makes the content as tall as its column. Three cards need 3 * 360 + 2 * 24 = 1128 for
    // themselves and their gaps; without the fitter the content would stay one card high and could
    // not be scrolled properly.
    items.AddComponent<engine::ContentSizeFitter>().verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    scroll.content = &content;
    return scroll;
}

// The strip: a picture a theme, side by side, each the view's width apart, over a background
// whose animation the purchase plays.
ThemeManager& Strip(di::Container& container, GameObject& parent, const ThemeLibrary& library) {
    GameObject& view = Child(parent, "Theme Strip View", {0.0f, StripY, 0.0f});
    Rect(view, StripViewSize).SetAnchoredPosition({0.0f, StripY});
    view.AddComponent<engine::Mask>();
    AddImage(view, "UI/ThemeStrip", StripViewSize);
    // The data is written in place and has a single animation of 1.2 seconds. Its length sets how
    // long a purchase keeps the menu's panels hidden, so a change here also changes that wait.
    auto background = std::make_shared<const skeleton::SkeletonData>(skeleton::SkeletonData::FromJson(
        R"({"animations": [{"name": "animation", "duration": 1.2}]})"));
    auto& spine = view.AddComponent<skeleton::SkeletonGraphic>();
    spine.SetSkeletonData(std::move(background));

    GameObject& strip = Child(view, std::string(ThemePageObjects::Strip));
    auto& rect = strip.AddComponent<engine::RectTransform>();
    // Anchor and pivot both lie on the left edge at half height, so x = 0 rests the strip on its
    // first picture, and each later picture is one slide further to the negative side.
    rect.SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    rect.SetPivot({0.0f, 0.5f});
    // One value spaces the pictures, sizes the strip and becomes the manager's slideDistance. They
    // must stay equal, or a finished slide would no longer come to rest on a picture.
    const float slide = 1170.0f;
    const float count = static_cast<float>(library.themeFormats.size());
    // Three themes give 1080 + 1170 * 2 = 3420. The max keeps an empty library at the view's own
    // width, where count - 1 would be -1.
    rect.SetSizeDelta({StripViewSize.x + slide * std::max(count - 1.0f, 0.0f), StripViewSize.y});
    AddImage(strip, "UI/ThemeStrip", rect.sizeDelta()).SetColor({1.0f, 1.0f, 1.0f, 0.0f});  // takes the finger
    // With three themes this is 540 - 1710 = -1170, so the pictures are placed at -1170, 0 and
    // 1170. With a single theme it is 540 - 540 = 0.
    const float firstX = StripViewSize.x / 2.0f - rect.sizeDelta().x / 2.0f;
    for (std::size_t i = 0; i < library.themeFormats.size(); ++i) {
        const ThemeFormat& theme = library.themeFormats[i];
        GameObject& picture = Child(strip, engine::Format("Strip Picture {0}", i + 1),
                                    {firstX + slide * static_cast<float>(i), 0.0f, 0.0f});
        AddImage(picture, theme.animationObjectPrefab.background.sprite, StripPictureSize);
        // A theme without a table entry shows its bare id as title. Otherwise the key is the id
        // with a suffix, such as "theme_2_Title", looked up in that theme's own table.
        const std::string_view* table = Constants::ThemeId2ThemeTableReference.TryGet(theme.themeID);
        AddText(Child(picture, "Title"),
                table ? engine::LocalizationUtility::GetLocalizedString(*table, theme.themeID + "_Title") : theme.themeID,
                64.0f, engine::Color::white());
    }

    auto& manager = container.AddComponent<ThemeManager>(strip);
    manager.slideDistance = slide;
    manager.starDustNeededToBuyItems = StarDustNeededToBuyItems;
    manager.passiveButtonImage = "UI/BuyItemsPassive";
    manager.activeButtonImage = "UI/BuyItemsActive";
    manager.spineBackground = &spine;
    // The button is a child of the view, not of the strip, so it stays in place while the pictures
    // slide past.
    GameObject& buy = Child(view, std::string(ThemePageObjects::BuyItemsButton), BuyItemsButtonPosition);
    AddImage(buy, manager.passiveButtonImage, BuyItemsButtonSize);
    AddText(Child(buy, "Label"), Word("BuyItems"), 36.0f, engine::Color::white());
    manager.buyItemsButton = &buy.AddComponent<engine::Button>();
    // The click handler holds a Ref instead of a raw pointer and asks it on each click, so a click
    // that finds no manager does nothing.
    const engine::Ref<ThemeManager> self(&manager);
    manager.buyItemsButton->onClick.Subscribe([self] {
        if (ThemeManager* shown = self.Get())
            shown->BuyItems();
    });
    return manager;
}

}  // namespace

// Returns null without a bound ThemeLibrary, and does so before anything is added to the section,
// so a caller that gets null has nothing to take down.
ThemePage* BuildThemePage(di::Container& container, const ThemePageParts& parts) {
    const ThemeLibrary* library = container.TryResolve<ThemeLibrary>();
    if (!library)
        return nullptr;
    GameObject& root = Child(parts.section, std::string(ThemePageObjects::Page));
    root.SetActive(false);  // wakes once its template values are set
    // Opaque: the home page's scene, which a replay shows again under the menu, stays behind it.
    AddImage(Child(root, "Background"), "UI/MenuBackground", ui::DimmingSize).SetRaycastTarget(false);
    // The holder is inactive for good. The card template inside it can keep its own active flag on
    // for the copies, yet never shows itself.
    GameObject& templates = Child(root, "Templates");
    templates.SetActive(false);

    auto& page = container.AddComponent<ThemePage>(root);
    Title(page, root);
    ThemeManager& strip = Strip(container, root, *library);
    // The search climbs from the section, so the section must already hang under the menu's canvas
    // when the page is built.
    strip.canvas = parts.section.transform().GetComponentInParent<engine::Canvas>(true);
    strip.topPanel = parts.topPanel;
    strip.levelButton = parts.levelButton;
    strip.bottomPanel = parts.bottomPanel;
    engine::ScrollRect& scroll = CardList(root);
    page.scrollRect = &scroll;
    page.themeScrollItemParent = &scroll.content->transform();
    page.prefabThemeScrollItem = &CardTemplate(container, templates);
    for (const ThemeFormat& theme : library->themeFormats)
        page.themeId2ImageSprite.push_back({theme.themeID, theme.animationObjectPrefab.background.sprite});
    // Waking comes last: by now the scroll view, the card parent, the template and the sprite
    // pairs must all be in place, since the page makes its cards from them.
    root.SetActive(true);
    return &page;
}

}  // namespace glimvale
