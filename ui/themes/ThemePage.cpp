/*
 * Fills the themes page with one card per theme and drives the strip that is dragged sideways.
 * ConfigureThemeScrollItems has the library settle the themes' flags from the player's progress,
 * then makes or updates the cards, then centres the list. Cards keep pointers into the library's
 * records and read the flags from there, so the flags must be settled before a card is configured.
 * The bar on a card reads the same progress and is redrawn by an event. The strip works apart from
 * the cards: its drag handlers and its two coroutines share _canDrag, which each coroutine clears
 * at its start and sets again at its end.
 */
#include "ui/themes/ThemePage.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/constants/Constants.h"
#include "core/events/EventManager.h"
#include "platform/di/Container.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/localisation/Localization.h"
#include "platform/presentation/Canvas.h"
#include "platform/presentation/Image.h"
#include "platform/skeleton/SkeletonComponent.h"
#include "platform/text/Text.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "ui/meters/ProgressBar.h"
#include "ui/popups/ScreenView.h"

namespace glimvale {

using Constants::ButtonClick;

namespace {

template <class Apply>
void ForEachText(const std::vector<engine::Ref<engine::GameObject>>& parents, Apply&& apply) {
    for (const engine::Ref<engine::GameObject>& parent : parents)
        if (const engine::GameObject* object = parent.Get())
            for (engine::Text* text : object->GetComponentsInChildren<engine::Text>(true))
                apply(*text);
}

// An empty reference is passed over, so a template may leave out any of the objects switched
// through here.
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* shown = object.Get())
        shown->SetActive(active);
}

}  // namespace

// --- The card's bar --------------------------------------------------------------------------

void ThemeProgressBarController::InstallDependencies(Progress& progress, ThemeLibrary& themeLibrary) {
    // Only the addresses are kept, so both objects must outlive this component.
    _progress = &progress;
    _themeLibrary = &themeLibrary;
}

void ThemeProgressBarController::OnEnable() {
    if (!_progress || !_themeLibrary)
        return;
    // The theme is looked up once per enabling, and later events reuse it. An absent identifier is
    // looked up as an empty string, and without a matching theme UpdateBar leaves the bar alone.
    _themeFormat = _themeLibrary->GetThemeFormatByID(_progress->CurrentThemeId().value_or(""));
    UpdateBar();
    EventManager::OnThemeInteractionCompleted.Subscribe(this, &ThemeProgressBarController::InteractionCompletedEventHandler);
    _subscribed = true;
}

void ThemeProgressBarController::OnDisable() {
    // OnEnable may have returned before subscribing, so the flag decides whether there is anything
    // to undo.
    if (_subscribed)
        EventManager::OnThemeInteractionCompleted.Unsubscribe(this, &ThemeProgressBarController::InteractionCompletedEventHandler);
    _subscribed = false;
}

void ThemeProgressBarController::RemapReferences(const engine::ObjectRemap& remap) { remap.Remap(progressBar); }

void ThemeProgressBarController::UpdateBar() {
    ProgressBar* bar = progressBar.Get();
    if (!bar || !_themeFormat)
        return;
    // A null list counts as nothing done. With four tasks and two completed interactions the bar
    // stands at 2 of 4.
    const std::vector<int>* completed = _progress->CurrentThemeCompletedInteractions();
    bar->SetMaxValue(static_cast<int>(_themeFormat->themeTaskList.size()));
    bar->SetCurrentValue(completed ? static_cast<int>(completed->size()) : 0);
}

// --- A card ----------------------------------------------------------------------------------

void ThemeScrollItem::Awake() {
    if (engine::Button* button = replayButton.Get()) {
        // The callback holds a reference to the card instead of a bare `this` and looks it up on
        // every click, so a click that finds no card does nothing.
        const engine::Ref<ThemeScrollItem> self(this);
        _replayToken = button->onClick.Subscribe([self] {
            if (ThemeScrollItem* card = self.Get())
                card->PlayThemeAnimation();
        });
    }
}

