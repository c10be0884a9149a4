/*
 * Reads and writes level records from one table per attribute kind: each Schema lists stored names
 * and member pointers, and the reading and writing templates both walk it, so one entry serves
 * both directions. Reading descends by cursor, each step returning a child with a longer path, and
 * the first bad value throws through FailLevel with that path. Items may hold attributes that hold
 * items, so ReadItemFormat, ReadAttributeList and ReadAttribute recurse, with a depth count as the
 * bound. Writing emits the cloud form, which the cursor reads back only as LevelForm::Cloud.
 * CheckGeneration works on a filled LevelFormat and needs its grid and name set first.
 */
#include "core/level/LevelJson.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <tuple>
#include <utility>
#include <variant>

namespace glimvale::detail {
namespace {

using Constants::ItemType;

// An attribute field with the stored name; whole numbers carry their range.
template <class Owner, class T>
struct Member {
    std::string_view name;
    T Owner::*pointer;
    // Only the int overload of ReadValue looks at the range; list fields leave it at the defaults.
    // Writing never checks it.
    int min = std::numeric_limits<int>::min();
    int max = std::numeric_limits<int>::max();
};

// Deduces Owner and T from the member pointer, so a Schema entry spells out neither.
template <class Owner, class T>
constexpr Member<Owner, T> Field(std::string_view name, T Owner::*pointer,
                                 int min = std::numeric_limits<int>::min(),
                                 int max = std::numeric_limits<int>::max()) {
    return {name, pointer, min, max};
}

// The stored fields of each attribute kind, in stored order.
template <class Attribute>
struct Schema;

template <>
struct Schema<HealthAttribute> {
    static constexpr auto Members = std::tuple{Field("health", &HealthAttribute::health, 1)};
};

template <>
struct Schema<SizeAttribute> {
    // The lower bound is 1 here, while ReadSize accepts 0 for the level's own width and height.
    static constexpr auto Members =
        std::tuple{Field("width", &SizeAttribute::width, 1, Constants::BoardMaxWidth),
                   Field("height", &SizeAttribute::height, 1, Constants::BoardMaxHeight)};
};

template <>
struct Schema<NestedItemAttribute> {
    static constexpr auto Members =
        std::tuple{Field("nestedItemList", &NestedItemAttribute::nestedItemList)};
};

template <>
struct Schema<GenerationListAttribute> {
    static constexpr auto Members =
        std::tuple{Field("generationList", &GenerationListAttribute::generationList),
                   Field("generationQueue", &GenerationListAttribute::generationQueue),
                   Field("weights", &GenerationListAttribute::weights)};

