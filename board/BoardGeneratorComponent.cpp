/*
 * Builds a level's board in the scene from its format: tiles, items, the border round the playing
 * cells, the camera view and the links between connected blockers. CreateLevel runs the steps in a
 * fixed order, since later ones read what earlier ones left in the shared tile matrix: items need
 * tiles, the border needs to know which cells are inside, and blockers are linked once they have
 * been placed. The border is driven by constant tables matched against a bit mask of each cell's
 * out neighbours. Configure must come before CreateLevel; InstallDependencies supplies the
 * container and the prefab library.
 */
#include "board/BoardGeneratorComponent.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <stdexcept>
#include <variant>

#include "board/Board.h"
#include "board/IConnectedBlocker.h"
#include "board/ItemHandlerComponent.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "items/Item.h"
#include "presentation/ItemServices.h"
#include "level/LevelView.h"
#include "level/ILevelBackgroundHandler.h"
#include "platform/di/Container.h"
#include "platform/engine/Format.h"
#include "platform/engine/JsonInput.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider2D.h"
#include "platform/presentation/Camera.h"

namespace glimvale {

namespace {

using engine::Vector2Int;

// --- The border tables -----------------------------------------------------------------------
// Each side of a playing cell that faces an out neighbour gets a side piece; what its two ends
// meet (a straight continuation, an inner corner where the border turns round the cell, an
// outer corner where it turns away) sets its length, a shift away from the shorter end and the
// corners it makes. Every corner is made by exactly one side.

// The eight neighbours of a playing cell, one bit each, set while the neighbour is out.
enum Neighbour : std::uint8_t {
    // The eight bits fill a std::uint8_t exactly, so a whole neighbourhood is one number and a
    // rule is tested with two bitwise ands.
    L = 1 << 0,
    R = 1 << 1,
    D = 1 << 2,
    U = 1 << 3,
    DL = 1 << 4,
    DR = 1 << 5,
    UL = 1 << 6,
    UR = 1 << 7,
};

// The kind picks both the template and the distance from the tile centre: borderOffset for Inner,
// outerCornerOffset for Outer.
enum class CornerKind : std::uint8_t { Inner, Outer };

// A corner at (xSign, ySign) times its kind's offset from the tile centre; a mirrored one is
// flipped along its own height before it turns.
struct BorderCorner {
    CornerKind kind;
    std::int8_t xSign;
    std::int8_t ySign;
    float angle;
    bool mirrored = false;
};

// One row of a side's table: applies when every `out` neighbour is out and every `in`
// neighbour is in. The side moves by `move` times `moveLength` and takes `scale`; the corners
// are made in order.
struct BorderRule {
    // Neighbours in neither mask do not matter to the row. In the top table, once UL is in, the
    // left end is an outer corner whatever L is, so those rows leave L out.
    std::uint8_t out;
    std::uint8_t in;
    Vector2Int move;
    float moveLength;
    float scale;
    std::span<const BorderCorner> corners;
};

// The four sides differ in data alone, so DrawBorder handles them with one loop body.
struct BorderSide {
    Neighbour faces;
    Vector2Int offset;  // from the tile centre, in units of borderOffset
    float angle;
    std::span<const BorderRule> rules;
};

using Generator = BoardGeneratorComponent;
// Short names to keep the tables readable. In the tables B0 goes with the rows that have an inner
// corner at one end and something else at the other, B1 with those joining an outer corner to a
// straight end, and a row whose ends are alike does not move.
constexpr float B0 = Generator::BorderDefaultMoveLength;
constexpr float B1 = Generator::BorderOuterStraightMoveLength;
constexpr float Straight = Generator::BorderLengthStraight;
constexpr float InnerStraight = Generator::BorderLengthBetweenInnerStraight;
constexpr float OutsideStraight = Generator::BorderLengthBetweenOutsideStraight;
constexpr float InnerInner = Generator::BorderLengthBetweenInnerInner;
constexpr float InnerOutside = Generator::BorderLengthBetweenInnerOutside;
constexpr float OutsideOutside = Generator::BorderLengthBetweenOutsideOutside;
constexpr float ULA = Generator::UpperLeftCornerAngle;
constexpr float LLA = Generator::LowerLeftCornerAngle;
constexpr float LRA = Generator::LowerRightCornerAngle;
constexpr float URA = Generator::UpperRightCornerAngle;
constexpr auto Inner = CornerKind::Inner;
constexpr auto Outer = CornerKind::Outer;
constexpr Vector2Int Stay{0, 0}, Left{-1, 0}, Right{1, 0}, Down{0, -1}, Up{0, 1};

// The outer corner at a top side's right end is the one at its left end mirrored: an outer
// corner stands off its cell's corner, so the piece turned half round, as the other sides
// turn theirs, would meet the two border lines away from where they cross.
constexpr BorderCorner TopOuterAtRight{Outer, 1, 1, LLA, true};

// clang-format off
constexpr BorderCorner TopInnerBoth[] = {{Inner, -1, 1, ULA}, {Inner, 1, 1, URA}};
// The top side makes the corners at both of its ends, inner and outer alike, so the tables of the
// other sides must leave those to it.
constexpr BorderCorner TopInnerRight[] = {{Inner, 1, 1, URA}};
constexpr BorderCorner TopInnerLeft[] = {{Inner, -1, 1, ULA}};
constexpr BorderCorner TopOuterBoth[] = {{Outer, -1, 1, LLA}, TopOuterAtRight};
constexpr BorderCorner TopOuterLeftInnerRight[] = {{Outer, -1, 1, LLA}, {Inner, 1, 1, URA}};
constexpr BorderCorner TopOuterLeft[] = {{Outer, -1, 1, LLA}};
constexpr BorderCorner TopOuterRightInnerLeft[] = {TopOuterAtRight, {Inner, -1, 1, ULA}};
constexpr BorderCorner TopOuterRight[] = {TopOuterAtRight};
// For the left end, UL and L out means an inner corner, UL out with L in a straight line, and UL
// in an outer corner; the right end reads UR and R the same way. Three cases at each end give nine
// rows, of which exactly one fits any neighbourhood, so their order does not affect the result.
constexpr BorderRule TopRules[] = {
    {UL | UR | L | R, 0,       Stay,  0,  InnerInner,      TopInnerBoth},
    {UL | UR | R,     L,       Left,  B0, InnerStraight,   TopInnerRight},
    {UL | UR | L,     R,       Right, B0, InnerStraight,   TopInnerLeft},
    {UL | UR,         L | R,   Stay,  0,  Straight,        {}},
    {0,               UL | UR, Stay,  0,  OutsideOutside,  TopOuterBoth},
    {UR | R,          UL,      Right, B0, InnerOutside,    TopOuterLeftInnerRight},
    {UR,              UL | R,  Right, B1, OutsideStraight, TopOuterLeft},
    {UL | L,          UR,      Left,  B0, InnerOutside,    TopOuterRightInnerLeft},
    {UL,              UR | L,  Left,  B1, OutsideStraight, TopOuterRight},
};

// The right side makes the inner corner at its lower end and the outer corner at its upper end.
// Its upper inner corner belongs to the top side, and the outer corner at its lower end to the top
// side of the cell diagonally below.
constexpr BorderCorner RightInnerLower[] = {{Inner, 1, -1, LRA}};
constexpr BorderCorner RightOuterUpper[] = {{Outer, 1, 1, ULA}};
constexpr BorderCorner RightOuterUpperInnerLower[] = {{Outer, 1, 1, ULA}, {Inner, 1, -1, LRA}};
// Rows with an empty corner list still have a corner at an end where the masks say so; a different
// side makes it. Adding it here would draw the piece twice.
constexpr BorderRule RightRules[] = {
    {UR | DR | U | D, 0,       Stay, 0,  InnerInner,      RightInnerLower},
    {UR | DR | U,     D,       Down, B0, InnerStraight,   {}},
    {UR | DR | D,     U,       Up,   B0, InnerStraight,   RightInnerLower},
    {UR | DR,         U | D,   Stay, 0,  Straight,        {}},
    {0,               UR | DR, Stay, 0,  OutsideOutside,  RightOuterUpper},
    {DR | D,          UR,      Down, B0, InnerOutside,    RightOuterUpperInnerLower},
    {DR,              UR | D,  Down, B1, OutsideStraight, RightOuterUpper},
    {UR | U,          DR,      Up,   B0, InnerOutside,    {}},
    {UR,              DR | U,  Up,   B1, OutsideStraight, {}},
};

// The bottom side makes the inner corner at its left end and the outer corner at its right end.
// With the top and right sides this covers all four orientations of both kinds.
constexpr BorderCorner BottomInnerLeft[] = {{Inner, -1, -1, LLA}};
constexpr BorderCorner BottomOuterRight[] = {{Outer, 1, -1, URA}};
constexpr BorderCorner BottomOuterRightInnerLeft[] = {{Outer, 1, -1, URA}, {Inner, -1, -1, LLA}};
constexpr BorderRule BottomRules[] = {
    {DL | DR | L | R, 0,       Stay,  0,  InnerInner,      BottomInnerLeft},
    {DL | DR | R,     L,       Left,  B0, InnerStraight,   {}},
    {DL | DR | L,     R,       Right, B0, InnerStraight,   BottomInnerLeft},
    {DL | DR,         L | R,   Stay,  0,  Straight,        {}},
    {0,               DL | DR, Stay,  0,  OutsideOutside,  BottomOuterRight},
    {DL | L,          DR,      Left,  B0, InnerOutside,    BottomOuterRightInnerLeft},
    {DL,              DR | L,  Left,  B1, OutsideStraight, BottomOuterRight},
    {DR | R,          DL,      Right, B0, InnerOutside,    {}},
    {DR,              DL | R,  Right, B1, OutsideStraight, {}},
};

// No row makes a corner, since the other three sides have made them all. A lone playing cell shows
// the split: top makes two inner corners, right one, bottom one and left none, four in total.
constexpr BorderRule LeftRules[] = {
    {DL | UL | U | D, 0,       Stay, 0,  InnerInner,      {}},
    {DL | UL | U,     D,       Down, B0, InnerStraight,   {}},
    {DL | UL | D,     U,       Up,   B0, InnerStraight,   {}},
    {DL | UL,         U | D,   Stay, 0,  Straight,        {}},
    {0,               DL | UL, Stay, 0,  OutsideOutside,  {}},
    {UL | U,          DL,      Up,   B0, InnerOutside,    {}},
    {UL,              DL | U,  Up,   B1, OutsideStraight, {}},
    {DL | D,          UL,      Down, B0, InnerOutside,    {}},
    {DL,              UL | D,  Down, B1, OutsideStraight, {}},
};

// In the order top, right, bottom, left.
constexpr BorderSide BorderSides[] = {
    {U, Up,    Generator::UpperLineAngle, TopRules},
    {R, Right, Generator::RightLineAngle, RightRules},
    {D, Down,  Generator::LowerLineAngle, BottomRules},
    {L, Left,  Generator::LeftLineAngle,  LeftRules},
};
// clang-format on

}  // namespace

// --- Set-up ----------------------------------------------------------------------------------

void BoardGeneratorComponent::InstallDependencies(di::Container& container,
                                                  const IPrefabLibrary* prefabLibrary) {
    // Both are borrowed pointers and must outlive their use here. Without a container MakeCopy
    // instantiates directly; without a library ConfigureConnectedBlockers does nothing.
    _container = &container;
    _prefabLibrary = prefabLibrary;
}

// Covers the two parent references under which copies are placed; the templates and the set-up
// pointers are not touched.
void BoardGeneratorComponent::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(tileParent);
    remap.Remap(borderParent);
}