// Undoes Awake, not OnEnable, so the subscription lasts while the card is merely hidden. A zero
// token means that Awake found no button.
void ThemeScrollItem::OnDestroy() {
    if (engine::Button* button = replayButton.Get(); button && _replayToken)
        button->onClick.Unsubscribe(_replayToken);
}

void ThemeScrollItem::OnEnable() {
    // A new card is switched on before it is configured and has no theme yet. On later showings
    // this picks up flags that changed in the meantime.
    if (_themeFormat)
        SetThemeStatus();
}

void ThemeScrollItem::RemapReferences(const engine::ObjectRemap& remap) {
    // The lists are visited by address so that the references themselves are remapped, not copies
    // of them.
    for (auto* list : {&areaTextParent, &themeTextParent})
        for (engine::Ref<engine::GameObject>& object : *list)
            remap.Remap(object);
    for (engine::Ref<engine::Image>& image : themeImages)
        remap.Remap(image);
    for (auto* object : {&themeDone, &themeLock, &themeActive})
        remap.Remap(*object);
    remap.Remap(themeProgressBarController);
    remap.Remap(replayButton);
}

// Keeps a pointer to the library's record, so a later SetThemeStatus sees changed flags without
// another Configure. The record must stay in place for as long as the card uses it.
void ThemeScrollItem::Configure(ThemeFormat& themeFormat, std::string_view sprite, int themeIndex) {
    _themeFormat = &themeFormat;
    if (themeIndex != KeepIndex)
        _themeIndex = themeIndex;
    for (const engine::Ref<engine::Image>& image : themeImages)
        if (engine::Image* shown = image.Get())
            shown->SetSprite(sprite);
    // Comes last because it writes the title, which needs both the theme and the index set above.
    SetThemeStatus();
}

void ThemeScrollItem::SetThemeStatus() {
    if (!_themeFormat)
        return;
    SetTextTitle();
    // Locked is tested first and wins: the completed flag is then not read, and the bar's object
    // is left as it was.
    if (_themeFormat->IsThemeLocked()) {
        SetActive(themeLock, true);
        SetActive(themeActive, false);
        SetActive(themeDone, false);
        return;
    }
    SetActive(themeLock, false);
    SetActive(themeActive, true);
    // A completed theme keeps the active part on and adds the done part. Its bar is hidden, since
    // the bar counts the tasks of the player's current theme, whichever card it sits on.
    const bool completed = _themeFormat->IsThemeCompleted();
    SetActive(themeDone, completed);
    if (ThemeProgressBarController* bar = themeProgressBarController.Get())
        bar->gameObject().SetActive(!completed);
}

void ThemeScrollItem::SetTextTitle() {
    if (!_themeFormat)
        return;
    // An identifier without a table is refused as the library loads; here it shows as written.
    const std::string_view* table = Constants::ThemeId2ThemeTableReference.TryGet(_themeFormat->themeID);
    // The key is the identifier plus the extension: theme_1 is looked up as theme_1_Title.
    const std::string title =
        table ? engine::LocalizationUtility::GetLocalizedString(*table, _themeFormat->themeID + std::string(TitleExtension))
              : _themeFormat->themeID;
    ForEachText(themeTextParent, [&](engine::Text& text) { text.SetText(title); });
    // For index 2 the suffix is " 2", so a text "Area" would become "Area 2". This runs on every
    // status change, and the search for the suffix keeps it from being added again.
    const std::string suffix = " " + std::to_string(_themeIndex);
    ForEachText(areaTextParent, [&](engine::Text& text) {
        if (text.text().find(suffix) == std::string::npos)
            text.SetText(text.text() + suffix);
    });
}

void ThemeScrollItem::PlayThemeAnimation() {
    if (_themeFormat)
        EventManager::PlayAnimationsOnThemePageCompletedTheme(_themeFormat);
}

