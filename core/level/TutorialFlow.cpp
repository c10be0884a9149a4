/*
 * Turns the tutorial asset into checked flows and finds the flow for a level index. FromAsset
 * matches each top-level key to a field of the library and hands the value to ReadFlow, which
 * reads its steps through ReadStep. All values below the top level are read through a cursor that
 * knows its path, so the first problem throws with its place and no partly read library is
 * returned. Lookup tries the fixed flows first and then the table of blocker introductions.
 */
#include "core/level/TutorialFlow.h"

#include <initializer_list>
#include <limits>

#include <nlohmann/json.hpp>

#include "core/level/LevelFormat.h"
#include "platform/engine/Format.h"
#include "platform/engine/JsonInput.h"

namespace glimvale {

namespace {

using Constants::TutorialType;

// A value of the asset with the path that leads to it; every check throws
// LevelFormatException naming the flow, the path and the problem.
class FlowCursor {
public:
    // The value and the flow name are only referred to, so the JSON document and the name must
    // outlive the cursor. Child cursors refer into the document rather than to their parent, which
    // is why chains of temporaries such as Field("x").Int() work.
    FlowCursor(const nlohmann::json& value, std::string_view flow, std::string path)
        : _value(value), _flow(flow), _path(std::move(path)) {}

    // Gives, for example, Tutorial flow "Intro": steps[2].text.x: followed by the problem. At the
    // root the path is empty and its colon is left out. Being noreturn, it lets the readers end in
    // a failure without returning a value.
    [[noreturn]] void Fail(std::string_view problem) const {
        throw LevelFormatException(engine::Format("Tutorial flow \"{0}\": {1}{2}{3}", engine::Excerpt(_flow, 80),
                                                  _path, _path.empty() ? "" : ": ", problem));
    }

    // Refusing unknown keys keeps a misspelled optional field from silently staying at its
    // default. Missing keys are not noticed here but by Field.
    void ExpectObject(std::initializer_list<std::string_view> allowedKeys) const {
        if (!_value.is_object())
            Fail(engine::Format("expected an object, found {0}", engine::DescribeJson(_value)));
        for (const auto& [key, member] : _value.items()) {
            bool known = false;
            for (std::string_view allowed : allowedKeys)
                known = known || key == allowed;
            if (!known)
                Fail(engine::Format("unknown field \"{0}\"", engine::Excerpt(key)));
        }
    }
    // A key with a null value counts as present, so an optional field written as null reaches its
    // reader and is refused there.
    bool Has(std::string_view key) const { return _value.contains(key); }
    FlowCursor Field(std::string_view key) const {
        if (!Has(key))
            Fail(engine::Format("the field \"{0}\" is missing", key));
        return FlowCursor(_value.at(std::string(key)), _flow, Join(key));
    }
    std::size_t ArraySize() const {
        if (!_value.is_array())
            Fail(engine::Format("expected a list, found {0}", engine::DescribeJson(_value)));
        // Callers take this size first and keep the index below it; Element does not check the
        // type itself, and its at would throw the JSON library's own exception.
        return _value.size();
    }
    FlowCursor Element(std::size_t index) const {
        return FlowCursor(_value.at(index), _flow, engine::Format("{0}[{1}]", _path, index));
    }
    // Both limits are inclusive. A number written as 2.0 is refused, since JSON holds it as a
    // floating-point value.
    int Int(int min = std::numeric_limits<int>::min(), int max = std::numeric_limits<int>::max()) const {
        if (!_value.is_number_integer())
            Fail(engine::Format("expected a whole number, found {0}", engine::DescribeJson(_value)));
        // Read wider than int so that the range is tested before narrowing: 3000000000 fails
        // against the default maximum instead of wrapping.
        const auto number = _value.get<long long>();
        if (number < min || number > max)
            Fail(engine::Format("{0} is outside {1} to {2}", number, min, max));
        return static_cast<int>(number);
    }
    float Float() const {
        // Whole numbers pass as well, so a coordinate may be written as 3 or 3.0.
        if (!_value.is_number())
            Fail(engine::Format("expected a number, found {0}", engine::DescribeJson(_value)));
        return _value.get<float>();
    }
    bool Bool() const {
        if (!_value.is_boolean())
            Fail(engine::Format("expected true or false, found {0}", engine::DescribeJson(_value)));
        return _value.get<bool>();
    }
    std::string String() const {
        if (!_value.is_string())
            Fail(engine::Format("expected a text, found {0}", engine::DescribeJson(_value)));
        return _value.get<std::string>();
    }
    template <Constants::NamedEnum E>
    E Enum(std::string_view what) const {
        // String runs first, so a value that is not a text is reported as such and not as an
        // unknown name.
        if (auto parsed = Constants::TryParse<E>(String()))
            return *parsed;
        Fail(engine::Format("\"{0}\" is not {1}", engine::Excerpt(String()), what));
    }

