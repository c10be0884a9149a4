#include "ui/difficulty/DifficultyColorizeManager.h"

#include <exception>
#include <utility>

#include "core/scenes/Scenes.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Format.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"

namespace glimvale {

namespace {

DifficultyColorizeManager::LevelSources& Sources() {
    static DifficultyColorizeManager::LevelSources sources;
    return sources;
}

// Scenes load beside each other here and the active one changes only when the one before
// unloads, after the new scene's components have started: the level scene counts as the one
// shown once it is loaded and the main menu is not (on the way back the menu wins).
bool InLevelScene() {
    return engine::SceneManager::GetSceneByName(Scenes::LevelScene) &&
           !engine::SceneManager::GetSceneByName(Scenes::MainMenuScene);
}

}  // namespace

void DifficultyColorizeManager::SetLevelSources(LevelSources sources) { Sources() = std::move(sources); }

Constants::LevelDifficulty DifficultyColorizeManager::LevelDifficulty() {
    const LevelSources& sources = Sources();
    if (sources.levelInPlay && InLevelScene())
        if (auto level = sources.levelInPlay())
            return level->levelDifficulty;
    if (sources.nextLevel)
        if (auto level = sources.nextLevel())
            return level->levelDifficulty;
    return Constants::LevelDifficulty::Easy;
}

std::shared_ptr<const DifficultyAssets> DifficultyColorizeManager::GetAssets() {
    const auto skin = SkinOf(LevelDifficulty());
    if (!skin)
        return nullptr;
    try {
        return engine::Resources::Load<DifficultyAssets>(DifficultyAssets::ResourceNameOf(*skin));
    } catch (const std::exception& failure) {
        engine::Debug::LogWarning(engine::Format("The difficulty look could not be read: {0}", failure.what()));
        return nullptr;
    }
}

std::string_view DifficultyColorizeManager::GetImage(Constants::UIImageType type) {
    // The loaded set stays shared by the resources, so the name outlives this pointer.
    const auto set = GetAssets();
    const std::string* image = set ? set->FindImage(type) : nullptr;
    return image ? std::string_view(*image) : std::string_view();
}

std::optional<DifficultyTextMaterial> DifficultyColorizeManager::GetMaterial(Constants::UIMaterialType type) {
    const auto set = GetAssets();
    const DifficultyTextMaterial* material = set ? set->FindMaterial(type) : nullptr;
    return material ? std::optional(*material) : std::nullopt;
}

engine::Color DifficultyColorizeManager::GetColor() {
    const auto set = GetAssets();
    return set ? set->color : engine::Color::white();
}

engine::Signal<>& DifficultyColorizeManager::OnSpriteUpdateCalled() {
    static engine::Signal<> signal;
    return signal;
}

}  // namespace glimvale