// CreateLevel throws if the grid is missing, while a missing item handler is reported by
// CreateItems, when the tiles already stand.
void BoardGeneratorComponent::Configure(Board& board) {
    _tileMatrix = board.TileMatrix();
    _itemHandler = board.ItemHandler();
}

void BoardGeneratorComponent::CreateLevel(const LevelFormat& levelFormat, bool isVariant) {
    if (!_tileMatrix)
        throw std::logic_error("The board generator was not configured with a grid");
    // Runs before anything is built, so a level naming a kind without a template throws while the
    // scene is still unchanged.
    RequireTemplates(levelFormat);
    InitializeTiles(levelFormat);
    CreateItems(levelFormat);
    DrawBorder();
    CenterBoard(isVariant);
    ConfigureConnectedBlockers();
}

engine::GameObject& BoardGeneratorComponent::MakeCopy(const engine::GameObject& prefab,
                                                      const engine::Vector3& position,
                                                      const engine::Quaternion& rotation,
                                                      engine::Transform* parent) {
    // Going through the container when there is one lets it take part in making the copy; both
    // ways take the same position, rotation and parent.
    engine::GameObject& copy =
        _container ? _container->InstantiatePrefab(prefab, position, rotation, parent)
                   : engine::Instantiate(prefab, position, rotation, parent);
    // Templates wait switched off in the scene; their copies play.
    copy.SetActive(true);
    return copy;
}