    // A generation tile draws by index: each kind once, and one weight per kind
    // or none at all.
    static void Check(const GenerationListAttribute& list, const LevelJsonCursor& cursor) {
        const auto& kinds = list.generationList;
        // insert reports false for a kind already present, so a list A, B, A fails when the loop
        // reaches the second A.
        std::set<ItemType> seen;
        for (ItemType kind : kinds) {
            if (!seen.insert(kind).second) {
                cursor.Field("generationList")
                    .Fail(engine::Format("{0} is listed twice", Constants::ToString(kind)));
            }
        }
        // Weights match kinds by position. Three kinds with two weights fail, and three kinds with
        // no weights pass; CheckGeneration later refuses weights that are all zero.
        if (!list.weights.empty() && list.weights.size() != kinds.size()) {
            cursor.Field("weights").Fail(
                engine::Format("{0} weights for {1} kinds; give one per kind or none",
                               list.weights.size(), kinds.size()));
        }
    }
};

// Reading one field value, by its type.

template <class Owner>
void ReadValue(const LevelJsonCursor& cursor, int& value, const Member<Owner, int>& member, int) {
    // The unnamed last parameter is the nesting depth, unused here but needed so that the one call
    // in ReadAttribute fits every overload.
    value = cursor.Int(member.min, member.max);
}

// Replaces whatever values held. ArraySize throws on anything but an array before the vector is
// touched, and it also supplies the bound that Element relies on. If readOne throws, the elements
// read so far stay in values.
template <class Element, class ReadOne>
void ReadArray(const LevelJsonCursor& cursor, std::vector<Element>& values, ReadOne readOne) {
    std::size_t size = cursor.ArraySize();
    values.clear();
    values.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        values.push_back(readOne(cursor.Element(i)));
    }
}

// Keeps duplicates and order. Where a kind may appear only once, the caller has to check it, as
// the Check of GenerationListAttribute does.
std::vector<ItemType> ReadKinds(const LevelJsonCursor& cursor) {
    std::vector<ItemType> kinds;
    ReadArray(cursor, kinds,
              [](const LevelJsonCursor& kind) { return kind.Enum<ItemType>("an item kind"); });
    return kinds;
}

// The vector's element type selects the overload. Member is a template parameter here and hides
// the struct of that name.
template <class Member>
void ReadValue(const LevelJsonCursor& cursor, std::vector<ItemType>& kinds, const Member&, int) {
    kinds = ReadKinds(cursor);
}

template <class Member>
void ReadValue(const LevelJsonCursor& cursor, std::vector<float>& weights, const Member&, int) {
    ReadArray(cursor, weights, [](const LevelJsonCursor& weight) { return weight.Weight(); });
}

// Items inside an attribute sit one level below its owner: an item at depth 0 reads these at depth
// 1, and ReadItemFormat refuses them once the depth passes the limit.
template <class Member>
void ReadValue(const LevelJsonCursor& cursor, std::vector<ItemFormat>& items, const Member&,
               int depth) {
    ReadArray(cursor, items,
              [depth](const LevelJsonCursor& item) { return ReadItemFormat(item, depth + 1); });
}

template <class Attribute>
Attribute ReadAttribute(const LevelJsonCursor& cursor, int depth) {
    Attribute attribute;
    std::apply(
        [&](const auto&... member) {
            // The allowed keys are the kind plus the names in the Schema, so an unknown key is
            // reported before a missing one. The fold then reads the members in Schema order, and
            // Field makes each of them required in both forms, even when its list is empty.
            cursor.ExpectObject({AttributeKindKey, member.name...});
            (ReadValue(cursor.Field(member.name), attribute.*(member.pointer), member, depth), ...);
        },
        Schema<Attribute>::Members);
    // Only a Schema that declares Check gets this call. It comes after the fold because a check
    // may compare several fields, such as weights against kinds.
    if constexpr (requires { Schema<Attribute>::Check(attribute, cursor); }) {
        Schema<Attribute>::Check(attribute, cursor);
    }
    return attribute;
}

template <class Variant, std::size_t... Kinds>
std::string KindNames(std::index_sequence<Kinds...>) {
    // The separator is added only once names holds something, so two kinds A and B give "A, B"
    // with no comma at either end.
    std::string names;
    ((names += (names.empty() ? "" : ", "),
      names += std::variant_alternative_t<Kinds, Variant>::KindName),
     ...);
    return names;
}

// One element of an attribute list: the kind it records decides what it is.
template <class Variant, std::size_t... Kinds>
Variant ReadTagged(const LevelJsonCursor& cursor, int depth, std::index_sequence<Kinds...> all) {
    // Field would also refuse a non-object, but this test comes first so that the message speaks
    // of an attribute object.
    if (!cursor.Value().is_object()) {
        cursor.Fail(engine::Format("expected an attribute object, found {0}", cursor.Describe()));
    }
    LevelJsonCursor kindCursor = cursor.Field(AttributeKindKey);
    // The reference points into the JSON value, not into the cursor, so it holds as long as the
    // document does.
    const std::string& kind = kindCursor.String();
    // Stays empty until a kind matches. The fold below joins its terms with ||, so it stops at the
    // first match: if the second alternative's name fits, the first term is false, the second
    // reads the attribute and yields true through the comma, and the rest are not evaluated.
    std::optional<Variant> result;
    (void)((kind == std::variant_alternative_t<Kinds, Variant>::KindName &&
            (result.emplace(
                 std::in_place_index<Kinds>,
                 ReadAttribute<std::variant_alternative_t<Kinds, Variant>>(cursor, depth)),
             true)) ||
           ...);
    // Failing on kindCursor makes the path end in the kind key rather than at the element.
    if (!result) {
        kindCursor.Fail(engine::Format("unknown attribute kind \"{0}\"; expected {1}",
                                       engine::Excerpt(kind), KindNames<Variant>(all)));
    }
    return std::move(*result);
}

// The index sequence covers every alternative of the variant, so a new alternative needs only a
// KindName and a Schema to be read. Repeated kinds are accepted here.
template <class Variant>
std::vector<Variant> ReadAttributeList(const LevelJsonCursor& cursor, int depth) {
    std::vector<Variant> attributes;
    ReadArray(cursor, attributes, [depth](const LevelJsonCursor& element) {
        return ReadTagged<Variant>(element, depth,
                                   std::make_index_sequence<std::variant_size_v<Variant>>());
    });
    return attributes;
}

// Writing, in the cloud form.

nlohmann::ordered_json WriteValue(int value) {
    return value;
}
nlohmann::ordered_json WriteValue(const std::vector<ItemType>& kinds) {
    return WriteKinds(kinds);
}
// A float widens to double exactly, so the narrowing in Weight gives the same float back when the
// value is read again.
nlohmann::ordered_json WriteValue(const std::vector<float>& weights) {
    // Starting from array() makes an empty list come out as [] instead of null, which ArraySize
    // would refuse.
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (float weight : weights)
        array.push_back(weight);
    return array;
}
// Declared ahead because items and attribute lists write each other: WriteItemFormat calls
// WriteAttributeList, which can come back here through WriteValue.
nlohmann::ordered_json WriteItemFormat(const ItemFormat& item);
nlohmann::ordered_json WriteValue(const std::vector<ItemFormat>& items) {
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const auto& item : items)
        array.push_back(WriteItemFormat(item));
    return array;
}

