#pragma once

// The economy, interface and progression half of the game's vocabulary: button
// identifiers, store products, prizes, power-ups, tutorials, the DovrasGift chest, prices,
// unlock levels, rewards by difficulty, preferences, text icons, difficulty skins and the
// developer tallies.

#include <array>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/constants/EnumNames.h"
#include "core/constants/FixedTables.h"
#include "core/constants/ItemConstants.h"

namespace glimvale::Constants {

// The identifier every button and toggle reports; screens switch on it, so each value is
// unique. Grouped by screen in blocks of numbers.
#define GLIMVALE_BUTTON_CLICK_VALUES(X)           \
    X(None, 0)                                    \
    X(LevelButton, 1)                             \
    X(AreaButton, 2)                              \
    X(PlayButton, 3)                              \
    X(MoreLifeButton, 4)                          \
    X(AddGoldButton, 5)                           \
    X(StarDustButton, 6)                          \
    X(SettingsButton, 7)                          \
    X(NextThemeButton, 8)                         \
    X(MegaSpinnerButton, 9)                       \
    X(ZuzidUvuzButton, 10)                        \
    X(OpenRocketBuyPanelButton, 11)               \
    X(OpenBombBuyPanelButton, 12)                 \
    X(OpenSpinnerBuyPanelButton, 13)              \
    X(BackgroundButton, 14)                       \
    X(SkipThemeAnimationsButton, 15)              \
    X(ShowCompletedThemeButton, 16)               \
    X(RocketBoosterButton, 17)                    \
    X(BombBoosterButton, 18)                      \
    X(SpinnerBoosterButton, 19)                   \
    X(ComingSoonButton, 20)                       \
    X(VerarudIvadodiButton, 21)                   \
    X(BuyMoreLiveButton, 22)                      \
    X(DovrasTreasureButton, 23)                   \
    X(OpenZuzidUvuzInfoButton, 24)                \
    X(MainPageButton, 100)                        \
    X(ThemePageButton, 101)                       \
    X(HighScorePageButton, 102)                   \
    X(TeamPageButton, 103)                        \
    X(ShopPageButton, 104)                        \
    X(LightingRaceOpenPanelButton, 200)           \
    X(DovrasPassOpenPanelButton, 201)             \
    X(TeamBattlesOpenPanelButton, 202)            \
    X(LevelSettingsButton, 1000)                  \
    X(TryAgainButton, 1001)                       \
    X(LevelLeaveButton, 1002)                     \
    X(BuyMovesButton, 1003)                       \
    X(AddHammerButton, 1004)                      \
    X(AddWreckingBallButton, 1005)                \
    X(AddMagicBrushButton, 1006)                  \
    X(HammerButton, 1007)                         \
    X(WreckingBallButton, 1008)                   \
    X(MagicBrushButton, 1009)                     \
    X(ExitFromExtraMovesButton, 1010)             \
    X(ReturnToLevelButton, 1011)                  \
    X(ReturnToMainMenuButton, 1012)               \
    X(LeaveButton, 1013)                          \
    X(BuyHammerButton, 1014)                      \
    X(BuyWreckingBallButton, 1015)                \
    X(BuyMagicBrushButton, 1016)                  \
    X(BuyRocketBoosterButton, 1017)               \
    X(BuyBombBoosterButton, 1018)                 \
    X(BuySpinnerBoosterButton, 1019)              \
    X(PopUpStoreCloseButton, 1020)                \
    X(ThemeProgressButton, 2000)                  \
    X(InformationToggle, 3000)                    \
    X(NotificationToggle, 3001)                   \
    X(MusicToggle, 3002)                          \
    X(SoundsToggle, 3003)                         \
    X(VibrationsToggle, 3004)                     \
    X(HintsToggle, 3005)                          \
    X(FacebookButton, 3006)                       \
    X(AppleButton, 3007)                          \
    X(SupportButton, 3008)                        \
    X(TermsAndPrivacyButton, 3009)                \
    X(PrivacyPolicyButton, 3010)                  \
    X(TermsAndServicesButton, 3011)               \
    X(AcceptTermsButton, 3012)                    \
    X(BuyGoldButton, 4000)                        \
    X(PaymentProcessContinueButton, 4001)         \
    X(MoreOffersButton, 4002)                     \
    X(ClosePanelButton, 5000)                     \
    X(SkipToContentButton, 5001)                  \
    X(RewardInfoPopUp, 6001)                      \
    X(VerarudIvadodiFreeBuy, 6002)                \
    X(VerarudIvadodiPricedBuy, 6003)              \
    X(VerarudIvadodiRewardsCompletedButton, 6004) \
    X(DovrasTreasureBundle1BuyButton, 6101)       \
    X(DovrasTreasureBundle2BuyButton, 6102)       \
    X(DovrasTreasureBundle3BuyButton, 6103)       \
    X(DovrasTreasureAllBundlesBuyButton, 6104)
GLIMVALE_DECLARE_ENUM(ButtonClick, GLIMVALE_BUTTON_CLICK_VALUES);
#undef GLIMVALE_BUTTON_CLICK_VALUES

#define GLIMVALE_GAME_PRODUCT_ID_VALUES(X) \
    X(None, 0)                             \
    X(SpecialOfferPack, 10)                \
    X(Gold1K, 100)                         \
    X(Gold5K, 101)                         \
    X(Gold10K, 102)                        \
    X(Gold25K, 103)                        \
    X(Gold50K, 104)                        \
    X(Gold100K, 105)                       \
    X(MagicPack, 1000)                     \
    X(UniquePack, 1001)                    \
    X(DiamondPack, 1002)                   \
    X(KingPack, 1003)                      \
    X(DovraPack, 1004)                     \
    X(VerarudIvadodiPack1, 2001)           \
    X(VerarudIvadodiPack2, 2002)           \
    X(VerarudIvadodiPack3, 2003)           \
    X(VerarudIvadodiPack4, 2004)           \
    X(VerarudIvadodiPack5, 2005)           \
    X(VerarudIvadodiPack6, 2006)           \
    X(VerarudIvadodiPack7, 2007)           \
    X(VerarudIvadodiPack8, 2008)           \
    X(DovrasTreasureBundle1, 2101)         \
    X(DovrasTreasureBundle2, 2102)         \
    X(DovrasTreasureBundle3, 2103)         \
    X(DovrasTreasureBundleAll, 2104)
GLIMVALE_DECLARE_ENUM(GameProductId, GLIMVALE_GAME_PRODUCT_ID_VALUES);
#undef GLIMVALE_GAME_PRODUCT_ID_VALUES

// What events and bundles give.
#define GLIMVALE_PRIZE_TYPE_VALUES(X) \
    X(None, 0)                        \
    X(Gold, 1)                        \
    X(LifeInfinite, 2)                \
    X(BombPrize, 3)                   \
    X(BombPrizeInfinite, 4)           \
    X(RocketPrize, 5)                 \
    X(RocketPrizeInfinite, 6)         \
    X(SpinnerPrize, 7)                \
    X(SpinnerPrizeInfinite, 8)        \
    X(HitSingleTileBooster, 9)        \
    X(DetonatePlusBooster, 10)        \
    X(ShuffleBooster, 11)             \
    X(Package, 1001)
GLIMVALE_DECLARE_ENUM(PrizeType, GLIMVALE_PRIZE_TYPE_VALUES);
#undef GLIMVALE_PRIZE_TYPE_VALUES

#define GLIMVALE_POWER_UP_TYPE_VALUES(X) X(Hammer, 0) X(WreckingBall, 1) X(MagicBrush, 2)
GLIMVALE_DECLARE_ENUM(PowerUpType, GLIMVALE_POWER_UP_TYPE_VALUES);
#undef GLIMVALE_POWER_UP_TYPE_VALUES

#define GLIMVALE_TUTORIAL_TYPE_VALUES(X) \
    X(Link, 0)                           \
    X(Tool, 1)                           \
    X(Booster, 2)                        \
    X(Menu, 3)                           \
    X(PowerUp, 4)                        \
    X(PowerUpUse, 5)                     \
    X(Blocker, 6)                        \
    X(MagicBall, 7)                      \
    X(Bonus, 8)
GLIMVALE_DECLARE_ENUM(TutorialType, GLIMVALE_TUTORIAL_TYPE_VALUES);
#undef GLIMVALE_TUTORIAL_TYPE_VALUES

// The element of the level screen that a Menu tutorial step points at.
#define GLIMVALE_MENU_TYPE_VALUES(X) X(Task, 0) X(Move, 1)
GLIMVALE_DECLARE_ENUM(MenuType, GLIMVALE_MENU_TYPE_VALUES);
#undef GLIMVALE_MENU_TYPE_VALUES

// The chests of the DovrasGift reward.
#define GLIMVALE_DOVRAS_GIFT_TYPE_VALUES(X) X(None, 0) X(Iron, 1) X(Copper, 2) X(Golden, 3)
GLIMVALE_DECLARE_ENUM(DovrasGiftType, GLIMVALE_DOVRAS_GIFT_TYPE_VALUES);
#undef GLIMVALE_DOVRAS_GIFT_TYPE_VALUES

// The player settings that toggles switch.
#define GLIMVALE_PREFERENCE_TYPE_VALUES(X) \
    X(Music, 0)                            \
    X(Sounds, 1)                           \
    X(Vibrations, 2)                       \
    X(Hints, 3)                            \
    X(Notifications, 4)
GLIMVALE_DECLARE_ENUM(PreferenceType, GLIMVALE_PREFERENCE_TYPE_VALUES);
#undef GLIMVALE_PREFERENCE_TYPE_VALUES

// Indices of the icons in the sprite sheet that texts embed (see TextIconMarkup). Index 5
// is not assigned.
#define GLIMVALE_TEXT_ICONS_VALUES(X) \
    X(Support, 0)                     \
    X(Info, 1)                        \
    X(Facebook, 2)                    \
    X(Apple, 3)                       \
    X(StarDust, 4)                    \
    X(Gold, 6)                        \
    X(BlueX, 7)                       \
    X(GreenX, 8)                      \
    X(RedX, 9)                        \
    X(RedInfinite, 10)                \
    X(BrownInfinite, 11)              \
    X(BlueInfinite, 12)               \
    X(GreenInfinite, 13)              \
    X(GreenOk, 14)                    \
    X(BlueOk, 15)                     \
    X(InsideGreenOk, 16)              \
    X(PurpleX, 17)                    \
    X(BrownX, 18)
GLIMVALE_DECLARE_ENUM(TextIcons, GLIMVALE_TEXT_ICONS_VALUES);
#undef GLIMVALE_TEXT_ICONS_VALUES

// Interface images exchanged when the level's difficulty re-skins the screens; each
// value's name is the name of its image.
#define GLIMVALE_UI_IMAGE_TYPE_VALUES(X) \
    X(interface_frame_v2_side, 0)        \
    X(interface_up_level_main, 1)        \
    X(interface_up_level_in, 2)          \
    X(tool_t1_base_bottom_in, 3)         \
    X(heard_popup_slice, 4)              \
    X(tool_t1_base_up, 5)                \
    X(interface_up_level_header_up, 6)   \
    X(tool_t1_base_bottom, 7)            \
    X(interface_up_level_dovra, 8)       \
    X(header_box_area_action, 9)         \
    X(interface_frame_v2_up, 10)         \
    X(popup_01_main_up, 11)              \
    X(popup_horizontal_02_side, 12)      \
    X(popup_01_main_side, 13)            \
    X(popup_head, 14)                    \
    X(popup_01_main_bottom, 15)          \
    X(popup_horizontal_01_main_side, 16) \
    X(dovra_gifts_slot_box_b_side, 17)   \
    X(dovsra_gift_box, 18)               \
    X(slices_b, 19)                      \
    X(dovra_gifts_header, 20)            \
    X(dovra_gifts_slot_box_b_up, 21)     \
    X(button_01_main_g_up, 22)           \
    X(button_02_frame_y_p_si, 23)        \
    X(button_setting_v2, 24)             \
    X(button_01_main_g_side, 25)         \
    X(button_02_frame_y_p_, 26)          \
    X(icon_button_setting, 27)           \
    X(icon_warning, 28)                  \
    X(dovras_gift_curtain, 29)
GLIMVALE_DECLARE_ENUM(UIImageType, GLIMVALE_UI_IMAGE_TYPE_VALUES);
#undef GLIMVALE_UI_IMAGE_TYPE_VALUES

// Text materials exchanged in the same way.
#define GLIMVALE_UI_MATERIAL_TYPE_VALUES(X) \
    X(title, 0)                             \
    X(title_shadow, 1)                      \
    X(button_text, 2)                       \
    X(button_shadow, 3)                     \
    X(info, 4)                              \
    X(info_shadow, 5)                       \
    X(win_title, 6)                         \
    X(win_title_shadow, 7)
GLIMVALE_DECLARE_ENUM(UIMaterialType, GLIMVALE_UI_MATERIAL_TYPE_VALUES);
#undef GLIMVALE_UI_MATERIAL_TYPE_VALUES

// Values a tester adjusts in the developer panels; a plain enumeration, not flags.
#define GLIMVALE_TALLY_TYPE_VALUES(X) \
    X(BombRadius, 0)                  \
    X(SuperBombRadius, 1)             \
    X(BombInput, 2)                   \
    X(RocketInput, 3)                 \
    X(SpinnerInput, 4)                \
    X(DynamicGeneration, 5)           \
    X(EnhancedDynamicGeneration, 6)
GLIMVALE_DECLARE_ENUM(TallyType, GLIMVALE_TALLY_TYPE_VALUES);
#undef GLIMVALE_TALLY_TYPE_VALUES

static_assert(EnumEntries<ButtonClick>.size() == 81);
static_assert(EnumEntries<GameProductId>.size() == 25);

// Store product identifiers are this prefix followed by a pack name.
#define GLIMVALE_STORE_PRODUCT_ID_PREFIX "com.vavavuzido.glimvale."
inline constexpr std::string_view StoreProductIdPrefix = GLIMVALE_STORE_PRODUCT_ID_PREFIX;

#define GLIMVALE_STORE_PRODUCT(pack, product) \
    { GLIMVALE_STORE_PRODUCT_ID_PREFIX pack, GameProductId::product }
inline constexpr auto StoreProductId2GameProductId = MakeMap<std::string_view, GameProductId>({
    GLIMVALE_STORE_PRODUCT("gold_1k", Gold1K),
    GLIMVALE_STORE_PRODUCT("gold_5k", Gold5K),
    GLIMVALE_STORE_PRODUCT("gold_10k", Gold10K),
    GLIMVALE_STORE_PRODUCT("gold_25k", Gold25K),
    GLIMVALE_STORE_PRODUCT("gold_50k", Gold50K),
    GLIMVALE_STORE_PRODUCT("gold_100k", Gold100K),
    GLIMVALE_STORE_PRODUCT("special_offer_pack", SpecialOfferPack),
    GLIMVALE_STORE_PRODUCT("magic_pack", MagicPack),
    GLIMVALE_STORE_PRODUCT("unique_pack", UniquePack),
    GLIMVALE_STORE_PRODUCT("diamond_pack", DiamondPack),
    GLIMVALE_STORE_PRODUCT("king_pack", KingPack),
    GLIMVALE_STORE_PRODUCT("dovra_pack", DovraPack),
    GLIMVALE_STORE_PRODUCT("rovevaz_orovevi_pack_1", VerarudIvadodiPack1),
    GLIMVALE_STORE_PRODUCT("rovevaz_orovevi_pack_2", VerarudIvadodiPack2),
    GLIMVALE_STORE_PRODUCT("rovevaz_orovevi_pack_3", VerarudIvadodiPack3),
    GLIMVALE_STORE_PRODUCT("rovevaz_orovevi_pack_4", VerarudIvadodiPack4),
    GLIMVALE_STORE_PRODUCT("rovevaz_orovevi_pack_5", VerarudIvadodiPack5),
    GLIMVALE_STORE_PRODUCT("rovevaz_orovevi_pack_6", VerarudIvadodiPack6),
    GLIMVALE_STORE_PRODUCT("rovevaz_orovevi_pack_7", VerarudIvadodiPack7),
    GLIMVALE_STORE_PRODUCT("rovevaz_orovevi_pack_8", VerarudIvadodiPack8),
    GLIMVALE_STORE_PRODUCT("dovras_treasure_pack_1", DovrasTreasureBundle1),
    GLIMVALE_STORE_PRODUCT("dovras_treasure_pack_2", DovrasTreasureBundle2),
    GLIMVALE_STORE_PRODUCT("dovras_treasure_pack_3", DovrasTreasureBundle3),
    GLIMVALE_STORE_PRODUCT("dovras_treasure_pack_all", DovrasTreasureBundleAll),
});
#undef GLIMVALE_STORE_PRODUCT
#undef GLIMVALE_STORE_PRODUCT_ID_PREFIX

// Every product but None, with its store identifier.
inline constexpr auto GameProductId2StoreProductId = StoreProductId2GameProductId.Reversed();

// Tags of the main-menu objects a won prize flies to; each text equals its name.
namespace Tags {
inline constexpr std::string_view MainMenuGoldPanelGoldIcon = "MainMenuGoldPanelGoldIcon";
inline constexpr std::string_view MainMenuLifePanelLifeIcon = "MainMenuLifePanelLifeIcon";
inline constexpr std::string_view MainMenuPlayLevelButton = "MainMenuPlayLevelButton";
inline constexpr std::string_view MainMenuPrizeBarTaskIcon = "MainMenuPrizeBarTaskIcon";
}  // namespace Tags

// None has no target.
inline constexpr auto PrizeType2TargetTag = MakeMap<PrizeType, std::string_view>({
    {PrizeType::Gold, Tags::MainMenuGoldPanelGoldIcon},
    {PrizeType::LifeInfinite, Tags::MainMenuLifePanelLifeIcon},
    {PrizeType::BombPrize, Tags::MainMenuPlayLevelButton},
    {PrizeType::RocketPrize, Tags::MainMenuPlayLevelButton},
    {PrizeType::SpinnerPrize, Tags::MainMenuPlayLevelButton},
    {PrizeType::BombPrizeInfinite, Tags::MainMenuPlayLevelButton},
    {PrizeType::RocketPrizeInfinite, Tags::MainMenuPlayLevelButton},
    {PrizeType::SpinnerPrizeInfinite, Tags::MainMenuPlayLevelButton},
    {PrizeType::HitSingleTileBooster, Tags::MainMenuPlayLevelButton},
    {PrizeType::DetonatePlusBooster, Tags::MainMenuPlayLevelButton},
    {PrizeType::ShuffleBooster, Tags::MainMenuPlayLevelButton},
    {PrizeType::Package, Tags::MainMenuPrizeBarTaskIcon},
});

// Player levels from which features open (open when the player level is at least the
// value), and the highest level of the game.
inline constexpr int AreaTutorialLevel = 2;
inline constexpr int BoosterUnlockLevel = 7;
inline constexpr int BoosterTutorialLevel = 8;
inline constexpr int HammerUnlockLevel = 9;
inline constexpr int WreckingBallUnlockLevel = 14;
inline constexpr int VerarudIvadodiUnlockLevel = 22;
inline constexpr int MagicBrushUnlockLevel = 23;
inline constexpr int DovrasTreasureUnlockLevel = 23;
inline constexpr int ZuzidUvuzUnlockLevel = 24;
inline constexpr int DovrasGiftUnlockLevel = 31;
inline constexpr int MegaSpinnerUnlockLevel = 44;
inline constexpr int LevelCap = 200;

inline constexpr auto PowerUpUnlockLevel = MakeMap<PowerUpType, int>({
    {PowerUpType::Hammer, HammerUnlockLevel},
    {PowerUpType::WreckingBall, WreckingBallUnlockLevel},
    {PowerUpType::MagicBrush, MagicBrushUnlockLevel},
});

// Prices in gold.
namespace Cost {
inline constexpr int BuyMovesBaseCost = 900;
inline constexpr int BuyMovesIncrementCost = 1000;
inline constexpr int BuyBoosterBaseCost = 900;
inline constexpr int BuyLifeBaseCost = 900;
inline constexpr auto BuyPowerUpCost = MakeMap<PowerUpType, int>({
    {PowerUpType::Hammer, 300},
    {PowerUpType::WreckingBall, 900},
    {PowerUpType::MagicBrush, 600},
});
}  // namespace Cost

// Where a tutorial step points on the board, and where its text stands.
struct TilePosition {
    int x = 0;
    int y = 0;
};
struct TextPosition {
    float x = 0.0f;
    float y = 0.0f;
};

// One step of the DovrasGift progression: the tool it puts on the board at level start and
// the chest shown for it, once the player has enough levels and consecutive wins.
class DovrasGift {
public:
    constexpr DovrasGift(int activationLevel, int minConsecutiveWinCount, ItemType giftToolType,
                         DovrasGiftType giftChestType)
        : _giftToolType(giftToolType),
          _giftChestType(giftChestType),
          _activationLevel(activationLevel),
          _minConsecutiveWinCount(minConsecutiveWinCount) {}

