#pragma once

// What the two stored forms of a level record share: a cursor that knows where
// it stands for error messages, and the readers and writers of items, tiles,
// attributes and the fields after the grid. Only the level code includes this.

#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "core/constants/Constants.h"
#include "core/level/LevelFormat.h"
#include "platform/engine/Format.h"
#include "platform/engine/JsonInput.h"

namespace glimvale::detail {

// The cloud text writes every field and enumerations as numbers; the shipped
// asset names enumerations and may leave empty item slots and lists out.
enum class LevelForm { Cloud, Asset };

// The key under which an attribute element records its kind.
inline constexpr std::string_view AttributeKindKey = "kind";

[[noreturn]] void FailLevel(std::string_view level, std::string_view path,
                            std::string_view problem);

// A value inside a level's JSON, with the path that leads to it. Every check
// throws LevelFormatException naming the level, the path and the problem.
class LevelJsonCursor {
public:
    LevelJsonCursor(const nlohmann::json& value, std::string_view level, LevelForm form,
                    std::string path = {})
        : _value(&value), _level(level), _form(form), _path(std::move(path)) {}

    const nlohmann::json& Value() const { return *_value; }
    LevelForm Form() const { return _form; }

    [[noreturn]] void Fail(std::string_view problem) const { FailLevel(_level, _path, problem); }

    // An object holding no key but these.
    void ExpectObject(std::initializer_list<std::string_view> allowedKeys) const;
    // A key the object must hold.
    LevelJsonCursor Field(std::string_view key) const;
    std::optional<LevelJsonCursor> OptionalField(std::string_view key) const;
    // Required in the cloud text, optional in the asset.
    std::optional<LevelJsonCursor> FieldOfForm(std::string_view key) const;
    // A member of a map-like object, shown as path["key"].
    LevelJsonCursor Entry(const std::string& key) const;

    std::size_t ArraySize() const;
    LevelJsonCursor Element(std::size_t index) const;

    int Int(int min = std::numeric_limits<int>::min(),
            int max = std::numeric_limits<int>::max()) const;
    bool Bool() const;
    const std::string& String() const;
    // A generation weight: a finite, non-negative single-precision number.
    float Weight() const;

    template <Constants::NamedEnum E>
    // `what` names the enumeration with its article: "an item kind".
    E Enum(std::string_view what) const {
        if (_form == LevelForm::Asset) {
            if (!_value->is_string()) {
                Fail(engine::Format("expected the name of {0}, found {1}", what, Describe()));
            }
            if (auto parsed = Constants::TryParse<E>(String()))
                return *parsed;
            Fail(engine::Format("\"{0}\" is not {1}", engine::Excerpt(String()), what));
        }
        int number = Int();
        auto value = static_cast<E>(number);
        if (!Constants::IsDefined(value))
            Fail(engine::Format("{0} is not {1}", number, what));
        return value;
    }

    // A short account of the value for messages.
    std::string Describe() const { return engine::DescribeJson(*_value); }

private:
    const nlohmann::json* _value;
    std::string_view _level;
    LevelForm _form;
    std::string _path;
};

ItemFormat ReadItemFormat(const LevelJsonCursor& cursor, int depth = 0);
TileFormat ReadTile(const LevelJsonCursor& cursor);
// width and height, within the board's limits.
void ReadSize(const LevelJsonCursor& record, LevelFormat& level);
// levelTasks to magicBallMaxFillStep, the fields after the grid.
void ReadFieldsAfterGrid(const LevelJsonCursor& record, LevelFormat& level);
// The generation rules of a grid: each generation tile has exactly one generation list and
// no other tile has one, and every list names a coloured piece and can draw (not every
// weight zero). A failure names the tile.
void CheckGeneration(const LevelFormat& level);

nlohmann::ordered_json WriteTile(const TileFormat& tile);
nlohmann::ordered_json WriteKinds(const std::vector<Constants::ItemType>& kinds);

}  // namespace glimvale::detail