// --- Templates -------------------------------------------------------------------------------

void BoardGeneratorComponent::RequireTemplates(const LevelFormat& levelFormat) const {
    // The same call InitializeTiles uses to fill _generatedPieceTypes, so the kinds checked here
    // are the ones CreateItems can draw from.
    const std::vector<Constants::ItemType> generated = levelFormat.GetAllGenerationTypes(true);
    // With no handler found, any kind but None counts as lacking a template and throws.
    const ItemHandlerComponent* handler = ItemHandlerComponent::Of(*this);
    const auto require = [&](Constants::ItemType kind, int x, int y, std::string_view what) {
        if (kind == Constants::ItemType::None || (handler && handler->HasTemplate(kind)))
            return;
        throw LevelFormatException(engine::Format(
            "Level \"{0}\": tile ({1}, {2}): {3} {4} has no template in the template library",
            engine::Excerpt(levelFormat.name, 80), x, y, what, kind));
    };
    // Nested items come out when their holder breaks.
    const auto requireItem = [&](const auto& self, const ItemFormat& item, int x, int y,
                                 std::string_view what) -> void {
        // The colour is drawn later, so all candidates must have a template; checking one would
        // let the level fail on some draws and pass on others. An empty generation list falls back
        // to PieceList, as in CreateItems.
        if (item.itemType == Constants::ItemType::RandomPiece) {
            const std::span<const Constants::ItemType> candidates =
                generated.empty() ? std::span<const Constants::ItemType>(Constants::PieceList)
                                  : std::span<const Constants::ItemType>(generated);
            for (Constants::ItemType kind : candidates)
                require(kind, x, y, "the random piece's colour");
        } else {
            require(item.itemType, x, y, what);
        }
        // Recurses through nested lists to any depth. The lambda receives itself as `self` because
        // it cannot name itself, and its written return type is what allows the recursive call.
        // The tile coordinates stay those of the outermost holder, for the error message.
        for (const ItemAttribute& attribute : item.attributeList)
            if (const auto* nested = std::get_if<NestedItemAttribute>(&attribute))
                for (const ItemFormat& inner : nested->nestedItemList)
                    self(self, inner, x, y, "the nested item");
    };
    // Walks the whole level matrix in its own coordinates, without the grid's offset, so the tile
    // named in the error is the one in the level data.
    const auto records = levelFormat.GetTileFormatMatrix();
    for (int x = 0; x < records.Width(); ++x) {
        for (int y = 0; y < records.Height(); ++y) {
            const TileFormat* record = records(x, y);
            if (!record || record->type == Constants::TileType::Empty)
                continue;
            requireItem(requireItem, record->foreground, x, y, "the foreground item");
            requireItem(requireItem, record->midground, x, y, "the midground item");
            requireItem(requireItem, record->background, x, y, "the background item");
            for (const TileAttribute& attribute : record->tileAttributeList)
                if (const auto* list = std::get_if<GenerationListAttribute>(&attribute))
                    for (Constants::ItemType kind : list->generationList)
                        require(kind, x, y, "the generated kind");
        }
    }
}

