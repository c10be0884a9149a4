/*
 * Pins the game's enumerations, lookup tables, prices and gift rules to literal values, so that a
 * changed stored number, entry or order fails here. Enumerations are checked twice: samples of
 * numbers against names, then a typed suite that walks the entries of each listed enumeration. The
 * table tests look keys up with At, which throws std::out_of_range for a missing key, and with
 * Contains or TryGet, which report the absence without throwing. The economy tests call
 * CostCalculator and walk the gift progression through a local helper.
 */
#include "core/constants/Constants.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Format.h"

namespace glimvale::Constants {
namespace {

// Stored numbers and their names, sampled at the edges of each group and around gaps.
struct NamedValue {
    std::string_view name;
    int value;
};

// Checks both directions for each pair: the name must parse to the number, and the number must
// print as the name. E appears nowhere in the parameters, so the caller has to name it.
template <class E>
void ExpectNamedValues(const std::vector<NamedValue>& cases) {
    for (const auto& [name, value] : cases) {
        // All cases share the lines below, so the trace is what tells which entry failed.
        SCOPED_TRACE(std::string(name));
        auto parsed = TryParse<E>(name);
        // This must be fatal because the next line dereferences the optional. It leaves only this
        // helper, so the calling test still goes on to its next enumeration.
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(static_cast<int>(*parsed), value);
        EXPECT_EQ(ToString(static_cast<E>(value)), name);
    }
}

// The numbers are written out instead of being taken from the enumerators, so renumbering an entry
// fails here even though the code that uses it still compiles.
TEST(ConstantsEnumerations, StoredValuesMatchTheirNames) {
    ExpectNamedValues<ItemType>({{"None", 0},
                                 {"BluePiece", 1},
                                 {"YellowPiece", 6},
                                 {"RandomPiece", 7},
                                 {"Bomb", 1001},
                                 {"Spinner", 1005},
                                 {"MagicBall", 1012},
                                 {"MagicBallJr", 1013},
                                 {"MegaSpinner", 1101},
                                 {"NeutralBottle", 2001},
                                 {"CabinetDoors", 2009},
                                 {"Grass", 3001},
                                 {"Bubble", 3004},
                                 {"NeutralWoodCrate", 4001},
                                 {"Statue", 4018},
                                 {"Chains", 4020},
                                 {"LogRight", 4032},
                                 {"LogDown", 4035},
                                 {"CurtainBlue", 4038},
                                 {"CurtainYellow", 4043},
                                 {"FlowerPot", 4045},
                                 {"ColoredBalloonTask", 5001},
                                 {"LogTask", 5004},
                                 {"GoldCoin", 9001}});
    // The number 7 is Tool here but RandomPiece in ItemType, so casting a colour to an item type
    // does not work for Tool. ItemColor2PieceType has no entry for it.
    ExpectNamedValues<ItemColor>({{"None", 0}, {"Blue", 1}, {"Yellow", 6}, {"Tool", 7}});
    ExpectNamedValues<ItemOrder>({{"Back", 0}, {"Mid", 1}, {"Fore", 2}});
    ExpectNamedValues<TileType>({{"Empty", 0}, {"Fillable", 1}, {"Generation", 2}});
    ExpectNamedValues<LevelDifficulty>({{"Easy", 0}, {"Nightmare", 3}});
    ExpectNamedValues<SpreadingDirection>({{"FromLeftSide", 0}, {"FromCenter", 4}});
    ExpectNamedValues<ObjectType>({{"ToolDetonationMagicBallBarFillBeam", 9},
                                   {"RocketBombAnimation", 101},
                                   {"SuperMegaSpinnerAnimation", 104}});
    ExpectNamedValues<ButtonClick>({{"None", 0},
                                    {"OpenZuzidUvuzInfoButton", 24},
                                    {"MainPageButton", 100},
                                    {"TeamBattlesOpenPanelButton", 202},
                                    {"LevelSettingsButton", 1000},
                                    {"PopUpStoreCloseButton", 1020},
                                    {"ThemeProgressButton", 2000},
                                    {"AcceptTermsButton", 3012},
                                    {"MoreOffersButton", 4002},
                                    {"SkipToContentButton", 5001},
                                    {"VerarudIvadodiRewardsCompletedButton", 6004},
                                    {"DovrasTreasureAllBundlesBuyButton", 6104}});
    ExpectNamedValues<GameProductId>({{"SpecialOfferPack", 10},
                                      {"Gold100K", 105},
                                      {"DovraPack", 1004},
                                      {"VerarudIvadodiPack8", 2008},
                                      {"DovrasTreasureBundleAll", 2104}});
    ExpectNamedValues<PrizeType>({{"ShuffleBooster", 11}, {"Package", 1001}});
    ExpectNamedValues<PowerUpType>({{"Hammer", 0}, {"WreckingBall", 1}, {"MagicBrush", 2}});
    ExpectNamedValues<TutorialType>({{"Link", 0}, {"PowerUpUse", 5}, {"Bonus", 8}});
    ExpectNamedValues<MenuType>({{"Task", 0}, {"Move", 1}});
    ExpectNamedValues<DovrasGiftType>({{"Iron", 1}, {"Copper", 2}, {"Golden", 3}});
    ExpectNamedValues<PreferenceType>({{"Music", 0}, {"Notifications", 4}});
    // StarDust and Gold stand on either side of the unassigned index 5. Closing that gap would
    // move Gold to 5 and fail here.
    ExpectNamedValues<TextIcons>({{"StarDust", 4}, {"Gold", 6}, {"BrownX", 18}});
    // The names double as image names, so they must match character for character, down to the
    // trailing underscore of button_02_frame_y_p_.
    ExpectNamedValues<UIImageType>({{"interface_frame_v2_side", 0},
                                    {"dovsra_gift_box", 18},
                                    {"button_02_frame_y_p_", 26},
                                    {"dovras_gift_curtain", 29}});
    ExpectNamedValues<UIMaterialType>({{"title", 0}, {"win_title_shadow", 7}});
    ExpectNamedValues<TallyType>({{"BombRadius", 0}, {"EnhancedDynamicGeneration", 6}});
}

// Properties every enumeration's name table must keep.
template <class E>
class ConstantsNameTable : public testing::Test {};

using AllEnumerations =
    testing::Types<ItemType, ItemColor, ItemOrder, TileType, LevelDifficulty, SpreadingDirection,
                   ObjectType, SortingLayerName, ButtonClick, GameProductId, PrizeType, PowerUpType,
                   TutorialType, MenuType, DovrasGiftType, PreferenceType, TextIcons, UIImageType,
                   UIMaterialType, TallyType>;
// Each typed test is instantiated once per type in this list. A new enumeration has to be added to
// AllEnumerations to get the round-trip check.
TYPED_TEST_SUITE(ConstantsNameTable, AllEnumerations);

TYPED_TEST(ConstantsNameTable, EveryValueRoundTripsThroughItsUniqueName) {
    std::set<std::string_view> names;
    for (const auto& entry : EnumEntries<TypeParam>) {
        // insert reports false for a name that is already in the set, so two values with one name
        // fail here. Two names on one number fail at the next check, since TryGetName can give
        // back only one of them.
        EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
        EXPECT_EQ(TryGetName(entry.value), entry.name);
        EXPECT_EQ(TryParse<TypeParam>(entry.name), entry.value);
        EXPECT_TRUE(IsDefined(entry.value));
    }
}

// The numbers sit beside or between entries in use: 8 follows RandomPiece at 7, 1006 and 1011 lie
// between Spinner at 1005 and MagicBall at 1012, and 4019 lies between Statue and Chains. An
// unnamed number must print as its digits, not as the nearest name.
TEST(ConstantsEnumerations, GapsAndUnknownValuesAreNotNamed) {
    for (int gap : {8, 999, 1006, 1011, 4019, 4046, 5005, -1}) {
        auto value = static_cast<ItemType>(gap);
        EXPECT_FALSE(IsDefined(value)) << gap;
        // A corrupt stored value still shows what was there.
        EXPECT_EQ(ToString(value), std::to_string(gap));
    }
    // 5 lies between the defined values 4 and 6, so IsDefined cannot be a mere comparison with the
    // smallest and largest value.
    EXPECT_FALSE(IsDefined(static_cast<TextIcons>(5)));
}

TEST(ConstantsEnumerations, ParsingIsExact) {
    EXPECT_FALSE(TryParse<ItemType>("bluepiece").has_value());
    EXPECT_FALSE(TryParse<ItemType>("BluePiece ").has_value());
    EXPECT_FALSE(TryParse<ItemType>("").has_value());
    // ToString writes an unnamed value as digits, but parsing does not take digits back. The text
    // form therefore round-trips for named values only.
    EXPECT_FALSE(TryParse<ItemType>("1").has_value());
}

// The whole list is compared in order, so adding, renaming or moving a layer fails here.
TEST(ConstantsEnumerations, SortingLayerNamesAreTheRenderingLayers) {
    std::vector<std::string> names;
    for (const auto& entry : EnumEntries<SortingLayerName>)
        names.push_back(ToString(entry.value));
    EXPECT_EQ(names,
              (std::vector<std::string>{"Default", "BelowBackground", "Background", "Midground",
                                        "Foreground", "Animation", "UI", "HighlightBackground",
                                        "HighlightMidground", "HighlightForeground"}));
}

// Format has to follow the same rule as ToString: a name where there is one, and digits for an
// unnamed value such as 4019.
TEST(ConstantsEnumerations, FormattedMessagesShowNames) {
    EXPECT_EQ(engine::Format("{0} on {1}", ItemType::Bomb, SortingLayerName::UI), "Bomb on UI");
    EXPECT_EQ(engine::Format("{0}", static_cast<ItemType>(4019)), "4019");
}

// The cases probe both sides of each boundary: 999 is still a piece and 1000 a tool, 1999 is still
// a tool and 2000 a blocker. The range tests go by number alone. None counts as a piece, and so
// does 999, which has no name, so a true result does not show that the value is a defined piece.
TEST(ConstantsItemKinds, RangesClassifyKinds) {
    struct Case {
        int value;
        bool piece, tool, blocker;
    };
    for (const Case& c : std::vector<Case>{{0, true, false, false},
                                           {7, true, false, false},
                                           {999, true, false, false},
                                           {1000, false, true, false},
                                           {1013, false, true, false},
                                           {1999, false, true, false},
                                           {2000, false, false, true},
                                           {2009, false, false, true},
                                           {9001, false, false, true}}) {
        auto type = static_cast<ItemType>(c.value);
        EXPECT_EQ(IsInPieceRange(type), c.piece) << c.value;
        EXPECT_EQ(IsInToolRange(type), c.tool) << c.value;
        EXPECT_EQ(IsInBlockerRange(type), c.blocker) << c.value;
    }
}

TEST(ConstantsItemTables, PieceListFollowsColourOrder) {
    // A wrong size stops the test here, before the loop uses the same offsets on the curtain list.
    ASSERT_EQ(PieceList.size(), 6u);
    EXPECT_EQ(PieceList.front(), ItemType::BluePiece);
    EXPECT_EQ(PieceList.back(), ItemType::YellowPiece);
    // For i = 0 the colour is 1, Blue, which must pair with BluePiece and the first curtain.
    // CurtainItemTypes is reached by offset, so it needs an entry for each piece, in the same
    // order. Reordering one list without the other breaks the pairing.
    for (std::size_t i = 0; i < PieceList.size(); ++i) {
        // Colour i+1 is piece i+1, and its curtain follows the same order.
        auto color = static_cast<ItemColor>(i + 1);
        EXPECT_EQ(ItemColor2PieceType.At(color), PieceList[i]);
        EXPECT_EQ(PieceType2ItemColor.At(PieceList[i]), color);
        EXPECT_EQ(PieceType2CurtainType.At(PieceList[i]), *(CurtainItemTypes.begin() + i));
        EXPECT_TRUE(Pieces.Contains(PieceList[i]));
    }
}

TEST(ConstantsItemTables, ColourMapsHoldOnlyColoursAndPieces) {
    EXPECT_FALSE(ItemColor2PieceType.Contains(ItemColor::Tool));
    // At throws for a colour without a piece, so code that may meet Tool has to ask Contains
    // first.
    EXPECT_THROW(ItemColor2PieceType.At(ItemColor::Tool), std::out_of_range);
    EXPECT_EQ(ItemColor2PieceType.At(ItemColor::None), ItemType::None);

    // Seven entries are the six pieces plus None. None maps to the None of the other type in both
    // directions, so looking it up does not throw.
    EXPECT_EQ(PieceType2ItemColor.Count(), 7u);
    EXPECT_EQ(PieceType2ItemColor.At(ItemType::None), ItemColor::None);
    for (ItemType notPiece : {ItemType::RandomPiece, ItemType::Bomb, ItemType::CurtainRed}) {
        // TryGet returns a null pointer for a missing key. It suits callers that may be handed an
        // item that is not a piece.
        EXPECT_EQ(PieceType2ItemColor.TryGet(notPiece), nullptr);
        EXPECT_THROW(PieceType2ItemColor.At(notPiece), std::out_of_range);
    }
    // Unlike the colour maps, the curtain map has no entry for None, so None must be ruled out
    // before At is called.
    EXPECT_FALSE(PieceType2CurtainType.Contains(ItemType::None));
}

// Tools and IsInToolRange are not interchangeable: MagicBallJr, number 1013, passes the range test
// but is not in the set. Rocket is missing from the set too, although the first gift step hands it
// out.
TEST(ConstantsItemTables, ToolsLeaveOutAxislessRocketAndMiniBall) {
    EXPECT_EQ(Tools.Count(), 6u);
    EXPECT_FALSE(Tools.Contains(ItemType::Rocket));
    EXPECT_FALSE(Tools.Contains(ItemType::MagicBallJr));
    EXPECT_TRUE(Tools.Contains(ItemType::RocketHorizontal));
    EXPECT_TRUE(Tools.Contains(ItemType::MegaSpinner));
}

// A collective task stands for several item types, and the neutral variant is not one of them.
// LogTask has no neutral kind, so its row holds None and the check becomes that None is not a
// member.
TEST(ConstantsItemTables, CollectiveTasksCountColouredMembersOnly) {
    struct Case {
        ItemType task;
        ItemType neutral;
        std::size_t members;
    };
    for (const Case& c :
         std::vector<Case>{{ItemType::ColoredBalloonTask, ItemType::NeutralBalloon, 6},
                           {ItemType::ColoredWoodCrateTask, ItemType::NeutralWoodCrate, 6},
                           {ItemType::ColoredBottleTask, ItemType::NeutralBottle, 6},
                           {ItemType::LogTask, ItemType::None, 4}}) {
        SetView<ItemType> members = CommonTaskType2ItemTypes.At(c.task);
        EXPECT_EQ(members.Count(), c.members) << ToString(c.task);
        EXPECT_FALSE(members.Contains(c.neutral)) << ToString(c.task);
    }
    EXPECT_TRUE(
        CommonTaskType2ItemTypes.At(ItemType::ColoredBottleTask).Contains(ItemType::YellowBottle));
    EXPECT_TRUE(CommonTaskType2ItemTypes.At(ItemType::LogTask).Contains(ItemType::LogLeft));
    // The keys are the task types. A member such as BlueBalloon is not a key, so this map does not
    // lead from an item to its task.
    EXPECT_FALSE(CommonTaskType2ItemTypes.Contains(ItemType::BlueBalloon));
}

// The sets tell related kinds apart: HalfApple is listed but Apple is not, and CabinetDoors is
// listed but Cabinet is not. A check for one kind does not cover the other.
TEST(ConstantsItemTables, SmallSetsHoldTheirKinds) {
    EXPECT_TRUE(HammerBannedItems.Contains(ItemType::Hedgehog));
    // The curtains come from CurtainItemTypes, so a curtain added there but not to
    // HammerBannedItems fails here.
    for (ItemType curtain : CurtainItemTypes)
        EXPECT_TRUE(HammerBannedItems.Contains(curtain));
    EXPECT_FALSE(HammerBannedItems.Contains(ItemType::Bubble));
    EXPECT_TRUE(MultiplePrefabItemTypes.Contains(ItemType::HalfApple));
    EXPECT_FALSE(MultiplePrefabItemTypes.Contains(ItemType::Apple));
    EXPECT_TRUE(ItemsNotTakingDamageWhenOnTop.Contains(ItemType::Bubble));
    EXPECT_TRUE(ItemsNotToDump.Contains(ItemType::CabinetDoors));
    EXPECT_FALSE(ItemsNotToDump.Contains(ItemType::Cabinet));
    EXPECT_TRUE(DefaultRemoveFromGenerationList.Contains(ItemType::Mail));
}

// The pack name in an identifier need not resemble the enumerator: rovevaz_orovevi_pack_5 is
// VerarudIvadodiPack5. An identifier therefore has to be looked up in the table and cannot be
// built from ToString.
TEST(ConstantsStoreProducts, IdentifiersMapBothWays) {
    EXPECT_EQ(StoreProductId2GameProductId.At("com.vavavuzido.glimvale.gold_1k"),
              GameProductId::Gold1K);
    EXPECT_EQ(GameProductId2StoreProductId.At(GameProductId::Gold1K),
              "com.vavavuzido.glimvale.gold_1k");
    EXPECT_EQ(StoreProductId2GameProductId.At("com.vavavuzido.glimvale.rovevaz_orovevi_pack_5"),
              GameProductId::VerarudIvadodiPack5);
    EXPECT_EQ(GameProductId2StoreProductId.At(GameProductId::DovrasTreasureBundleAll),
              "com.vavavuzido.glimvale.dovras_treasure_pack_all");

    EXPECT_FALSE(GameProductId2StoreProductId.Contains(GameProductId::None));
    EXPECT_THROW(GameProductId2StoreProductId.At(GameProductId::None), std::out_of_range);
    EXPECT_FALSE(StoreProductId2GameProductId.Contains("com.vavavuzido.glimvale.none"));
    // The key is the whole identifier, so a pack name without the prefix is not found.
    EXPECT_FALSE(StoreProductId2GameProductId.Contains("gold_1k"));
    EXPECT_THROW(StoreProductId2GameProductId.At(""), std::out_of_range);
}

TEST(ConstantsStoreProducts, EveryProductButNoneHasOneIdentifierInTableOrder) {
    // Both counts are fatal checks because the walk below advances a second iterator without
    // testing for its end. 24 is the 25 products less None.
    ASSERT_EQ(StoreProductId2GameProductId.Count(), 24u);
    ASSERT_EQ(GameProductId2StoreProductId.Count(), 24u);
    // Position 6 comes right after the six gold packs. SpecialOfferPack stands there although its
    // number, 10, is lower than theirs, so the map keeps the order in which the table is written.
    EXPECT_EQ(StoreProductId2GameProductId.begin()[6].second, GameProductId::SpecialOfferPack);
    EXPECT_EQ(StoreProductId2GameProductId.begin()[12].second, GameProductId::VerarudIvadodiPack1);

    // The two maps are walked in step. This holds only if Reversed swaps key and value and leaves
    // the entries in their places.
    auto reverse = GameProductId2StoreProductId.begin();
    for (const auto& [storeId, product] : StoreProductId2GameProductId) {
        EXPECT_TRUE(storeId.starts_with(StoreProductIdPrefix)) << storeId;
        EXPECT_EQ(reverse->first, product);
        EXPECT_EQ(reverse->second, storeId);
        ++reverse;
    }
    // Catches a product that was added to the enumeration but not to the store table. The counts
    // above would not notice it, since the table itself would be unchanged.
    for (const auto& entry : EnumEntries<GameProductId>) {
        EXPECT_EQ(GameProductId2StoreProductId.Contains(entry.value),
                  entry.value != GameProductId::None)
            << entry.name;
    }
}

TEST(ConstantsPrizes, TargetTagsFollowPrizeKind) {
    EXPECT_FALSE(PrizeType2TargetTag.Contains(PrizeType::None));
    EXPECT_EQ(PrizeType2TargetTag.Count(), 12u);
    EXPECT_EQ(PrizeType2TargetTag.At(PrizeType::Gold), "MainMenuGoldPanelGoldIcon");
    EXPECT_EQ(PrizeType2TargetTag.At(PrizeType::LifeInfinite), "MainMenuLifePanelLifeIcon");
    EXPECT_EQ(PrizeType2TargetTag.At(PrizeType::Package), "MainMenuPrizeBarTaskIcon");
    // 3 to 11 run without a gap from BombPrize to ShuffleBooster, so each cast gives a defined
    // prize. They all share the play button as target.
    for (int prize = 3; prize <= 11; ++prize) {
        EXPECT_EQ(PrizeType2TargetTag.At(static_cast<PrizeType>(prize)), "MainMenuPlayLevelButton");
    }
    // Enumeration keeps the table's order, not the numbering.
    EXPECT_EQ(PrizeType2TargetTag.begin()[3].first, PrizeType::RocketPrize);
    // BombPrizeInfinite has number 4 but stands at position 5, behind RocketPrize, which has
    // number 5 and stands at position 3.
    EXPECT_EQ(PrizeType2TargetTag.begin()[5].first, PrizeType::BombPrizeInfinite);
}

// Price does not rise with the unlock level: WreckingBall opens at 14 and costs 900, while
// MagicBrush opens at 23 and costs 600.
TEST(ConstantsEconomy, PowerUpsAndDifficultyTables) {
    struct PowerUpCase {
        PowerUpType powerUp;
        int unlockLevel, cost;
    };
    for (const PowerUpCase& c : std::vector<PowerUpCase>{{PowerUpType::Hammer, 9, 300},
                                                         {PowerUpType::WreckingBall, 14, 900},
                                                         {PowerUpType::MagicBrush, 23, 600}}) {
        EXPECT_EQ(PowerUpUnlockLevel.At(c.powerUp), c.unlockLevel) << ToString(c.powerUp);
        EXPECT_EQ(Cost::BuyPowerUpCost.At(c.powerUp), c.cost) << ToString(c.powerUp);
    }

    struct DifficultyCase {
        LevelDifficulty difficulty;
        int gold, generationPercentage;
    };
    for (const DifficultyCase& c :
         std::vector<DifficultyCase>{{LevelDifficulty::Easy, 10, 40},
                                     {LevelDifficulty::Medium, 10, 50},
                                     {LevelDifficulty::Hard, 20, 70},
                                     {LevelDifficulty::Nightmare, 30, 85}}) {
        EXPECT_EQ(LevelDifficulty2GoldReward.At(c.difficulty), c.gold) << ToString(c.difficulty);
        EXPECT_EQ(LevelDifficulty2DefaultDynamicGenerationPercentage.At(c.difficulty),
                  c.generationPercentage)
            << ToString(c.difficulty);
    }
    // 4 is one past Nightmare. The lookup throws instead of yielding a reward of zero, so an
    // unknown difficulty cannot pass as a level without gold.
    EXPECT_THROW(LevelDifficulty2GoldReward.At(static_cast<LevelDifficulty>(4)), std::out_of_range);
}

// From one failure on, the price is 900 + (failedCount - 1) * 1000, so 3 gives 900 + 2000 = 2900.
// Zero needs its own case, because the formula would give -100.
TEST(ConstantsEconomy, ExtraMovesCostGrowsPerFailure) {
    struct Case {
        int failedCount, cost;
    };
    for (const Case& c : std::vector<Case>{{0, 900}, {1, 900}, {2, 1900}, {3, 2900}, {10, 9900}}) {
        EXPECT_EQ(CostCalculator::CostOfExtraMoves(c.failedCount), c.cost) << c.failedCount;
    }
}

// The count has to be checked before the price is computed. Signed overflow is undefined behaviour
// in C++, so testing the finished price would come too late.
TEST(ConstantsEconomy, ExtraMovesCostNeverGoesNegativeOrWraps) {
    EXPECT_THROW(CostCalculator::CostOfExtraMoves(-1), std::out_of_range);
    // The largest count whose price fits, then one more.
    int largest = (std::numeric_limits<int>::max() - 900) / 1000 + 1;
    // With a 32-bit int, largest is 2147482747 / 1000 + 1 = 2147483, and its price is 900 +
    // 2147482 * 1000 = 2147482900. One more failure would cost 2147483900, above the maximum of
    // 2147483647, so it must throw.
    EXPECT_GT(CostCalculator::CostOfExtraMoves(largest), 0);
    EXPECT_THROW(CostCalculator::CostOfExtraMoves(largest + 1), std::out_of_range);
    EXPECT_THROW(CostCalculator::CostOfExtraMoves(std::numeric_limits<int>::max()),
                 std::out_of_range);
}

// What the level manager does with the progression at level start.
struct GiftAtLevelStart {
    // Tools collect in the order of the steps, while the chest keeps a single value. Both stay at
    // their defaults when no step is active.
    std::vector<ItemType> tools;
    DovrasGiftType chest = DovrasGiftType::None;
};

// Applies the steps in table order and skips the inactive ones, without stopping at the first of
// them. Both parameters are int, so swapped arguments would still compile.
GiftAtLevelStart WalkProgression(int consecutiveWinCount, int playerLevel) {
    GiftAtLevelStart gift;
    for (const DovrasGift& step : DovrasGiftProgression) {
        if (!step.IsActive(consecutiveWinCount, playerLevel))
            continue;
        gift.tools.push_back(step.GiftToolType());
        // Each active step overwrites the chest. With 2 wins at level 40, Copper is set first and
        // Iron then replaces it.
        gift.chest = step.GiftChestType();
    }
    return gift;
}

// Level and wins are both required. Five wins do not help at level 30, one below the unlock level
// of 31, and level 100 does not make up for the third win that the golden step needs.
TEST(ConstantsDovrasGift, StepsOpenByLevelAndConsecutiveWins) {
    const DovrasGift& copper = DovrasGiftProgression[0];
    EXPECT_FALSE(copper.IsActive(5, 30));
    EXPECT_TRUE(copper.IsActive(1, 31));
    EXPECT_FALSE(copper.IsActive(0, 31));
    const DovrasGift& golden = DovrasGiftProgression[2];
    EXPECT_FALSE(golden.IsActive(2, 100));
    EXPECT_TRUE(golden.IsActive(3, 31));
}

// A step stays active above its threshold, so the tools add up over 1, 2 and 3 wins, and 7 wins
// give the same as 3. The chest follows the order of the steps and not its number: Copper, 2, is
// shown before Iron, 1.
TEST(ConstantsDovrasGift, ConsecutiveWinsAddToolsUnderTheLastChest) {
    struct Case {
        int wins, level;
        std::vector<ItemType> tools;
        DovrasGiftType chest;
    };
    for (const Case& c : std::vector<Case>{
             {0, 40, {}, DovrasGiftType::None},
             {1, 40, {ItemType::Rocket}, DovrasGiftType::Copper},
             {2, 40, {ItemType::Rocket, ItemType::Bomb}, DovrasGiftType::Iron},
             {3, 40, {ItemType::Rocket, ItemType::Bomb, ItemType::Spinner}, DovrasGiftType::Golden},
             {7, 40, {ItemType::Rocket, ItemType::Bomb, ItemType::Spinner}, DovrasGiftType::Golden},
             {3, 30, {}, DovrasGiftType::None}}) {
        GiftAtLevelStart gift = WalkProgression(c.wins, c.level);
        EXPECT_EQ(gift.tools, c.tools) << c.wins << " wins at level " << c.level;
        EXPECT_EQ(gift.chest, c.chest) << c.wins << " wins at level " << c.level;
    }
}

// The markup carries the icon's number, so renumbering TextIcons would change which sprite a text
// shows. Support is number 0 and a real icon, so zero must not be taken to mean no icon.
TEST(ConstantsInterface, TextIconsAndThemeTables) {
    EXPECT_EQ(TextIconMarkup(TextIcons::Gold), "<sprite=6>");
    EXPECT_EQ(TextIconMarkup(TextIcons::Support), "<sprite=0>");
    EXPECT_EQ(ThemeId2ThemeTableReference.At("theme_2"), "Theme 2");
    // A theme without an entry makes At throw, so a new theme needs its row in the table before
    // its texts are looked up.
    EXPECT_THROW(ThemeId2ThemeTableReference.At("theme_4"), std::out_of_range);
    EXPECT_EQ(Tags::MainMenuPrizeBarTaskIcon, "MainMenuPrizeBarTaskIcon");
}

}  // namespace
}  // namespace glimvale::Constants