// --- The page --------------------------------------------------------------------------------

void ThemePage::InstallDependencies(ThemeLibrary& themeLibrary, Progress& progress, di::Container& container,
                                    services::IAnalytics* analytics) {
    _themeLibrary = &themeLibrary;
    _progress = &progress;
    _container = &container;
    _analytics = analytics;
}

void ThemePage::OnEnable() {
    ConfigureThemeScrollItems();
    SetTextTitle();
    // Guards against a second subscription, which would handle each click twice.
    if (!_subscribed)
        EventManager::OnButtonClick.Subscribe(this, &ThemePage::ButtonClickEventHandler);
    _subscribed = true;
    LogScreenView(_analytics, "themes");
}

// Cards made in OnEnable are found again by their theme and only updated, so this second pass adds
// no duplicates.
void ThemePage::Start() { ConfigureThemeScrollItems(); }

void ThemePage::OnDisable() {
    if (_subscribed)
        EventManager::OnButtonClick.Unsubscribe(this, &ThemePage::ButtonClickEventHandler);
    _subscribed = false;
}

// The cards made at run time are not passed on here; only the template's own references are.
void ThemePage::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(titleTextParent);
    remap.Remap(titleText);
    remap.Remap(prefabThemeScrollItem);
    remap.Remap(scrollRect);
    remap.Remap(themeScrollItemParent);
}

void ThemePage::ButtonClickEventHandler(const ButtonClickEventArgs& args) {
    switch (args.ButtonClick) {
    // The flag is used up by the next CenterToActiveThemeItem, which skips its scrolling once. The
    // theme page button instead refreshes cards and position while the page is already enabled.
    case ButtonClick::ShowCompletedThemeButton: _isShowed = true; break;
    case ButtonClick::ThemePageButton: ConfigureThemeScrollItems(); break;
    default: break;
    }
}

// Gives null when no live card holds the theme, which tells the caller to make one.
ThemeScrollItem* ThemePage::FindCard(std::string_view themeID) const {
    for (const engine::Ref<ThemeScrollItem>& card : _themeScrollItems)
        if (ThemeScrollItem* shown = card.Get(); shown && shown->GetThemeFormat() &&
                                                 shown->GetThemeFormat()->themeID == themeID)
            return shown;
    return nullptr;
}

// The view points into the page's own list and is valid only while that list is unchanged. The
// first entry wins if an identifier is listed twice, and an unlisted theme gets an empty name.
std::string_view ThemePage::SpriteFor(std::string_view themeID) const {
    for (const ThemeID2ImageSprite& entry : themeId2ImageSprite)
        if (entry.themeID == themeID)
            return entry.imageSprite;
    return {};
}

void ThemePage::ConfigureThemeScrollItems() {
    const ThemeScrollItem* prototype = prefabThemeScrollItem.Get();
    engine::Transform* parent = themeScrollItemParent.Get();
    if (!_themeLibrary || !_progress || !_container || !prototype || !parent)
        return;
    // The flags the cards show are the active-theme rule's, whichever screen woke first.
    _themeLibrary->ResolveActiveTheme(*_progress);
    for (std::size_t i = 0; i < _themeLibrary->themeFormats.size(); ++i) {
        ThemeFormat& theme = _themeLibrary->themeFormats[i];
        if (ThemeScrollItem* card = FindCard(theme.themeID)) {
            // An existing card keeps its number and its place among the siblings; only the theme,
            // the picture and the status are set again.
            card->Configure(theme, SpriteFor(theme.themeID), ThemeScrollItem::KeepIndex);
            continue;
        }
        // Made through the container because the card's progress bar takes injected dependencies.
        ThemeScrollItem& card = _container->InstantiatePrefab(*prototype, parent);
        card.gameObject().SetName(std::string(ThemePageObjects::Card));
        card.gameObject().SetActive(true);
        _themeScrollItems.emplace_back(&card);
        card.Configure(theme, SpriteFor(theme.themeID), static_cast<int>(i) + 1);
        // The first theme ends at the bottom, the last on top.
        card.transform().SetAsFirstSibling();
    }
    // Looked up only after the loop, since each new card put first shifts the others down. Three
    // new cards end as theme_3 at 0, theme_2 at 1 and theme_1 at 2. With no theme both unlocked
    // and uncompleted, 0 stands for the top card.
    int activeSibling = 0;
    for (const engine::Ref<ThemeScrollItem>& card : _themeScrollItems)
        if (const ThemeScrollItem* shown = card.Get(); shown && shown->GetThemeFormat() &&
                                                       !shown->GetThemeFormat()->IsThemeLocked() &&
                                                       !shown->GetThemeFormat()->IsThemeCompleted())
            activeSibling = shown->transform().GetSiblingIndex();
    CenterToActiveThemeItem(activeSibling);
}