// --- Tiles -----------------------------------------------------------------------------------

Tile& BoardGeneratorComponent::SetupTile(int x, int y) {
    // Both throws in this method are for set-up mistakes: no tile template, or one without a Tile
    // component.
    if (!tilePrefab)
        throw std::logic_error("The board generator has no tile template");
    // Grid indices are used directly as positions, so cells are one unit apart with tile centres
    // on whole numbers. CenterBoard relies on this.
    engine::GameObject& object =
        MakeCopy(*tilePrefab, engine::Vector3(static_cast<float>(x), static_cast<float>(y), 0.0f),
                 engine::Quaternion::identity(), tileParent.Get());
    Tile* tile = object.GetComponent<Tile>();
    if (!tile)
        throw std::logic_error("The tile template has no Tile");
    // Each cell must be filled here, empty ones included, since later steps dereference matrix
    // entries without a null test.
    _tileMatrix->Set(x, y, tile);
    tile->PlaceTile(x, y);
    return *tile;
}

void BoardGeneratorComponent::InitializeTiles(const LevelFormat& levelFormat) {
    const auto records = levelFormat.GetTileFormatMatrix();
    // The grid may be a window on the level matrix: with an offset of (1, 2), grid tile (0, 0)
    // takes its record from (1, 2).
    const Vector2Int offset = _tileMatrix->Offset();
    _generatedPieceTypes = levelFormat.GetAllGenerationTypes(true);
    std::vector<TileAttribute> generationAttributes;

    for (int x = 0; x < _tileMatrix->Width(); ++x) {
        for (int y = 0; y < _tileMatrix->Height(); ++y) {
            Tile& tile = SetupTile(x, y);
            // A missing record is treated as an Empty tile instead of an error.
            const TileFormat* record = records(x + offset.x, y + offset.y);
            const auto type = record ? record->type : Constants::TileType::Empty;
            switch (type) {
                case Constants::TileType::Generation:
                    // Every tile attribute kind is a generation attribute.
                    generationAttributes.assign(record->tileAttributeList.begin(),
                                                record->tileAttributeList.end());
                    tile.ConfigureGenerationTile(generationAttributes, _generatedPieceTypes);
                    // Being inside the border is what DrawBorder, CenterBoard and the bottom pass
                    // below ask about. Empty tiles never get the mark here, so they count as out.
                    tile.SetInsideBorder();
                    break;
                case Constants::TileType::Fillable:
                    tile.SetInsideBorder();
                    break;
                case Constants::TileType::Empty:
                    tile.ConfigureTile();
                    break;
                // Reached by a number that is none of the three kinds. It throws with the level's
                // coordinates, offset added.
                default:
                    throw std::out_of_range(engine::Format(
                        "Specified argument was out of the range of valid values. (Parameter "
                        "'type') Actual value was {0}; level \"{1}\", tile ({2}, {3}).",
                        static_cast<int>(type), levelFormat.name, x + offset.x, y + offset.y));
            }
        }
    }

    // Where nothing can fall in from below a tile: the first playing tile below, if any,
    // decides.
    for (int x = 0; x < _tileMatrix->Width(); ++x) {
        // Needs the inside marks of the whole column, hence a second pass. In a column of
        // fillable, empty, fillable from y = 0 up, tile 0 has nothing below and is at the bottom;
        // tile 2 skips the empty cell, finds tile 0 and is not. A generation tile found first
        // makes the tile above it a bottom one.
        for (int y = 0; y < _tileMatrix->Height(); ++y) {
            Tile* below = nullptr;
            for (int by = y - 1; by >= 0 && !below; --by)
                if (Tile* candidate = (*_tileMatrix)(x, by); candidate->IsInsideBorder())
                    below = candidate;
            (*_tileMatrix)(x, y)->isAtTheBottom = !below || below->IsGenerationTile();
        }
    }
}