    constexpr ItemType GiftToolType() const { return _giftToolType; }
    constexpr DovrasGiftType GiftChestType() const { return _giftChestType; }

    constexpr bool IsActive(int consecutiveWinCount, int playerLevel) const {
        return playerLevel >= _activationLevel && consecutiveWinCount >= _minConsecutiveWinCount;
    }

private:
    ItemType _giftToolType;
    DovrasGiftType _giftChestType;
    int _activationLevel;
    int _minConsecutiveWinCount;
};

inline constexpr int MaxConsecutiveWinCountForDovrasGift = 3;

// Walked in this order at level start: every active step adds its tool, the last active
// step's chest is shown.
inline constexpr std::array<DovrasGift, 3> DovrasGiftProgression{{
    DovrasGift(DovrasGiftUnlockLevel, 1, ItemType::Rocket, DovrasGiftType::Copper),
    DovrasGift(DovrasGiftUnlockLevel, 2, ItemType::Bomb, DovrasGiftType::Iron),
    DovrasGift(DovrasGiftUnlockLevel, MaxConsecutiveWinCountForDovrasGift, ItemType::Spinner,
               DovrasGiftType::Golden),
}};

// Gold for winning a level (a bonus level gives none).
inline constexpr auto LevelDifficulty2GoldReward = MakeMap<LevelDifficulty, int>({
    {LevelDifficulty::Easy, 10},
    {LevelDifficulty::Medium, 10},
    {LevelDifficulty::Hard, 20},
    {LevelDifficulty::Nightmare, 30},
});

// Generation percentage of a level when dynamic difficulty adjustment is off.
inline constexpr auto LevelDifficulty2DefaultDynamicGenerationPercentage =
    MakeMap<LevelDifficulty, int>({
        {LevelDifficulty::Easy, 40},
        {LevelDifficulty::Medium, 50},
        {LevelDifficulty::Hard, 70},
        {LevelDifficulty::Nightmare, 85},
    });

// Bounds of the generation percentage when dynamic difficulty adjustment is on.
inline constexpr int DynamicGenerationPercentageMinValue = 40;
inline constexpr int DynamicGenerationPercentageEasyLevelMaxValue = 50;
inline constexpr int DynamicGenerationPercentageMediumLevelMaxValue = 70;
inline constexpr int DynamicGenerationPercentageHardLevelMaxValue = 85;
inline constexpr int DynamicGenerationPercentageNightmareLevelMaxValue = 100;

// Theme identifier to the name of its table of localised texts.
inline constexpr auto ThemeId2ThemeTableReference = MakeMap<std::string_view, std::string_view>({
    {"theme_1", "Theme 1"},
    {"theme_2", "Theme 2"},
    {"theme_3", "Theme 3"},
});

// The markup with which a text embeds an icon of the sheet: "<sprite=6>" for Gold.
inline std::string TextIconMarkup(TextIcons icon) {
    return "<sprite=" + std::to_string(static_cast<int>(icon)) + ">";
}

inline constexpr int MinuteInSeconds = 60;
inline constexpr int MaxPowerUpCount = 3;
inline constexpr int MaxBoosterCount = 3;
inline constexpr float PopUpMoveAnimationInSeconds = 0.3f;
inline constexpr float TutorialStepTimeInSeconds = 1.0f;
// The program never runs inside the development editor; tutorials behave differently there.
inline constexpr bool IsEditor = false;

// Collection names of the cloud document database.
inline constexpr std::string_view CLOUD_LEADERBOARD_KEY = "leaderboard";
inline constexpr std::string_view CLOUD_PROGRESS_KEY = "progress";
inline constexpr std::string_view CLOUD_PURCHASES_KEY = "purchases";
inline constexpr std::string_view CLOUD_PLAYS_KEY = "plays";
inline constexpr std::string_view CLOUD_METADATA_KEY = "Metadata";
inline constexpr std::string_view CLOUD_SESSION_KEY = "sessions";

}  // namespace glimvale::Constants

namespace glimvale::CostCalculator {

// Gold for extra moves after running out of moves failedCount times in this attempt: 900
// for 0 and 1, then 1000 more per further failure (1900, 2900, ...). A negative count, or
// one whose price would not fit in an int, is a caller error: it must never yield a
// negative or wrapped price.
constexpr int CostOfExtraMoves(int failedCount) {
    constexpr int base = Constants::Cost::BuyMovesBaseCost;
    constexpr int increment = Constants::Cost::BuyMovesIncrementCost;
    constexpr int maxFailedCount = (std::numeric_limits<int>::max() - base) / increment + 1;
    if (failedCount < 0 || failedCount > maxFailedCount) {
        throw std::out_of_range("Failed count is out of range");
    }
    return failedCount == 0 ? base : base + (failedCount - 1) * increment;
}

}  // namespace glimvale::CostCalculator