template <class Variant>
nlohmann::ordered_json WriteAttributeList(const std::vector<Variant>& attributes) {
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const auto& element : attributes) {
        std::visit(
            [&array](const auto& attribute) {
                using Attribute = std::decay_t<decltype(attribute)>;
                nlohmann::ordered_json object = nlohmann::ordered_json::object();
                // Written first, and ordered_json keeps insertion order, so the kind leads each
                // element and the fields follow in Schema order.
                object[std::string(AttributeKindKey)] = Attribute::KindName;
                std::apply(
                    [&](const auto&... member) {
                        ((object[std::string(member.name)] =
                              WriteValue(attribute.*(member.pointer))),
                         ...);
                    },
                    Schema<Attribute>::Members);
                array.push_back(std::move(object));
            },
            element);
    }
    return array;
}

nlohmann::ordered_json WriteItemFormat(const ItemFormat& item) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    // A number is what Enum expects in the cloud form; the asset form would refuse it and ask for
    // a name.
    object["itemType"] = static_cast<int>(item.itemType);
    // Written even when empty, since FieldOfForm requires the key in the cloud form.
    object["attributeList"] = WriteAttributeList(item.attributeList);
    return object;
}

}  // namespace

// Joins the parts with colons: level "A", path "levelTasks[1].count" and a problem give: Level
// "A": levelTasks[1].count: problem. An empty level name leaves just the word Level, and an empty
// path drops the middle part.
void FailLevel(std::string_view level, std::string_view path, std::string_view problem) {
    // A level's name may come from outside (a cloud record); a message shows its start only.
    std::string message =
        level.empty() ? "Level" : engine::Format("Level \"{0}\"", engine::Excerpt(level, 80));
    message += ": ";
    if (!path.empty()) {
        message += path;
        message += ": ";
    }
    message += problem;
    throw LevelFormatException(message);
}

// Refuses unknown keys only. A missing key goes unnoticed here and is caught when Field asks for
// it.
void LevelJsonCursor::ExpectObject(std::initializer_list<std::string_view> allowedKeys) const {
    if (!_value->is_object())
        Fail(engine::Format("expected an object, found {0}", Describe()));
    for (const auto& [key, value] : _value->items()) {
        if (std::find(allowedKeys.begin(), allowedKeys.end(), key) == allowedKeys.end()) {
            Fail(engine::Format("unknown field \"{0}\"", engine::Excerpt(key)));
        }
    }
}

LevelJsonCursor LevelJsonCursor::Field(std::string_view key) const {
    if (auto field = OptionalField(key))
        return *field;
    Fail(engine::Format("missing field \"{0}\"", key));
}

// Only a missing key gives nullopt. A key holding null counts as present and fails later in the
// typed reader, and a value that is not an object throws at once.
std::optional<LevelJsonCursor> LevelJsonCursor::OptionalField(std::string_view key) const {
    if (!_value->is_object())
        Fail(engine::Format("expected an object, found {0}", Describe()));
    auto found = _value->find(key);
    if (found == _value->end())
        return std::nullopt;
    // At the root the path is just the key, "width"; deeper down it is joined with a dot, as in
    // "levelTasks[0].count".
    std::string path = _path.empty() ? std::string(key) : _path + "." + std::string(key);
    // The child keeps a pointer to the found value and a view of the level name, so both must
    // outlive every cursor made from them.
    return LevelJsonCursor(*found, _level, _form, std::move(path));
}

std::optional<LevelJsonCursor> LevelJsonCursor::FieldOfForm(std::string_view key) const {
    if (_form == LevelForm::Cloud)
        return Field(key);
    return OptionalField(key);
}