// --- Items -----------------------------------------------------------------------------------

void BoardGeneratorComponent::CreateItems(const LevelFormat& levelFormat) {
    auto* handler = _itemHandler.Get();
    if (!handler)
        throw std::logic_error("The board generator has no item handler");
    const auto records = levelFormat.GetTileFormatMatrix();
    // The same offset as in InitializeTiles, so a tile and its items come from one record.
    const Vector2Int offset = _tileMatrix->Offset();

    for (int x = 0; x < _tileMatrix->Width(); ++x) {
        for (int y = 0; y < _tileMatrix->Height(); ++y) {
            const TileFormat* record = records(x + offset.x, y + offset.y);
            if (!record || record->type == Constants::TileType::Empty)
                continue;
            Tile& tile = *(*_tileMatrix)(x, y);
            // Cells on one diagonal share a number, (2, 3) and (3, 2) both giving 5, while side
            // neighbours differ by one.
            const int variant = x + y;

            const ItemFormat& fore = record->foreground;
            // The occupancy test is made against the tile, not the record, because an item placed
            // from another cell may already fill this layer.
            if (fore.itemType != Constants::ItemType::None && !tile.HasForegroundItem()) {
                if (Item* item = handler->CreateAndPlaceItem(
                        fore.itemType, x, y, {.variant = variant}, &fore.attributeList))
                    item->ConfigureAttributes(&fore.attributeList);
            }

            // A container placed from a neighbouring cell may hold this cell's mid layer.
            const ItemFormat& mid = record->midground;
            // The test comes before the random draw, so a covered cell uses up no random number.
            if (!tile.HasMidgroundItem()) {
                Constants::ItemType kind = mid.itemType;
                if (kind == Constants::ItemType::RandomPiece) {
                    // The result is used as an index, so the upper bound must be exclusive: four
                    // kinds need 0 to 3. An empty generation list draws from PieceList, which
                    // keeps the range from being empty.
                    if (_generatedPieceTypes.empty()) {
                        kind = Constants::PieceList[static_cast<std::size_t>(engine::Random::Range(
                            0, static_cast<int>(Constants::PieceList.size())))];
                    } else {
                        kind = _generatedPieceTypes[static_cast<std::size_t>(engine::Random::Range(
                            0, static_cast<int>(_generatedPieceTypes.size())))];
                    }
                }
                // A null result is of no concern here, as the attributes go in with the creation
                // call and the item is not used afterwards.
                if (kind != Constants::ItemType::None)
                    handler->CreateAndPlaceItem(kind, x, y, {.variant = variant},
                                                &mid.attributeList);
            }

            // Unlike the foreground, this layer is placed without an occupancy test, and its
            // attributes are applied after creation alone.
            const ItemFormat& back = record->background;
            if (back.itemType != Constants::ItemType::None) {
                if (Item* item =
                        handler->CreateAndPlaceItem(back.itemType, x, y, {.variant = variant}))
                    item->ConfigureAttributes(&back.attributeList);
            }
        }
    }
}

