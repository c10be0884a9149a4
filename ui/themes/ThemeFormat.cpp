/*
 * Turns the theme library's JSON into themes and answers lookups on them, including which theme is
 * active. FromAsset passes each entry to ReadTheme, which reads the scene before the tasks and
 * rewards because the stage count bounds their numbers. A failed check throws through Refuse with
 * the path of the field, so a caller gets a whole library or none. At run time ResolveActiveTheme
 * derives the locked and completed flags from the progress, while a theme keeps a reference to the
 * scene object it built last, on which its enable, disable and destroy calls act.
 */
#include "ui/themes/ThemeFormat.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/constants/Constants.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/JsonInput.h"
#include "platform/skeleton/SkeletonData.h"
#include "progress/records/Progress.h"
#include "progress/records/RecordJson.h"
#include "ui/themes/ThemeAnimation.h"

namespace glimvale {

// --- ThemeFormat -----------------------------------------------------------------------------

ThemeAnimation& ThemeFormat::InstantiateAnimation(engine::Transform& parent) {
    ThemeAnimation& animation = BuildThemeAnimation(*this, parent);
    _animationObject = &animation.gameObject();
    return animation;
}

void ThemeFormat::DestroyAnimation() {
    engine::Destroy(_animationObject.Get());
    // With the reference cleared, later calls to EnableAnimation and DisableAnimation find no
    // object and do nothing.
    _animationObject = nullptr;
}

void ThemeFormat::EnableAnimation() {
    if (engine::GameObject* object = _animationObject.Get())
        object->SetActive(true);
}

void ThemeFormat::DisableAnimation() {
    if (engine::GameObject* object = _animationObject.Get())
        object->SetActive(false);
}

const ThemeTask& ThemeFormat::GetThemeTaskListByIndex(int index) const {
    // The sign is checked before the cast, since a negative int would turn into a huge unsigned
    // index. This index counts from 0, unlike a task's animationIndex, which counts from 1.
    if (index < 0 || index >= static_cast<int>(themeTaskList.size()))
        throw std::out_of_range(engine::Format("Theme {0} has no task at index {1}", themeID, index));
    return themeTaskList[static_cast<std::size_t>(index)];
}

// The result points into themeTaskList, so it must not be kept across a change to that list.
const ThemeTask* ThemeFormat::GetThemeTaskListByName(std::string_view name) const {
    for (const ThemeTask& task : themeTaskList)
        if (task.taskNameText == name)
            return &task;
    return nullptr;
}

// ReadTheme refuses a second task for the same stage, so in a theme read from the asset the first
// match is the only one.
const ThemeTask* ThemeFormat::GetThemeTaskByAnimationIndex(int animationIndex) const {
    for (const ThemeTask& task : themeTaskList)
        if (task.animationIndex == animationIndex)
            return &task;
    return nullptr;
}

// --- ThemeLibrary ----------------------------------------------------------------------------

ThemeFormat* ThemeLibrary::GetThemeFormatByIndex(int index) {
    if (index < 0 || index >= static_cast<int>(themeFormats.size()))
        return nullptr;
    return &themeFormats[static_cast<std::size_t>(index)];
}

ThemeFormat* ThemeLibrary::GetThemeFormatByID(std::string_view themeID) {
    for (ThemeFormat& theme : themeFormats)
        if (theme.themeID == themeID)
            return &theme;
    return nullptr;
}

// Themes are matched by address, not by identifier: a copy of a library theme yields -1.
int ThemeLibrary::GetThemeIndex(const ThemeFormat& theme) const {
    for (std::size_t i = 0; i < themeFormats.size(); ++i)
        if (&themeFormats[i] == &theme)
            return static_cast<int>(i);
    return -1;
}

bool ThemeLibrary::IsLastTheme(const ThemeFormat& theme) const {
    // The empty check must come first, because back() on an empty vector is undefined. This also
    // compares addresses, so a copy of the last theme does not count.
    return !themeFormats.empty() && &themeFormats.back() == &theme;
}

ThemeFormat* ThemeLibrary::ResolveActiveTheme(Progress& progress) {
    // An absent identifier is folded into an empty one, so both take the same path below.
    const std::string id = progress.CurrentThemeId().value_or("");
    if (id.empty() && !GetThemeFormatByID(id)) {
        if (themeFormats.empty())
            return nullptr;
        ThemeFormat& first = themeFormats.front();
        // Writing the identifier to the progress lets a later call find the theme by it.
        progress.SetCurrentThemeId(first.themeID);
        first.SetThemeLocked(false);
        return &first;
    }
    ThemeFormat* active = GetThemeFormatByID(id);
    // Without an active theme every theme counts as at or after it: all locked.
    const int activeIndex = active ? GetThemeIndex(*active) : -1;
    // With four themes and index 2 active, themes 0 and 1 become unlocked and completed, and 2 and
    // 3 become locked. The active one is unlocked after the loop. At -1 no theme counts as before,
    // so all end locked and not completed.
    for (std::size_t i = 0; i < themeFormats.size(); ++i) {
        const bool before = static_cast<int>(i) < activeIndex;
        themeFormats[i].SetThemeLocked(!before);
        themeFormats[i].SetThemeCompleted(before);
    }
    // The set's insert reports true only for an identifier it did not hold yet, which keeps
    // repeated calls from logging the same warning again.
    if (!active) {
        // The player keeps the stored identifier (a newer version may know it); nothing shows.
        if (_warnedUnknownThemeIds.insert(id).second)
            engine::Debug::LogWarning(engine::Format(
                "The theme \"{0}\" of the progress is not in the theme library; no theme is shown",
                engine::Excerpt(id)));
        return nullptr;
    }
    active->SetThemeLocked(false);
    return active;
}

// --- Reading the asset -----------------------------------------------------------------------

namespace {

// Since this never returns, callers can go on after a failed check as if it had passed; Field, for
// one, dereferences its iterator straight after.
[[noreturn]] void Refuse(std::string_view where, std::string_view problem) {
    throw std::invalid_argument(engine::Format("Theme Library: {0} {1}", where, problem));
}

// Rejecting unknown keys catches a misspelled optional field, which would otherwise silently take
// its default. Absent fields are not noticed here; Field, EachOf and the fallbacks of Whole deal
// with those.
void OnlyFields(const nlohmann::json& object, const std::string& where, std::initializer_list<std::string_view> fields) {
    if (!object.is_object())
        Refuse(where, "is not an object");
    for (const auto& [key, value] : object.items())
        if (std::find(fields.begin(), fields.end(), key) == fields.end())
            Refuse(engine::Format("{0}.{1}", where, engine::Excerpt(key)), "is not a known field");
}

// The reference points into the parsed asset, so it is valid only as long as that document is.
const nlohmann::json& Field(const nlohmann::json& object, const std::string& where, const char* name) {
    const auto found = object.find(name);
    if (found == object.end())
        Refuse(engine::Format("{0}.{1}", where, name), "is missing");
    return *found;
}

// A missing field returns `fallback` without checking it against `least`. Callers that need the
// field use this: they pass 0 with a least value of 1 and then refuse the 0 themselves. A present
// value must be an integer from `least` to 1,000,000, so 2.0 is refused, and it is compared as
// long long before it is narrowed to int.
int Whole(const nlohmann::json& object, const std::string& where, const char* name, int least, int fallback) {
    const auto found = object.find(name);
    if (found == object.end())
        return fallback;
    if (!found->is_number_integer() || found->get<long long>() < least || found->get<long long>() > 1'000'000)
        Refuse(engine::Format("{0}.{1}", where, name), engine::Format("must be a whole number of at least {0}", least));
    return found->get<int>();
}

std::string Text(const nlohmann::json& object, const std::string& where, const char* name) {
    const nlohmann::json& value = Field(object, where, name);
    // The type is tested first because get_ref throws the JSON library's own error for a value
    // that is not a string, and that error would lack the field's path.
    if (!value.is_string() || value.get_ref<const std::string&>().empty())
        Refuse(engine::Format("{0}.{1}", where, name), "must be a text that is not empty");
    return value.get<std::string>();
}

engine::Vector2 Pair(const nlohmann::json& object, const std::string& where, const char* name) {
    const nlohmann::json& value = Field(object, where, name);
    // The order of the tests matters: the elements are touched only once the value is known to be
    // an array of two. Whole numbers pass as well as fractions.
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
        Refuse(engine::Format("{0}.{1}", where, name), "must be two numbers");
    return {value[0].get<float>(), value[1].get<float>()};
}

ThemeArt ReadArt(const nlohmann::json& json, const std::string& where) {
    OnlyFields(json, where, {"sprite", "position", "size"});
    // Braced initialisers run from left to right, so the values must stay in the member order of
    // ThemeArt, and a bad sprite is reported before a bad position.
    ThemeArt art{Text(json, where, "sprite"), Pair(json, where, "position"), Pair(json, where, "size")};
    if (art.size.x <= 0.0f || art.size.y <= 0.0f)
        Refuse(where + ".size", "must be positive");
    return art;
}

// Calls `read` for the list's entries in order, with a path that ends in a 0-based index, so stage
// 3 is reported as stages[2]. `required` asks only that the field is present; an empty list passes
// and `read` is never called.
template <class Read>
void EachOf(const nlohmann::json& object, const std::string& where, const char* name, bool required, Read&& read) {
    const auto found = object.find(name);
    if (found == object.end()) {
        if (required)
            Refuse(engine::Format("{0}.{1}", where, name), "is missing");
        return;
    }
    if (!found->is_array())
        Refuse(engine::Format("{0}.{1}", where, name), "must be a list");
    for (std::size_t i = 0; i < found->size(); ++i)
        read((*found)[i], engine::Format("{0}.{1}[{2}]", where, name, i));
}

// Checking names while loading makes a wrong one fail with its path here, not later when the stage
// is played.
void NeedAnimation(const skeleton::SkeletonData& data, const std::string& name, const std::string& where) {
    if (!data.FindAnimation(name))
        Refuse(where, engine::Format("names the animation \"{0}\" that the skeleton lacks", engine::Excerpt(name)));
}

// The order of reading matters: the skeleton comes first because stages and decorations look up
// their animations in it, and the stages come before the lists that refer to them by number.
ThemeSceneTemplate ReadScene(const nlohmann::json& json, const std::string& where) {
    OnlyFields(json, where,
               {"skeleton", "background", "interactionProgressionOrder", "stages", "loopingStageObjects", "clouds"});
    ThemeSceneTemplate scene;
    // Errors in the skeleton data are rethrown as the same exception type as the other refusals,
    // with the path added. A missing field is already reported by Field and passes through this
    // handler.
    try {
        scene.skeleton = std::make_shared<skeleton::SkeletonData>(
            skeleton::SkeletonData::FromAsset(Field(json, where, "skeleton")));
    } catch (const skeleton::SkeletonDataError& error) {
        Refuse(where + ".skeleton", error.what());
    }
    scene.background = ReadArt(Field(json, where, "background"), where + ".background");
    EachOf(json, where, "stages", true, [&](const nlohmann::json& stage, const std::string& at) {
        OnlyFields(stage, at, {"art", "animation", "placeholder", "particles"});
        ThemeSceneTemplate::Stage read;
        read.art = ReadArt(Field(stage, at, "art"), at + ".art");
        read.animation = Text(stage, at, "animation");
        NeedAnimation(*scene.skeleton, read.animation, at + ".animation");
        // Without this field the optional stays empty, meaning the stage replaces no picture. A
        // null value counts as present and is refused by ReadArt.
        if (stage.contains("placeholder"))
            read.placeholder = ReadArt(stage["placeholder"], at + ".placeholder");
        if (stage.contains("particles")) {
            if (!stage["particles"].is_boolean())
                Refuse(at + ".particles", "must be true or false");
            read.particles = stage["particles"].get<bool>();
        }
        scene.stages.push_back(std::move(read));
    });
    // Taken only after all stages are read, since the checks below use it as their upper limit.
    const int stageCount = static_cast<int>(scene.stages.size());
    EachOf(json, where, "interactionProgressionOrder", true, [&](const nlohmann::json& set, const std::string& at) {
        OnlyFields(set, at, {"maxInteractionsToShowAtOnce", "interactionIndices"});
        ThemeInteractionSet read;
        read.maxInteractionsToShowAtOnce = Whole(set, at, "maxInteractionsToShowAtOnce", 1, 1);
        EachOf(set, at, "interactionIndices", true, [&](const nlohmann::json& index, const std::string& indexAt) {
            // The value is compared as long long, so a number too large for int is refused before
            // it is narrowed. With four stages, 0 and 5 are both refused.
            if (!index.is_number_integer() || index.get<long long>() < 1 || index.get<long long>() > stageCount)
                Refuse(indexAt, engine::Format("must be a stage number from 1 to {0}", stageCount));
            read.interactionIndices.push_back(index.get<int>());
        });
        scene.interactionProgressionOrder.push_back(std::move(read));
    });
    EachOf(json, where, "loopingStageObjects", false, [&](const nlohmann::json& object, const std::string& at) {
        OnlyFields(object, at, {"activateAfterStage", "art", "animation"});
        ThemeSceneTemplate::LoopingDecoration read;
        // The fallback of 0 lies outside the valid range, so a decoration without this field gets
        // past Whole and is refused by the next check.
        read.activateAfterStage = Whole(object, at, "activateAfterStage", 1, 0);
        if (read.activateAfterStage < 1 || read.activateAfterStage > stageCount)
            Refuse(at + ".activateAfterStage", engine::Format("must be a stage number from 1 to {0}", stageCount));
        read.art = ReadArt(Field(object, at, "art"), at + ".art");
        read.animation = Text(object, at, "animation");
        NeedAnimation(*scene.skeleton, read.animation, at + ".animation");
        scene.loopingStageObjects.push_back(std::move(read));
    });
    EachOf(json, where, "clouds", false, [&](const nlohmann::json& cloud, const std::string& at) {
        OnlyFields(cloud, at, {"art", "speedInPixelsPerFrame"});
        ThemeSceneTemplate::Cloud read;
        read.art = ReadArt(Field(cloud, at, "art"), at + ".art");
        // Without the field the cloud keeps the default of 1 pixel a frame; 0 is allowed and gives
        // no drift.
        if (cloud.contains("speedInPixelsPerFrame")) {
            if (!cloud["speedInPixelsPerFrame"].is_number() || cloud["speedInPixelsPerFrame"].get<float>() < 0.0f)
                Refuse(at + ".speedInPixelsPerFrame", "must be a number of at least 0");
            read.speedInPixelsPerFrame = cloud["speedInPixelsPerFrame"].get<float>();
        }
        scene.clouds.push_back(std::move(read));
    });
    return scene;
}

ThemeFormat ReadTheme(const nlohmann::json& json, const std::string& where) {
    OnlyFields(json, where, {"themeID", "maxItems", "themeTaskList", "themeRewardList", "scene"});
    ThemeFormat theme;
    theme.themeID = Text(json, where, "themeID");
    // Task names are keys in the theme's string table, so a theme without a table could not show
    // them.
    if (!Constants::ThemeId2ThemeTableReference.Contains(theme.themeID))
        Refuse(where + ".themeID", engine::Format("\"{0}\" has no string table", engine::Excerpt(theme.themeID)));
    theme.maxItems = Whole(json, where, "maxItems", 0, 1);
    // Must come before the tasks and rewards, whose numbers are checked against the stages read
    // here.
    theme.animationObjectPrefab = ReadScene(Field(json, where, "scene"), where + ".scene");
    const int stageCount = static_cast<int>(theme.animationObjectPrefab.stages.size());
    // One flag for each stage, with stage n at n - 1.
    std::vector<bool> stageTaken(static_cast<std::size_t>(stageCount), false);
    EachOf(json, where, "themeTaskList", true, [&](const nlohmann::json& task, const std::string& at) {
        OnlyFields(task, at, {"taskNameText", "cost", "animationIndex"});
        // A task without a cost is free, while one without an animationIndex gets 0 and is refused
        // below.
        ThemeTask read{Text(task, at, "taskNameText"), Whole(task, at, "cost", 0, 0),
                       Whole(task, at, "animationIndex", 1, 0)};
        // This range check must stay ahead of the lookup in stageTaken, which does no bounds
        // checking of its own.
        if (read.animationIndex < 1 || read.animationIndex > stageCount)
            Refuse(at + ".animationIndex", engine::Format("must be a stage number from 1 to {0}", stageCount));
        if (stageTaken[static_cast<std::size_t>(read.animationIndex - 1)])
            Refuse(at + ".animationIndex", engine::Format("restores stage {0} a second time", read.animationIndex));
        stageTaken[static_cast<std::size_t>(read.animationIndex - 1)] = true;
        theme.themeTaskList.push_back(std::move(read));
    });
    // No stage is taken twice by now, so equal counts mean that each stage has exactly one task.
    // Tasks for stages 1, 2 and 4 of four pass the checks above and fail here, with 3 tasks for 4
    // stages.
    if (static_cast<int>(theme.themeTaskList.size()) != stageCount)
        Refuse(where + ".themeTaskList", engine::Format("holds {0} tasks for {1} stages", theme.themeTaskList.size(), stageCount));
    EachOf(json, where, "themeRewardList", false, [&](const nlohmann::json& reward, const std::string& at) {
        OnlyFields(reward, at, {"awardedAfterTaskIndex", "rewards"});
        ThemeReward read;
        read.awardedAfterTaskIndex = Whole(reward, at, "awardedAfterTaskIndex", 1, 0);
        // Counts completed tasks. There are as many tasks as stages by now, so a larger number
        // could never be reached.
        if (read.awardedAfterTaskIndex < 1 || read.awardedAfterTaskIndex > stageCount)
            Refuse(at + ".awardedAfterTaskIndex", engine::Format("must be a task count from 1 to {0}", stageCount));
        EachOf(reward, at, "rewards", true, [&](const nlohmann::json& prize, const std::string& prizeAt) {
            PrizeData data;
            // Whatever the record reader throws is reported again with the path of the prize, so
            // the faulty entry can be found.
            try {
                ReadRecordJson(prize, data, prizeAt);
            } catch (const std::exception& error) {
                Refuse(prizeAt, error.what());
            }
            // Neither value may be negative and at least one must be above 0: an amount of 100
            // without a duration passes, as does a duration of 30 without an amount, but 5 with -1
            // does not.
            if (data.Amount < 0 || data.PrizeDurationInMinutes < 0 || (data.Amount == 0 && data.PrizeDurationInMinutes == 0))
                Refuse(prizeAt, "needs an Amount or a PrizeDurationInMinutes of 1 or more");
            read.rewards.push_back(std::move(data));
        });
        theme.themeRewardList.push_back(std::move(read));
    });
    return theme;
}

}  // namespace

ThemeLibrary ThemeLibrary::FromAsset(const nlohmann::json& asset) {
    OnlyFields(asset, "the library", {"themeFormats"});
    ThemeLibrary library;
    EachOf(asset, "the library", "themeFormats", true, [&](const nlohmann::json& theme, const std::string& at) {
        library.themeFormats.push_back(ReadTheme(theme, at));
        // The bound i + 1 leaves out the theme just added, which would otherwise match itself. The
        // third theme is compared with entries 0 and 1.
        for (std::size_t i = 0; i + 1 < library.themeFormats.size(); ++i)
            if (library.themeFormats[i].themeID == library.themeFormats.back().themeID)
                Refuse(at + ".themeID", "names a theme a second time");
    });
    return library;
}

}  // namespace glimvale