// The key must come from the object itself, because at() reports a missing one with the JSON
// library's own exception and not with LevelFormatException.
LevelJsonCursor LevelJsonCursor::Entry(const std::string& key) const {
    return LevelJsonCursor(_value->at(key), _level, _form,
                           _path + "[\"" + engine::Excerpt(key) + "\"]");
}

std::size_t LevelJsonCursor::ArraySize() const {
    if (!_value->is_array())
        Fail(engine::Format("expected an array, found {0}", Describe()));
    return _value->size();
}

// Does no check of its own: call ArraySize first and keep index below its result.
LevelJsonCursor LevelJsonCursor::Element(std::size_t index) const {
    return LevelJsonCursor((*_value)[index], _level, _form,
                           _path + "[" + std::to_string(index) + "]");
}

int LevelJsonCursor::Int(int min, int max) const {
    std::int64_t number = 0;
    if (_value->is_number_unsigned()) {
        auto unsignedNumber = _value->get<std::uint64_t>();
        // Values above the signed 64-bit maximum must be caught before the cast.
        // 18446744073709551615 would otherwise become -1 and pass any range that contains -1.
        if (unsignedNumber > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            Fail(engine::Format("{0} is outside {1} to {2}", unsignedNumber, min, max));
        }
        number = static_cast<std::int64_t>(unsignedNumber);
    } else if (_value->is_number_integer()) {
        number = _value->get<std::int64_t>();
    } else {
        // A number written with a fraction is stored as floating point, so 3.0 is refused as well
        // as 3.5.
        Fail(engine::Format("expected a whole number, found {0}", Describe()));
    }
    // Compared in 64 bits, before narrowing. Casting first would turn 4294967297 into 1 and let it
    // through.
    if (number < min || number > max) {
        Fail(engine::Format("{0} is outside {1} to {2}", number, min, max));
    }
    return static_cast<int>(number);
}

bool LevelJsonCursor::Bool() const {
    if (!_value->is_boolean())
        Fail(engine::Format("expected true or false, found {0}", Describe()));
    return _value->get<bool>();
}

const std::string& LevelJsonCursor::String() const {
    if (!_value->is_string())
        Fail(engine::Format("expected a text, found {0}", Describe()));
    return _value->get_ref<const std::string&>();
}

float LevelJsonCursor::Weight() const {
    if (!_value->is_number())
        Fail(engine::Format("expected a number, found {0}", Describe()));
    double number = _value->get<double>();
    // The negated comparison also catches NaN, for which every ordering test is false. The upper
    // bound refuses values such as 1e39, which fit a double but not a float.
    if (!(number >= 0.0) || number > std::numeric_limits<float>::max()) {
        Fail(engine::Format("weight {0} is not a number from 0 to {1}", Describe(),
                            std::numeric_limits<float>::max()));
    }
    return static_cast<float>(number);
}

ItemFormat ReadItemFormat(const LevelJsonCursor& cursor, int depth) {
    // Depths from 0 up to and including the limit pass. Checking before anything is read bounds
    // the recursion however deep the input goes.
    if (depth > LevelFormat::MaxNestingDepth) {
        cursor.Fail(
            engine::Format("items nest deeper than {0} levels", LevelFormat::MaxNestingDepth));
    }
    ItemFormat item;
    // The asset may give an item as its bare name, which means no stored attributes. In the cloud
    // form a string falls through to ExpectObject and fails.
    if (cursor.Form() == LevelForm::Asset && cursor.Value().is_string()) {
        item.itemType = cursor.Enum<ItemType>("an item kind");
        return item;
    }
    cursor.ExpectObject({"itemType", "attributeList"});
    item.itemType = cursor.Field("itemType").Enum<ItemType>("an item kind");
    // In the asset a missing list leaves the default one in place; in the cloud form FieldOfForm
    // has already thrown.
    if (auto attributes = cursor.FieldOfForm("attributeList")) {
        item.attributeList = ReadAttributeList<ItemAttribute>(*attributes, depth);
    }
    return item;
}

TileFormat ReadTile(const LevelJsonCursor& cursor) {
    cursor.ExpectObject({"type", "tileAttributeList", "foreground", "midground", "background"});
    TileFormat tile;
    tile.type = cursor.Field("type").Enum<Constants::TileType>("a tile type");
    if (auto attributes = cursor.FieldOfForm("tileAttributeList")) {
        tile.tileAttributeList = ReadAttributeList<TileAttribute>(*attributes, 0);
    }
    // Pairs each key with its member so that one loop treats the three slots alike.
    const std::pair<std::string_view, ItemFormat TileFormat::*> slots[] = {
        {"foreground", &TileFormat::foreground},
        {"midground", &TileFormat::midground},
        {"background", &TileFormat::background},
    };
    // A slot the asset leaves out keeps the value a new TileFormat gives it. Slot items start at
    // depth 0.
    for (const auto& [key, slot] : slots) {
        if (auto item = cursor.FieldOfForm(key))
            tile.*slot = ReadItemFormat(*item);
    }
    return tile;
}