    // An absent key leaves the field untouched, so the default declared in the struct stands.
    template <class T, class Read>
    void Optional(std::string_view key, T& field, Read read) const {
        if (Has(key))
            field = read(Field(key));
    }

private:
    // Under an empty path the key stands alone, as in "steps"; below that it is appended with a
    // dot, so "steps[0]" and "text" give "steps[0].text".
    std::string Join(std::string_view key) const {
        return _path.empty() ? std::string(key) : engine::Format("{0}.{1}", _path, key);
    }

    const nlohmann::json& _value;
    std::string_view _flow;
    std::string _path;
};

// Both coordinates are required. They are zero-based and checked against the largest board, not
// against the size of the level the flow is for.
Constants::TilePosition ReadTilePosition(const FlowCursor& cursor) {
    cursor.ExpectObject({"x", "y"});
    return {cursor.Field("x").Int(0, Constants::BoardMaxWidth - 1),
            cursor.Field("y").Int(0, Constants::BoardMaxHeight - 1)};
}

TutorialStep ReadStep(const FlowCursor& cursor) {
    // A new field of TutorialStep must be added to this list as well as read below, or any asset
    // that uses it is refused.
    cursor.ExpectObject({"tutorialType", "powerUpType", "blockerType", "menuType", "minLinkCount",
                         "toggleBlackout", "tapEnabled", "swipeEnabled", "forceStart", "skippable",
                         "openTiles", "text", "highlightMagicBall"});
    const auto flag = [](const FlowCursor& value) { return value.Bool(); };
    TutorialStep step;
    // The only required field of a step; the others keep their defaults when left out.
    step.tutorialType = cursor.Field("tutorialType").Enum<TutorialType>("a tutorial step kind");
    cursor.Optional("powerUpType", step.powerUpType,
                    [](const FlowCursor& value) { return value.Enum<Constants::PowerUpType>("a power-up"); });
    cursor.Optional("blockerType", step.blockerType,
                    [](const FlowCursor& value) { return value.Enum<Constants::ItemType>("an item kind"); });
    cursor.Optional("menuType", step.menuType,
                    [](const FlowCursor& value) { return value.Enum<Constants::MenuType>("a level menu"); });
    cursor.Optional("minLinkCount", step.minLinkCount, [](const FlowCursor& value) {
        // The upper limit is the number of tiles on the largest board.
        return value.Int(0, Constants::BoardMaxWidth * Constants::BoardMaxHeight);
    });
    cursor.Optional("toggleBlackout", step.toggleBlackout, flag);
    cursor.Optional("tapEnabled", step.tapEnabled, flag);
    cursor.Optional("swipeEnabled", step.swipeEnabled, flag);
    cursor.Optional("forceStart", step.forceStart, flag);
    cursor.Optional("skippable", step.skippable, flag);
    cursor.Optional("highlightMagicBall", step.highlightMagicBall, flag);
    if (cursor.Has("openTiles")) {
        const FlowCursor tiles = cursor.Field("openTiles");
        // The order of the asset is kept, because the first open tile has a special role. An empty
        // list gives the same step as a missing one.
        for (std::size_t index = 0; index < tiles.ArraySize(); ++index)
            step.openTiles.push_back(ReadTilePosition(tiles.Element(index)));
    }
    // Without this field the optional stays empty; with it, both coordinates must be given.
    if (cursor.Has("text")) {
        const FlowCursor text = cursor.Field("text");
        text.ExpectObject({"x", "y"});
        step.text = Constants::TextPosition{text.Field("x").Float(), text.Field("y").Float()};
    }
    // What the strategies cannot play is refused here, before any level meets it.
    if (step.tutorialType == TutorialType::Booster)
        cursor.Fail("a Booster step has no level strategy: the level-start panel teaches boosters");
    // These checks combine several fields, so they run once the step is complete. skippable is
    // false by default, so a Menu step has to set it explicitly.
    if (step.tutorialType == TutorialType::Menu && !step.skippable)
        cursor.Fail("a Menu step waits for no move the locked board allows: it must be skippable");
    // A step that leaves out blockerType is tested with ItemType::None.
    if (step.tutorialType == TutorialType::Blocker && !Constants::IsInBlockerRange(step.blockerType))
        cursor.Fail(engine::Format("a Blocker step needs a blocker kind, not {0}", step.blockerType));
    return step;
}

}  // namespace

TutorialFlow TutorialLibrary::ReadFlow(const nlohmann::json& json, std::string_view name) {
    // The empty path marks the root of the flow; name is used only for messages and is separate
    // from the tutorialName read below.
    const FlowCursor cursor(json, name, {});
    cursor.ExpectObject({"tutorialName", "levelIndex", "steps"});
    TutorialFlow flow;
    flow.tutorialName = cursor.Field("tutorialName").String();
    // Negative level indexes are refused; there is no upper limit besides that of int.
    flow.levelIndex = cursor.Field("levelIndex").Int(0);
    const FlowCursor steps = cursor.Field("steps");
    for (std::size_t index = 0; index < steps.ArraySize(); ++index)
        flow.steps.push_back(ReadStep(steps.Element(index)));
    // Catches "steps": [], which passes the type check and simply skips the loop.
    if (flow.steps.empty())
        cursor.Fail("a flow needs at least one step");
    return flow;
}

TutorialLibrary TutorialLibrary::FromAsset(const nlohmann::json& asset) {
    // Pairs a key of the asset with the member it fills. A new flow needs a row here to be
    // accepted and an entry in GetTutorialFlow to be found.
    struct FixedFlow {
        std::string_view key;
        std::optional<TutorialFlow> TutorialLibrary::*field;
    };
    static constexpr FixedFlow FixedFlows[] = {
        {"introductionTutorialFlow", &TutorialLibrary::introductionTutorialFlow},
        {"magicBallTutorialFlow", &TutorialLibrary::magicBallTutorialFlow},
        {"longLinkTutorialFlow", &TutorialLibrary::longLinkTutorialFlow},
        {"hammerPowerUpTutorialFlow", &TutorialLibrary::hammerPowerUpTutorialFlow},
        {"wreckingBallPowerUpTutorialFlow", &TutorialLibrary::wreckingBallPowerUpTutorialFlow},
        {"magicBrushPowerUpTutorialFlow", &TutorialLibrary::magicBrushPowerUpTutorialFlow},
        {"bonusLevelTutorialFlow", &TutorialLibrary::bonusLevelTutorialFlow},
    };
    // Checked by hand, as there is no flow yet for a cursor to name.
    if (!asset.is_object())
        throw LevelFormatException("The tutorial library is a JSON object");
    TutorialLibrary library;
    // The order of keys in the asset has no effect on matching, since each value goes to its own
    // member.
    for (const auto& [key, value] : asset.items()) {
        const FixedFlow* fixed = nullptr;
        for (const FixedFlow& candidate : FixedFlows)
            if (candidate.key == key)
                fixed = &candidate;
        if (!fixed)
            throw LevelFormatException(
                engine::Format("The tutorial library has no flow \"{0}\"", engine::Excerpt(key)));
        // A null value is accepted and leaves the flow absent, as if the key were not there.
        if (!value.is_null())
            library.*(fixed->field) = ReadFlow(value, key);
    }
    return library;
}

// The result is a copy. When two fixed flows share a level index the earlier in this list wins,
// and either hides a blocker introduction: a fixed flow at level 4 replaces the NeutralBalloon
// one. The list holds pointers so that the search copies no flow.
std::optional<TutorialFlow> TutorialLibrary::GetTutorialFlow(int levelIndex) const {
    for (const std::optional<TutorialFlow>* flow :
         {&introductionTutorialFlow, &magicBallTutorialFlow, &longLinkTutorialFlow,
          &hammerPowerUpTutorialFlow, &wreckingBallPowerUpTutorialFlow,
          &magicBrushPowerUpTutorialFlow, &bonusLevelTutorialFlow})
        if (*flow && (*flow)->levelIndex == levelIndex)
            return **flow;
    return GetBlockerTutorialFlow(levelIndex);
}

// Only an exact index matches: level 10 gives a flow with one Hedgehog step, level 11 gives none.
// The step is built here without passing through ReadStep, so the table itself must hold only
// blocker kinds.
std::optional<TutorialFlow> TutorialLibrary::GetBlockerTutorialFlow(int levelIndex) {
    for (const BlockerIntroduction& row : LevelIndex2BlockerType) {
        if (row.levelIndex != levelIndex)
            continue;
        TutorialStep step;
        step.tutorialType = TutorialType::Blocker;
        step.blockerType = row.blockerType;
        // Sets the text to its default position; leaving the optional empty would mean a step
        // without a text position.
        step.text = Constants::TextPosition{};
        step.skippable = true;
        return TutorialFlow{Constants::ToString(row.blockerType), levelIndex, {step}};
    }
    return std::nullopt;
}

}  // namespace glimvale