// --- Border ----------------------------------------------------------------------------------

bool BoardGeneratorComponent::IsOut(int x, int y) const {
    // Also asked about cells beyond the grid, such as x = -1 for the left column, so the matrix
    // has to answer for those; edge cells get their border only if the answer is "not inside".
    return !_tileMatrix->IsInsideBorder(x, y);
}

// For cell (0, 0) of a full 2 x 2 board, L, D, DL, DR and UL are out, giving 1 + 4 + 16 + 32 + 64
// = 117.
std::uint8_t BoardGeneratorComponent::OutNeighbours(int x, int y) const {
    std::uint8_t out = 0;
    const auto mark = [&](int dx, int dy, Neighbour neighbour) {
        if (IsOut(x + dx, y + dy))
            out |= neighbour;
    };
    mark(-1, 0, L);
    mark(1, 0, R);
    mark(0, -1, D);
    mark(0, 1, U);
    mark(-1, -1, DL);
    mark(1, -1, DR);
    mark(-1, 1, UL);
    mark(1, 1, UR);
    return out;
}

// Offsets are in grid units from the tile centre, and the angle turns the piece about the z axis.
// The transform is returned so that the caller can still move, stretch or mirror the piece.
engine::Transform& BoardGeneratorComponent::CreateBorderPiece(const engine::GameObject& prefab,
                                                              int x, int y, float angle,
                                                              float xOffset, float yOffset) {
    return MakeCopy(prefab,
                    engine::Vector3(static_cast<float>(x) + xOffset,
                                    static_cast<float>(y) + yOffset, 0.0f),
                    engine::Quaternion::Euler(0.0f, 0.0f, angle), borderParent.Get())
        .transform();
}

engine::Transform& BoardGeneratorComponent::CreateBorderSide(int x, int y, float angle,
                                                             float xOffset, float yOffset) {
    // The side and corner templates must be set before a border is drawn; the sprite mask is the
    // one DrawBorder treats as optional.
    return CreateBorderPiece(*borderSidePrefab, x, y, angle, xOffset, yOffset);
}

engine::Transform& BoardGeneratorComponent::CreateInnerCorner(int x, int y, float angle,
                                                              float xOffset, float yOffset) {
    return CreateBorderPiece(*borderInnerCornerPrefab, x, y, angle, xOffset, yOffset);
}

engine::Transform& BoardGeneratorComponent::CreateOuterCorner(int x, int y, float angle,
                                                              float xOffset, float yOffset) {
    return CreateBorderPiece(*borderOuterCornerPrefab, x, y, angle, xOffset, yOffset);
}

void BoardGeneratorComponent::ScaleBorderTransform(engine::Transform& transform, float scale) {
    // Only x is stretched. A local scale applies before the rotation, so x is the length along the
    // border line whichever way the side is turned, and the thickness stays as it is.
    transform.SetLocalScale(engine::Vector3(scale, 1.0f, 1.0f));
}

void BoardGeneratorComponent::MoveAndScaleBorderTransform(engine::Transform& transform, float scale,
                                                          engine::Vector2 move) {
    transform.Translate(engine::Vector3(move.x, move.y, 0.0f));
    ScaleBorderTransform(transform, scale);
}