void ReadSize(const LevelJsonCursor& record, LevelFormat& level) {
    level.width = record.Field("width").Int(0, Constants::BoardMaxWidth);
    level.height = record.Field("height").Int(0, Constants::BoardMaxHeight);
}

void ReadFieldsAfterGrid(const LevelJsonCursor& record, LevelFormat& level) {
    std::set<ItemType> tasked;
    // tasked outlives the single calls of the lambda, so it sees the kinds of all earlier tasks.
    // The failure is raised on the later duplicate, and its path names that element.
    ReadArray(record.Field("levelTasks"), level.levelTasks, [&tasked](const LevelJsonCursor& task) {
        task.ExpectObject({"itemType", "count"});
        LevelTask read{task.Field("itemType").Enum<ItemType>("an item kind"),
                       task.Field("count").Int(0)};
        if (!tasked.insert(read.itemType).second) {
            task.Fail(engine::Format("{0} has a task already; list each kind once",
                                     Constants::ToString(read.itemType)));
        }
        return read;
    });
    level.isBonusLevel = record.Field("isBonusLevel").Bool();
    level.moveCount = record.Field("moveCount").Int(0);
    // Unlike the tasks above, a kind listed twice is accepted here.
    level.removeFromGenerationList = ReadKinds(record.Field("removeFromGenerationList"));
    level.levelDifficulty =
        record.Field("levelDifficulty").Enum<Constants::LevelDifficulty>("a level difficulty");
    level.magicBallMaxFillStep = record.Field("magicBallMaxFillStep").Int(1);
}

void CheckGeneration(const LevelFormat& level) {
    // FailLevel throws, so the check ends at the first tile that breaks a rule. The outer matrix
    // index is x and the position inside the column is y.
    auto fail = [&level](std::size_t x, std::size_t y, std::string_view problem) {
        FailLevel(level.name, engine::Format("tile ({0}, {1})", x, y), problem);
    };
    for (std::size_t x = 0; x < level.tileFormatMatrix.size(); ++x) {
        const std::vector<TileFormat>& column = level.tileFormatMatrix[x].row;
        for (std::size_t y = 0; y < column.size(); ++y) {
            const TileFormat& tile = column[y];
            std::size_t lists = 0;
            for (const TileAttribute& attribute : tile.tileAttributeList) {
                const auto* list = std::get_if<GenerationListAttribute>(&attribute);
                if (!list)
                    continue;
                ++lists;
                // Tested before none_of, which is true for an empty range and would report the
                // wrong problem.
                if (list->generationList.empty())
                    fail(x, y, "the generation list is empty");
                if (std::none_of(list->generationList.begin(), list->generationList.end(),
                                 [](ItemType kind) { return Constants::Pieces.Contains(kind); }))
                    fail(x, y, "the generation list names no coloured piece");
                // all_of is true for an empty range, so without the emptiness test a list with no
                // weights would be refused. Weights 0 and 2 pass, 0 and 0 fail.
                if (!list->weights.empty() &&
                    std::all_of(list->weights.begin(), list->weights.end(),
                                [](float weight) { return weight == 0.0f; }))
                    fail(x, y, "every weight of the generation list is zero, so it draws nothing");
            }
            // Both none and several are refused, and the message gives the number found.
            if (tile.type == Constants::TileType::Generation && lists != 1)
                fail(x, y,
                     engine::Format("a generation tile has one generation list, this one {0}",
                                    lists));
            if (tile.type != Constants::TileType::Generation && lists != 0)
                fail(x, y, "only a generation tile has a generation list");
        }
    }
}

// Writes all three slots and the attribute list whatever they hold, because ReadTile requires each
// key in the cloud form.
nlohmann::ordered_json WriteTile(const TileFormat& tile) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["type"] = static_cast<int>(tile.type);
    object["tileAttributeList"] = WriteAttributeList(tile.tileAttributeList);
    object["foreground"] = WriteItemFormat(tile.foreground);
    object["midground"] = WriteItemFormat(tile.midground);
    object["background"] = WriteItemFormat(tile.background);
    return object;
}

nlohmann::ordered_json WriteKinds(const std::vector<ItemType>& kinds) {
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (ItemType kind : kinds)
        array.push_back(static_cast<int>(kind));
    return array;
}

}  // namespace glimvale::detail