namespace {

// Where an element's pivot lies in `space`: the point its anchored position places.
engine::Vector3 PivotIn(const engine::Transform& space, const engine::RectTransform& element) {
    // The rectangle's corner plus the pivot's share of its size gives the pivot locally: x -100,
    // width 200 and pivot 0.5 give 0. Going through world space then makes elements with different
    // parents comparable.
    const engine::Rect rect = element.rect();
    const engine::Vector2 pivot = element.pivot();
    const engine::Vector3 local{rect.x + pivot.x * rect.width, rect.y + pivot.y * rect.height, 0.0f};
    return space.InverseTransformPoint(element.transform().TransformPoint(local));
}

}  // namespace

void ThemePage::CenterToActiveThemeItem(int themeTransformSiblingIndex) {
    // The request is cleared even though nothing moves, so only one call is skipped.
    if (_isShowed) {
        _isShowed = false;
        return;
    }
    engine::ScrollRect* scroll = scrollRect.Get();
    engine::Transform* parent = themeScrollItemParent.Get();
    engine::RectTransform* content = scroll ? scroll->content.Get() : nullptr;
    if (!scroll || !parent || !content || parent->childCount() == 0)
        return;
    // Aims at the sibling just above the active card, within the list. With three cards, place 2
    // gives 1, place 0 stays 0, and a too large 7 gives 2. The check for an empty parent above
    // keeps the upper bound from being -1.
    const int place = std::min(std::max(themeTransformSiblingIndex - 1, 0), parent->childCount() - 1);
    const auto* child = parent->GetChild(place).gameObject().GetComponent<engine::RectTransform>();
    if (!child)
        return;
    const auto* layout = content->gameObject().GetComponent<engine::VerticalLayoutGroup>();
    const float spacing = layout ? layout->spacing : 0.0f;
    // Cards may have been added just now, so the layout has to be rebuilt before any position is
    // measured.
    engine::CanvasLayout::ForceRebuildLayoutImmediate(*content);
    const engine::Transform& view = scroll->transform();
    const float contentY = PivotIn(view, *content).y;
    const float childY = PivotIn(view, *child).y;
    // Scrolling still under way would otherwise carry the list off the position set next.
    scroll->StopMovement();
    // Half the distance between the pivots, less the spacing and the offset: a distance of 400
    // with spacing 20 gives 200 - 20 - 5 = 175. The horizontal position is kept.
    content->SetAnchoredPosition({content->anchoredPosition().x, (contentY - childY) * 0.5f - spacing - OffsetY});
}

void ThemePage::SetTextTitle() {
    const engine::Text* source = titleText.Get();
    const engine::GameObject* parent = titleTextParent.Get();
    if (!source || !parent)
        return;
    // The source may itself lie under the parent, so it is recognised by address and skipped.
    for (engine::Text* text : parent->GetComponentsInChildren<engine::Text>(true))
        if (text != source)
            text->SetText(source->text());
}

// --- The strip -------------------------------------------------------------------------------