void BoardGeneratorComponent::DrawBorder() {
    const float b = borderOffset;
    const float o = outerCornerOffset;
    for (int x = 0; x < _tileMatrix->Width(); ++x) {
        for (int y = 0; y < _tileMatrix->Height(); ++y) {
            Tile& tile = *(*_tileMatrix)(x, y);
            // Asked before the inside test and independent of it: a mask goes with any tile that
            // has a generation component.
            if (tile.GetGenerationComponent() && spriteMaskPrefab) {
                MakeCopy(*spriteMaskPrefab,
                         engine::Vector3(static_cast<float>(x),
                                         static_cast<float>(y) + SpriteMaskHeightOffset, 0.0f),
                         engine::Quaternion::identity(), borderParent.Get());
            }
            if (!tile.IsInsideBorder())
                continue;

            // A cell surrounded by playing cells gets 0 here, and the loop below then makes
            // nothing for it.
            const std::uint8_t out = OutNeighbours(x, y);
            for (const BorderSide& side : BorderSides) {
                if (!(out & side.faces))
                    continue;
                engine::Transform& piece =
                    CreateBorderSide(x, y, side.angle, b * static_cast<float>(side.offset.x),
                                     b * static_cast<float>(side.offset.y));
                // A row fits when all its `out` bits are set and none of its `in` bits are. With
                // 117 from the 2 x 2 example, the bottom side fails rows one and two because R is
                // in, then fits row three: it shifts Right by B0 and makes the inner corner at
                // lower left. The left side makes none, so the cell gets one corner.
                const auto rule = std::find_if(
                    side.rules.begin(), side.rules.end(), [out](const BorderRule& candidate) {
                        return (out & candidate.out) == candidate.out && !(out & candidate.in);
                    });
                // The rows of each table cover every neighbourhood.
                if (rule == side.rules.end())
                    continue;
                MoveAndScaleBorderTransform(
                    piece, rule->scale,
                    engine::Vector2(static_cast<float>(rule->move.x) * rule->moveLength,
                                    static_cast<float>(rule->move.y) * rule->moveLength));
                for (const BorderCorner& corner : rule->corners) {
                    // Inner corners stand at the same distance as the sides, outer ones at their
                    // own, applied on both axes.
                    const float distance = corner.kind == CornerKind::Inner ? b : o;
                    const float dx = distance * static_cast<float>(corner.xSign);
                    const float dy = distance * static_cast<float>(corner.ySign);
                    if (corner.kind == CornerKind::Inner) {
                        CreateInnerCorner(x, y, corner.angle, dx, dy);
                    } else {
                        // The flip is a local scale, so it acts before the corner's angle, as the
                        // mirrored entry in the table expects.
                        engine::Transform& made = CreateOuterCorner(x, y, corner.angle, dx, dy);
                        if (corner.mirrored)
                            made.SetLocalScale(engine::Vector3(1.0f, -1.0f, 1.0f));
                    }
                }
            }
        }
    }
}

// --- Camera and collider ---------------------------------------------------------------------

void BoardGeneratorComponent::CenterBoard(bool isVariant) {
    // Extents are counted from index 0, so a playing tile with the highest index 6 gives a width
    // of 7. Empty columns or rows at the far edge add nothing.
    int maxX = 0;
    int maxY = 0;
    for (Tile* tile : _tileMatrix->GetAllInsideBorderTiles()) {
        maxX = std::max(maxX, tile->xIndex + 1);
        maxY = std::max(maxY, tile->yIndex + 1);
    }
    const float width = static_cast<float>(maxX);
    const float height = static_cast<float>(maxY);

    if (engine::Camera* camera = LevelView::CameraOf(gameObject().scene())) {
        // For 7 x 9 cells this shifts by (3, 5): column 3 is the middle of 0 to 6, and 5 is one
        // row above the middle row 4. The shift adds to where the camera already stands, so
        // running it twice would move the view twice.
        camera->transform().Translate(
            engine::Vector3(width / 2.0f - 0.5f, height / 2.0f + 0.5f, 0.0f));
        // Must come before the aspect correction, which multiplies whatever size is set at that
        // point.
        if (isVariant)
            camera->SetOrthographicSize(VariantCameraOrthographicSize);
        // Narrower screens see more of the scene; the view never gets smaller than the
        // board needs.
        camera->SetOrthographicSize(
            std::max(DefaultAspectRatio / camera->aspect() * camera->orthographicSize(),
                     CameraOrthographicSizeMinValue));
    }
    if (ILevelBackgroundHandler* background = LevelView::BackgroundOf(gameObject().scene()))
        background->SetBackground();

    if (auto* collider = GetComponent<engine::BoxCollider2D>()) {
        // For 7 x 9 cells the box is 8 x 11 with its centre at (3, 4.5), so it runs from -1 to 7
        // across and from -1 to 10 upwards. Tiles end half a unit beyond their centres, which
        // leaves a margin of 0.5 at the sides and below, and 1.5 above.
        collider->SetSize(engine::Vector2(width + 1.0f, height + 2.0f));
        collider->SetOffset(engine::Vector2((width - 1.0f) / 2.0f, height / 2.0f));
    }
}

