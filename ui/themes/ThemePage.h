#pragma once

// The themes page of the main menu: one card a theme (locked, active with the bar of its tasks,
// or done with its replay) on a vertical scroll view centred on the active one, and the strip
// of themes that is dragged a picture at a time, with its stardust button.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/di/Injectable.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "platform/services/Telemetry.h"
#include "platform/ui/PointerEvents.h"
#include "progress/records/Progress.h"
#include "progress/records/ProgressUtilities.h"
#include "ui/themes/ThemeFormat.h"

namespace engine {
class Button;
class Canvas;
class Image;
class RectTransform;
class ScrollRect;
class Text;
class Transform;
}  // namespace engine

namespace skeleton {
class SkeletonGraphic;
}

namespace glimvale {

class ProgressBar;
struct ButtonClickEventArgs;
struct ThemeInteractionCompletedEventArgs;

// The names of the page's objects that others find by path.
struct ThemePageObjects {
    static constexpr std::string_view Page = "Theme Page";
    static constexpr std::string_view Card = "Theme Scroll Item";
    static constexpr std::string_view CardContent = "Theme Scroll Items";
    static constexpr std::string_view Lock = "Theme Lock";
    static constexpr std::string_view Active = "Theme Active";
    static constexpr std::string_view Done = "Theme Done";
    static constexpr std::string_view ReplayButton = "Replay Theme Button";
    static constexpr std::string_view Strip = "Theme Strip";
    static constexpr std::string_view BuyItemsButton = "Buy Items Button";
};

// The page's words ("ThemePage" string table).
inline constexpr std::string_view ThemePageTable = "ThemePage";

// The task bar on an active theme's card: the completed tasks of the current theme out of all
// of them, kept up to date while it shows.
class ThemeProgressBarController final : public di::Injectable<ThemeProgressBarController> {
public:
    // Template value.
    engine::Ref<ProgressBar> progressBar;

    void InstallDependencies(Progress& progress, ThemeLibrary& themeLibrary);
    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

    void UpdateBar();

private:
    void InteractionCompletedEventHandler(const ThemeInteractionCompletedEventArgs&) { UpdateBar(); }

    Progress* _progress = nullptr;
    ThemeLibrary* _themeLibrary = nullptr;
    const ThemeFormat* _themeFormat = nullptr;
    bool _subscribed = false;
};

// One theme's card.
class ThemeScrollItem final : public engine::MonoBehaviour {
public:
    static constexpr std::string_view TitleExtension = "_Title";
    // Configure's index that keeps the one given first.
    static constexpr int KeepIndex = -1;

    // Template values.
    std::vector<engine::Ref<engine::GameObject>> areaTextParent;
    std::vector<engine::Ref<engine::GameObject>> themeTextParent;
    engine::Ref<engine::GameObject> themeDone;
    std::vector<engine::Ref<engine::Image>> themeImages;
    engine::Ref<engine::GameObject> themeLock;
    engine::Ref<engine::GameObject> themeActive;
    engine::Ref<ThemeProgressBarController> themeProgressBarController;
    // The done theme's replay, bound to PlayThemeAnimation.
    engine::Ref<engine::Button> replayButton;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

    // `themeIndex` is the theme's 1-based place in the library, or KeepIndex.
    void Configure(ThemeFormat& themeFormat, std::string_view sprite, int themeIndex);
    void SetThemeStatus();
    void SetTextTitle();
    ThemeFormat* GetThemeFormat() const { return _themeFormat; }
    int ThemeIndex() const { return _themeIndex; }
    // Bound to the replay button: the main menu's theme handler replays the theme.
    void PlayThemeAnimation();

private:
    ThemeFormat* _themeFormat = nullptr;
    int _themeIndex = 0;
    std::uint64_t _replayToken = 0;
};

// A theme's card picture.
struct ThemeID2ImageSprite {
    std::string themeID;
    std::string imageSprite;
};

// The page. Cards are made once per theme and configured again on every showing.
class ThemePage final : public di::Injectable<ThemePage> {
public:
    static constexpr float OffsetY = 5.0f;

    // Template values.
    engine::Ref<engine::GameObject> titleTextParent;
    engine::Ref<engine::Text> titleText;
    engine::Ref<ThemeScrollItem> prefabThemeScrollItem;
    engine::Ref<engine::ScrollRect> scrollRect;
    engine::Ref<engine::Transform> themeScrollItemParent;
    std::vector<ThemeID2ImageSprite> themeId2ImageSprite;

    void InstallDependencies(ThemeLibrary& themeLibrary, Progress& progress, di::Container& container,
                             services::IAnalytics* analytics);
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