void ThemeManager::InstallDependencies(Progress& progress, ProgressUtilities& progressUtilities) {
    _progress = &progress;
    _progressUtilities = &progressUtilities;
}

void ThemeManager::Awake() { _strip = gameObject().GetComponent<engine::RectTransform>(); }

void ThemeManager::Start() {
    // Gives the strip a resting place to return to before any drag has recorded one.
    if (engine::RectTransform* strip = _strip.Get())
        _initialPosition = strip->anchoredPosition();
    SetBuyItemsButtonImage();
}

void ThemeManager::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(canvas);
    remap.Remap(buyItemsButton);
    for (auto* object : {&topPanel, &levelButton, &bottomPanel})
        remap.Remap(*object);
    remap.Remap(spineBackground);
}

float ThemeManager::StripX() const {
    const engine::RectTransform* strip = _strip.Get();
    // Without a strip the position reads 0, which lies inside the range, so OutOfBorder is then
    // false.
    return strip ? strip->anchoredPosition().x : 0.0f;
}

void ThemeManager::SetStripX(float x) {
    engine::RectTransform* strip = _strip.Get();
    if (!strip)
        return;
    strip->SetAnchoredPosition({x, strip->anchoredPosition().y});
}

bool ThemeManager::OutOfBorder() const { return !InRange(StripX()); }

void ThemeManager::OnBeginDrag(const engine::PointerEventData& eventData) {
    // Tested before _canDrag, so a drag that begins outside the range is marked even while
    // dragging is off. The mark makes OnDrag and OnEndDrag ignore the gesture, and only a later
    // permitted drag begun inside the range clears it.
    if (OutOfBorder()) {
        _isOutOfBorder = true;
        return;
    }
    if (!_canDrag)
        return;
    _isOutOfBorder = false;
    // OnEndDrag counts its whole pictures from this position, not from where the finger leaves the
    // strip.
    if (const engine::RectTransform* strip = _strip.Get())
        _initialPosition = strip->anchoredPosition();
    _firstInputPosition = eventData.position;
}