// --- Connected blockers ----------------------------------------------------------------------

void BoardGeneratorComponent::ConfigureConnectedBlockers() {
    // The template serves as the model: its kind selects the blockers, its order the layer to look
    // on, and its health tells a full blocker from a damaged one. Without library, template or
    // Item nothing is linked.
    const engine::GameObject* prefab =
        _prefabLibrary ? _prefabLibrary->GetPrefabFromItemType(Constants::ItemType::Honey, 0)
                       : nullptr;
    const Item* model = prefab ? prefab->GetComponent<Item>() : nullptr;
    if (!model)
        return;
    const Constants::ItemType kind = model->itemType;
    const Constants::ItemOrder layer = model->itemOrder;

    struct Placed {
        Tile* tile;
        IConnectedBlocker* blocker;
    };
    // A dynamic_cast of null gives null, so an empty layer and an item that cannot connect look
    // the same to the ring walk. The kind is not compared here, only for the centres.
    const auto connectedOn = [layer](const Tile& tile) -> IConnectedBlocker* {
        return dynamic_cast<IConnectedBlocker*>(tile.GetItemAtOrder(layer));
    };

    std::vector<Placed> blockers;
    for (Tile* tile : _tileMatrix->TileIterate()) {
        Item* item = tile->GetItemAtOrder(layer);
        auto* blocker = dynamic_cast<IConnectedBlocker*>(item);
        // The null test has to stay first: a non-null blocker proves that item is set before its
        // kind is read.
        if (!blocker || item->itemType != kind)
            continue;
        // Health below the template's means the blocker starts out damaged, so its first stage is
        // taken away instead of positioned. All blockers pass through this before any are linked.
        if (item->health < model->health)
            blocker->RemoveAndDisableFirstStage();
        else
            blocker->SetPositionOfFirstStage();
        blockers.push_back({tile, blocker});
    }

    std::vector<Placed> ring;
    std::vector<Placed> run;
    for (const Placed& centre : blockers) {
        ring.clear();
        // The walk below relies on the neighbours coming in order round the centre, and on a full
        // ring starting at a side neighbour: repeating the first cell then completes the last
        // square.
        for (Tile* neighbour : _tileMatrix->GetNeighbours8(*centre.tile))
            ring.push_back({neighbour, connectedOn(*neighbour)});
        // The guard keeps front() from being called on an empty ring, as on a grid of one cell.
        // Because of the repeat, a blocker in the first cell is passed to ConnectBlocker2 twice.
        if (!ring.empty())
            ring.push_back(ring.front());  // the ring closes

        run.clear();
        for (const Placed& next : ring) {
            // A run holds consecutive connected cells, so a cell without a blocker ends it, and no
            // pair or square is formed across the hole.
            if (!next.blocker) {
                run.clear();
                continue;
            }
            // Only a gap in the ring (cells beyond the grid) separates two ring neighbours
            // that are not side neighbours.
            if (!run.empty()) {
                // Cells that follow one another round the centre are one step apart. On the top
                // row the ring can jump from the left neighbour to the right one, a distance of 2,
                // and the run restarts with the new cell.
                const Tile& last = *run.back().tile;
                if (std::abs(last.xIndex - next.tile->xIndex) +
                        std::abs(last.yIndex - next.tile->yIndex) >
                    1)
                    run.clear();
            }
            run.push_back(next);
            centre.blocker->ConnectBlocker2(*next.blocker);
            const std::size_t n = run.size();
            if (n >= 2)
                centre.blocker->ConnectBlocker3(*run[n - 2].blocker, *run[n - 1].blocker);
            // Three in a row form a 2 x 2 square with the centre only when they go side, diagonal,
            // side. For centre (2, 2) that is (2, 3), (3, 3), (3, 2), and the last shares y = 2
            // with the centre. A run ending on a diagonal cell is diagonal, side, diagonal, which
            // is no square, so it is skipped.
            if (n >= 3 && (next.tile->xIndex == centre.tile->xIndex ||
                           next.tile->yIndex == centre.tile->yIndex))
                centre.blocker->ConnectBlocker4(*run[n - 3].blocker, *run[n - 2].blocker,
                                                *run[n - 1].blocker);
        }
    }
}

}  // namespace glimvale
