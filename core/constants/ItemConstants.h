#pragma once

// The item and board half of the game's vocabulary: kinds of board objects, colours, item
// layers, tile kinds, difficulties, pooled effect kinds, rendering layers, board limits and
// the tables that say which kinds belong together. Level records store these numbers.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/constants/EnumNames.h"
#include "core/constants/FixedTables.h"

namespace glimvale::Constants {

// Numbered by range: below 1000 pieces (or none), 1000-1999 tools, 2000 and above blockers
// and collectibles. New kinds must be numbered inside their range; gaps stay gaps.
#define GLIMVALE_ITEM_TYPE_VALUES(X) \
    X(None, 0)                       \
    X(BluePiece, 1)                  \
    X(GreenPiece, 2)                 \
    X(OrangePiece, 3)                \
    X(PurplePiece, 4)                \
    X(RedPiece, 5)                   \
    X(YellowPiece, 6)                \
    X(RandomPiece, 7)                \
    X(Bomb, 1001)                    \
    X(Rocket, 1002)                  \
    X(RocketHorizontal, 1003)        \
    X(RocketVertical, 1004)          \
    X(Spinner, 1005)                 \
    X(MagicBall, 1012)               \
    X(MagicBallJr, 1013)             \
    X(MegaSpinner, 1101)             \
    X(NeutralBottle, 2001)           \
    X(BlueBottle, 2002)              \
    X(GreenBottle, 2003)             \
    X(OrangeBottle, 2004)            \
    X(PurpleBottle, 2005)            \
    X(RedBottle, 2006)               \
    X(YellowBottle, 2007)            \
    X(Plate, 2008)                   \
    X(CabinetDoors, 2009)            \
    X(Grass, 3001)                   \
    X(Hedgehog, 3002)                \
    X(Mail, 3003)                    \
    X(Bubble, 3004)                  \
    X(NeutralWoodCrate, 4001)        \
    X(BlueWoodCrate, 4002)           \
    X(GreenWoodCrate, 4003)          \
    X(OrangeWoodCrate, 4004)         \
    X(PurpleWoodCrate, 4005)         \
    X(RedWoodCrate, 4006)            \
    X(YellowWoodCrate, 4007)         \
    X(Leaves, 4008)                  \
    X(SeaShell, 4009)                \
    X(Lantern, 4010)                 \
    X(NeutralBalloon, 4011)          \
    X(BlueBalloon, 4012)             \
    X(GreenBalloon, 4013)            \
    X(OrangeBalloon, 4014)           \
    X(PurpleBalloon, 4015)           \
    X(RedBalloon, 4016)              \
    X(YellowBalloon, 4017)           \
    X(Statue, 4018)                  \
    X(Chains, 4020)                  \
    X(GoldPouch, 4021)               \
    X(MailBox, 4022)                 \
    X(GrassBunny, 4023)              \
    X(Vault, 4024)                   \
    X(HedgehogNest, 4025)            \
    X(BottleShelf, 4026)             \
    X(Cabinet, 4027)                 \
    X(Honey, 4028)                   \
    X(Ropes, 4029)                   \
    X(Apple, 4030)                   \
    X(HalfApple, 4031)               \
    X(LogRight, 4032)                \
    X(LogUp, 4033)                   \
    X(LogLeft, 4034)                 \
    X(LogDown, 4035)                 \
    X(Mushroom, 4036)                \
    X(MushroomHat, 4037)             \
    X(CurtainBlue, 4038)             \
    X(CurtainGreen, 4039)            \
    X(CurtainOrange, 4040)           \
    X(CurtainPurple, 4041)           \
    X(CurtainRed, 4042)              \
    X(CurtainYellow, 4043)           \
    X(Resin, 4044)                   \
    X(FlowerPot, 4045)               \
    X(ColoredBalloonTask, 5001)      \
    X(ColoredWoodCrateTask, 5002)    \
    X(ColoredBottleTask, 5003)       \
    X(LogTask, 5004)                 \
    X(GoldCoin, 9001)
GLIMVALE_DECLARE_ENUM(ItemType, GLIMVALE_ITEM_TYPE_VALUES);
#undef GLIMVALE_ITEM_TYPE_VALUES

// The six colours carry the numbers of their pieces; Tool is the colour value of tools.
#define GLIMVALE_ITEM_COLOR_VALUES(X) \
    X(None, 0)                        \
    X(Blue, 1)                        \
    X(Green, 2)                       \
    X(Orange, 3)                      \
    X(Purple, 4)                      \
    X(Red, 5)                         \
    X(Yellow, 6)                      \
    X(Tool, 7)
GLIMVALE_DECLARE_ENUM(ItemColor, GLIMVALE_ITEM_COLOR_VALUES);
#undef GLIMVALE_ITEM_COLOR_VALUES

// The three item layers of a tile; coloured pieces live in Mid.
#define GLIMVALE_ITEM_ORDER_VALUES(X) X(Back, 0) X(Mid, 1) X(Fore, 2)
GLIMVALE_DECLARE_ENUM(ItemOrder, GLIMVALE_ITEM_ORDER_VALUES);
#undef GLIMVALE_ITEM_ORDER_VALUES

// Empty is outside the playing field; new pieces enter the board on Generation tiles.
#define GLIMVALE_TILE_TYPE_VALUES(X) X(Empty, 0) X(Fillable, 1) X(Generation, 2)
GLIMVALE_DECLARE_ENUM(TileType, GLIMVALE_TILE_TYPE_VALUES);
#undef GLIMVALE_TILE_TYPE_VALUES

#define GLIMVALE_LEVEL_DIFFICULTY_VALUES(X) X(Easy, 0) X(Medium, 1) X(Hard, 2) X(Nightmare, 3)
GLIMVALE_DECLARE_ENUM(LevelDifficulty, GLIMVALE_LEVEL_DIFFICULTY_VALUES);
#undef GLIMVALE_LEVEL_DIFFICULTY_VALUES

// The side from which a spreading blocker's spread is drawn to grow.
#define GLIMVALE_SPREADING_DIRECTION_VALUES(X) \
    X(FromLeftSide, 0)                         \
    X(FromTopSide, 1)                          \
    X(FromRightSide, 2)                        \
    X(FromBottomSide, 3)                       \
    X(FromCenter, 4)
GLIMVALE_DECLARE_ENUM(SpreadingDirection, GLIMVALE_SPREADING_DIRECTION_VALUES);
#undef GLIMVALE_SPREADING_DIRECTION_VALUES

// Pooled effect objects that are not board items.
#define GLIMVALE_OBJECT_TYPE_VALUES(X)       \
    X(None, 0)                               \
    X(RocketPiece, 1)                        \
    X(Blast, 2)                              \
    X(Link, 3)                               \
    X(SelectionLight, 4)                     \
    X(RocketPieceUp, 5)                      \
    X(RocketPieceDown, 6)                    \
    X(RocketPieceLeft, 7)                    \
    X(RocketPieceRight, 8)                   \
    X(ToolDetonationMagicBallBarFillBeam, 9) \
    X(RocketBombAnimation, 101)              \
    X(SuperBombAnimation, 102)               \
    X(SuperSpinnerAnimation, 103)            \
    X(SuperMegaSpinnerAnimation, 104)
GLIMVALE_DECLARE_ENUM(ObjectType, GLIMVALE_OBJECT_TYPE_VALUES);
#undef GLIMVALE_OBJECT_TYPE_VALUES

// Each value's name, spelled exactly, is the name of a rendering layer: renderers are
// placed by ToString(value).
#define GLIMVALE_SORTING_LAYER_NAME_VALUES(X) \
    X(Default, 0)                             \
    X(BelowBackground, 1)                     \
    X(Background, 2)                          \
    X(Midground, 3)                           \
    X(Foreground, 4)                          \
    X(Animation, 5)                           \
    X(UI, 6)                                  \
    X(HighlightBackground, 7)                 \
    X(HighlightMidground, 8)                  \
    X(HighlightForeground, 9)
GLIMVALE_DECLARE_ENUM(SortingLayerName, GLIMVALE_SORTING_LAYER_NAME_VALUES);
#undef GLIMVALE_SORTING_LAYER_NAME_VALUES

// A highlighted item is lifted above the board: its sorting group to this layer, each of its
// renderers to the prefix followed by the renderer's own layer.
inline constexpr std::string_view HighlightSortingGroupLayer = "Highlight";
inline constexpr std::string_view HighlightLayerPrefix = "highlight_";

// The game's sorting layers, bottom to top: the vocabulary's layers, then the ones an item is
// lifted to when highlighted (its sorting group's, and one highlight layer per vocabulary
// layer). The application sets them before the first template is built.
inline std::vector<std::string> GameSortingLayers() {
    std::vector<std::string> layers;
    for (const auto& entry : EnumEntries<SortingLayerName>)
        layers.emplace_back(entry.name);
    layers.emplace_back(HighlightSortingGroupLayer);
    for (const auto& entry : EnumEntries<SortingLayerName>)
        layers.push_back(std::string(HighlightLayerPrefix) + std::string(entry.name));
    return layers;
}

static_assert(EnumEntries<ItemType>.size() == 78);

// Range classification used throughout the board. RandomPiece and None fall in the piece
// range; a stored value outside every listed kind is still classified by its number.
constexpr bool IsInPieceRange(ItemType type) {
    return static_cast<int>(type) < 1000;
}
constexpr bool IsInToolRange(ItemType type) {
    return static_cast<int>(type) >= 1000 && static_cast<int>(type) < 2000;
}
constexpr bool IsInBlockerRange(ItemType type) {
    return static_cast<int>(type) >= 2000;
}

// Board limits and fixed numbers of board play.
inline constexpr int BoardMaxWidth = 9;
inline constexpr int BoardMaxHeight = 11;
inline constexpr int MinLinkLength = 3;
inline constexpr int InvalidHealth = -1;
inline constexpr int FlySortingOrder = 99;
inline constexpr int MagicBallLandingAngle = 135;  // degrees
inline constexpr float MagicBallAnimationMirrorXThreshold = 6.8f;
inline constexpr float AnimationNotPlayedReturnValue = -1.0f;
inline constexpr float DefaultPixelPerUnit = 124.0f;
inline constexpr int MegaSpinnerMaxFillStep = 10;
// Collision layer of the tiles, against which touches are ray-cast.
inline constexpr std::string_view PathLayerName = "PathLayer";

// The six coloured pieces in colour order.
inline constexpr auto Pieces = MakeSet<ItemType>({
    ItemType::BluePiece,
    ItemType::GreenPiece,
    ItemType::OrangePiece,
    ItemType::PurplePiece,
    ItemType::RedPiece,
    ItemType::YellowPiece,
});
// The same pieces by index, for picking one at random.
inline constexpr std::array<ItemType, Pieces.Count()> PieceList = Pieces.Values();

// Tools a player can set off; Rocket only names "either axis" and MagicBallJr is the magic
// ball's homing mini, so neither is here.
inline constexpr auto Tools = MakeSet<ItemType>({
    ItemType::Bomb,
    ItemType::RocketHorizontal,
    ItemType::RocketVertical,
    ItemType::Spinner,
    ItemType::MegaSpinner,
    ItemType::MagicBall,
});

// Tool has no piece: test Contains before asking about a colour that may be Tool.
inline constexpr auto ItemColor2PieceType = MakeMap<ItemColor, ItemType>({
    {ItemColor::None, ItemType::None},
    {ItemColor::Blue, ItemType::BluePiece},
    {ItemColor::Green, ItemType::GreenPiece},
    {ItemColor::Orange, ItemType::OrangePiece},
    {ItemColor::Purple, ItemType::PurplePiece},
    {ItemColor::Red, ItemType::RedPiece},
    {ItemColor::Yellow, ItemType::YellowPiece},
});
// Holds None and the six pieces only; tools and blockers have no entry.
inline constexpr auto PieceType2ItemColor = ItemColor2PieceType.Reversed();

inline constexpr auto CurtainItemTypes = MakeSet<ItemType>({
    ItemType::CurtainBlue,
    ItemType::CurtainGreen,
    ItemType::CurtainOrange,
    ItemType::CurtainPurple,
    ItemType::CurtainRed,
    ItemType::CurtainYellow,
});

// The curtain that a piece of each colour feeds.
inline constexpr auto PieceType2CurtainType = MakeMap<ItemType, ItemType>({
    {ItemType::BluePiece, ItemType::CurtainBlue},
    {ItemType::GreenPiece, ItemType::CurtainGreen},
    {ItemType::OrangePiece, ItemType::CurtainOrange},
    {ItemType::PurplePiece, ItemType::CurtainPurple},
    {ItemType::RedPiece, ItemType::CurtainRed},
    {ItemType::YellowPiece, ItemType::CurtainYellow},
});

// Kinds with several looks; the template library picks one by the item's position.
inline constexpr auto MultiplePrefabItemTypes =
    MakeSet<ItemType>({ItemType::Plate, ItemType::Leaves, ItemType::HalfApple});

// Kinds that take no damage from a hit on their tile while they are its top item.
inline constexpr auto ItemsNotTakingDamageWhenOnTop = MakeSet<ItemType>({ItemType::Bubble});

// Kinds left out when the live board is written back into a level record.
inline constexpr auto ItemsNotToDump = MakeSet<ItemType>({ItemType::CabinetDoors});

// Kinds whose generation always stops once their task count is reached.
inline constexpr auto DefaultRemoveFromGenerationList = MakeSet<ItemType>({ItemType::Mail});

namespace detail {
inline constexpr auto ColoredBalloons = MakeSet<ItemType>({
    ItemType::BlueBalloon,
    ItemType::GreenBalloon,
    ItemType::OrangeBalloon,
    ItemType::PurpleBalloon,
    ItemType::RedBalloon,
    ItemType::YellowBalloon,
});
inline constexpr auto ColoredWoodCrates = MakeSet<ItemType>({
    ItemType::BlueWoodCrate,
    ItemType::GreenWoodCrate,
    ItemType::OrangeWoodCrate,
    ItemType::PurpleWoodCrate,
    ItemType::RedWoodCrate,
    ItemType::YellowWoodCrate,
});
inline constexpr auto ColoredBottles = MakeSet<ItemType>({
    ItemType::BlueBottle,
    ItemType::GreenBottle,
    ItemType::OrangeBottle,
    ItemType::PurpleBottle,
    ItemType::RedBottle,
    ItemType::YellowBottle,
});
inline constexpr auto Logs =
    MakeSet<ItemType>({ItemType::LogDown, ItemType::LogUp, ItemType::LogLeft, ItemType::LogRight});
}  // namespace detail

// The members a collective task counts. Neutral bottles, crates and balloons belong to none.
inline constexpr auto CommonTaskType2ItemTypes = MakeMap<ItemType, SetView<ItemType>>({
    {ItemType::ColoredBalloonTask, detail::ColoredBalloons.View()},
    {ItemType::ColoredWoodCrateTask, detail::ColoredWoodCrates.View()},
    {ItemType::ColoredBottleTask, detail::ColoredBottles.View()},
    {ItemType::LogTask, detail::Logs.View()},
});

// Kinds the hammer power-up may not hit.
inline constexpr auto HammerBannedItems = MakeSet<ItemType>({
    ItemType::Hedgehog,
    ItemType::CurtainBlue,
    ItemType::CurtainRed,
    ItemType::CurtainGreen,
    ItemType::CurtainOrange,
    ItemType::CurtainPurple,
    ItemType::CurtainYellow,
});

}  // namespace glimvale::Constants