void ThemeManager::OnDrag(const engine::PointerEventData& eventData) {
    if (!_canDrag || _isOutOfBorder)
        return;
    const engine::Canvas* root = canvas.Get();
    const engine::Vector2 screen{static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
    const float scale = root ? root->ScaleFactor(screen) : 1.0f;
    // Screen pixels become canvas units, with 1 standing in for a scale that is not positive. At
    // scale 2, factor 60 and a frame of 1/60 second, a move of 10 pixels shifts the strip by 5.
    const float x = StripX() + eventData.delta.x / (scale > 0.0f ? scale : 1.0f) * dragAmountFactor *
                                   engine::Time::deltaTime();
    SetStripX(x);
    if (!InRange(x)) {
        // Ends the gesture: the strip slides back to where the drag began, and OnEndDrag sees the
        // mark and starts no second slide.
        _isOutOfBorder = true;
        StartSlide(_initialPosition.x);
    }
}

void ThemeManager::OnEndDrag(const engine::PointerEventData& eventData) {
    if (!_canDrag || _isOutOfBorder)
        return;
    // Measured in raw screen pixels, unlike the strip's own movement, which is scaled.
    const float distance = eventData.position.x - _firstInputPosition.x;
    // With the default values, a drag of -200 from 0 aims at -1170, and another one at -2340,
    // still inside the range. A third would aim at -3510 and so goes back to -2340. A drag shorter
    // than 150 also returns to the start.
    float target = _initialPosition.x;
    if (std::abs(distance) >= maxDragDistanceThreshold)
        target += distance < 0.0f ? -slideDistance : slideDistance;
    // A picture past either end would leave the strip where no drag could bring it back.
    if (!InRange(target))
        target = _initialPosition.x;
    StartSlide(target);
}

void ThemeManager::StartSlide(float targetX) {
    // Two slides at once would pull the strip towards different targets. The stopped one leaves
    // its _velocity behind, so the new slide carries on from that speed.
    if (_slide)
        StopCoroutine(_slide);
    _slide = StartCoroutine(SlideSmoothly(targetX));
}

engine::Routine ThemeManager::SlideSmoothly(float targetX) {
    _canDrag = false;
    // Smoothing closes in on the target ever more slowly, so the loop stops within snapThreshold
    // and the strip is then set exactly on it.
    while (std::abs(StripX() - targetX) >= snapThreshold) {
        SetStripX(engine::Mathf::SmoothDamp(StripX(), targetX, _velocity, smoothSlideTime, engine::Time::deltaTime()));
        co_await engine::NextFrame{};
    }
    SetStripX(targetX);
    // The next slide has to start from rest, as the velocity is kept in the component between
    // runs.
    _velocity = 0.0f;
    if (const engine::RectTransform* strip = _strip.Get())
        _initialPosition = strip->anchoredPosition();
    _canDrag = true;
    // Clearing the handle makes IsSliding false and tells StartSlide that there is nothing to
    // stop.
    _slide = {};
}

void ThemeManager::SetBuyItemsButtonImage() {
    engine::Button* button = buyItemsButton.Get();
    auto* image = button ? button->gameObject().GetComponent<engine::Image>() : nullptr;
    if (!image || !_progress)
        return;
    // With the default threshold of 1, a player without stardust sees the passive picture and one
    // with a single unit the active one.
    image->SetSprite(_progress->StarDust() < starDustNeededToBuyItems ? passiveButtonImage : activeButtonImage);
}

void ThemeManager::BuyItems() {
    // A purchase still playing blocks another, so repeated taps take no more stardust.
    if (!_progress || !_progressUtilities || _purchase)
        return;
    // The price asked is the threshold, but one unit is what the purchase takes.
    if (_progress->StarDust() < starDustNeededToBuyItems || _progress->StarDust() < 1)
        return;
    // The separate test for one unit matters when the threshold is set to 0 or lower. The unit is
    // taken before the animation starts.
    _progressUtilities->RemoveStardustFromPlayer(1);
    PlayBuyItemsAnimation();
}

void ThemeManager::PlayBuyItemsAnimation() {
    // Checked here as well because this method can be called directly, without going through
    // BuyItems.
    if (!_purchase)
        _purchase = StartCoroutine(PlayBuyItemsAnimationSequence());
}

void ThemeManager::SetPanelsActive(bool active) {
    SetActive(topPanel, active);
    SetActive(bottomPanel, active);
    SetActive(levelButton, active);
    if (engine::Button* button = buyItemsButton.Get())
        button->gameObject().SetActive(active);
}

engine::Routine ThemeManager::PlayBuyItemsAnimationSequence() {
    // Dragging stays off and the panels stay hidden until the sequence ends.
    _canDrag = false;
    SetPanelsActive(false);
    // The background, its data and the animation are checked in turn, each needed by the next. If
    // one is missing, a warning is logged and the panels come back without a wait.
    if (skeleton::SkeletonGraphic* background = spineBackground.Get();
        background && background->skeletonData() && background->skeletonData()->FindAnimation(BuyItemsAnimation)) {
        const skeleton::TrackEntryRef entry = background->animationState().SetAnimation(BuyItemsTrack, BuyItemsAnimation, false);
        entry->SetTimeScale(BuyItemsTimeScale);
        co_await engine::WaitForSeconds{entry->animationEnd()};
    } else {
        engine::Debug::LogWarning("The theme strip's background has no purchase animation");
    }
    SetPanelsActive(true);
    // The stardust was spent before the sequence, so the picture is chosen again as the button
    // returns.
    SetBuyItemsButtonImage();
    _canDrag = true;
    // An empty handle is what lets BuyItems accept the next purchase.
    _purchase = {};
}

}  // namespace glimvale