    void ConfigureThemeScrollItems();
    // Centres the list near the card at sibling place `themeTransformSiblingIndex`; once after
    // a replay was asked for, it leaves the list where it is.
    void CenterToActiveThemeItem(int themeTransformSiblingIndex);
    // Copies the title's text to every text under the title's parent.
    void SetTextTitle();

    const std::vector<engine::Ref<ThemeScrollItem>>& ThemeScrollItems() const { return _themeScrollItems; }

private:
    void ButtonClickEventHandler(const ButtonClickEventArgs& args);
    ThemeScrollItem* FindCard(std::string_view themeID) const;
    std::string_view SpriteFor(std::string_view themeID) const;

    ThemeLibrary* _themeLibrary = nullptr;
    Progress* _progress = nullptr;
    di::Container* _container = nullptr;
    services::IAnalytics* _analytics = nullptr;
    std::vector<engine::Ref<ThemeScrollItem>> _themeScrollItems;
    bool _isShowed = false;
    bool _subscribed = false;
};

// The strip of themes: dragged sideways, it slides a whole picture on once the finger has gone
// far enough, and back otherwise; its button spends stardust and plays the background.
class ThemeManager final : public di::Injectable<ThemeManager>,
                           public engine::IBeginDragHandler,
                           public engine::IDragHandler,
                           public engine::IEndDragHandler {
public:
    // The strip's anchored x stays within [MinX, MaxX).
    static constexpr float MinX = -2341.0f;
    static constexpr float MaxX = 1.0f;
    static constexpr std::string_view BuyItemsAnimation = "animation";
    static constexpr int BuyItemsTrack = 1;
    static constexpr float BuyItemsTimeScale = 0.6f;

    // Template values.
    engine::Ref<engine::Canvas> canvas;
    float dragAmountFactor = 60.0f;
    float maxDragDistanceThreshold = 150.0f;
    float slideDistance = 1170.0f;
    float smoothSlideTime = 0.15f;
    float snapThreshold = 0.5f;
    engine::Ref<engine::Button> buyItemsButton;
    std::string passiveButtonImage;
    std::string activeButtonImage;
    int starDustNeededToBuyItems = 1;
    engine::Ref<engine::GameObject> topPanel;
    engine::Ref<engine::GameObject> levelButton;
    engine::Ref<engine::GameObject> bottomPanel;
    engine::Ref<skeleton::SkeletonGraphic> spineBackground;

    void InstallDependencies(Progress& progress, ProgressUtilities& progressUtilities);
    void Awake() override;
    void Start() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

    void OnBeginDrag(const engine::PointerEventData& eventData) override;
    void OnDrag(const engine::PointerEventData& eventData) override;
    void OnEndDrag(const engine::PointerEventData& eventData) override;

    void CanDrag(bool canDrag) { _canDrag = canDrag; }
    bool IsDragAllowed() const { return _canDrag; }
    // Whether the strip stands outside its range.
    bool OutOfBorder() const;
    void SetBuyItemsButtonImage();
    // Bound to the buy button: with enough stardust, takes one unit and plays the sequence.
    void BuyItems();
    void PlayBuyItemsAnimation();

    engine::Routine SlideSmoothly(float targetX);
    engine::Routine PlayBuyItemsAnimationSequence();

    float StripX() const;
    engine::Vector2 InitialPosition() const { return _initialPosition; }
    bool IsSliding() const { return static_cast<bool>(_slide); }

private:
    void SetStripX(float x);
    void StartSlide(float targetX);
    static bool InRange(float x) { return x >= MinX && x < MaxX; }
    void SetPanelsActive(bool active);

    Progress* _progress = nullptr;
    ProgressUtilities* _progressUtilities = nullptr;
    engine::Ref<engine::RectTransform> _strip;
    float _velocity = 0.0f;
    bool _canDrag = true;
    bool _isOutOfBorder = false;
    engine::Vector2 _initialPosition;
    engine::Vector2 _firstInputPosition;
    engine::Coroutine _slide;
    engine::Coroutine _purchase;
};

// What the themes page is built into: its section of the menu, and what the strip's purchase
// hides while the background plays.
struct ThemePageParts {
    engine::GameObject& section;
    engine::GameObject* topPanel = nullptr;
    engine::GameObject* levelButton = nullptr;
    engine::GameObject* bottomPanel = nullptr;
};

// Builds the page in its section: the title, the strip with its buy button and the scroll view
// of cards, with the card template. Only with a theme library in `container`; returns the page
// or null.
ThemePage* BuildThemePage(di::Container& container, const ThemePageParts& parts);

}  // namespace glimvale
