/*
 * Builds the leaderboard rows from entries fetched through the menu, and records the player's own
 * position when the shown one differs from the stored one. Start launches the work once, and rows
 * are made strictly in turn, each waiting for its position check. The object may be destroyed
 * during a wait, so code that needs its members afterwards goes through a reference taken
 * beforehand and checked again. When the section is destroyed, its rows are destroyed too.
 */
#include "ui/menu/LeaderboardUI.h"

#include <exception>
#include <string>

#include "core/events/EventManager.h"
#include "platform/async/Combinators.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/services/Authentication.h"
#include "platform/text/Text.h"
#include "progress/auth/IAuthenticationManager.h"
#include "progress/records/LeaderboardPosition.h"
#include "progress/records/Progress.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "ui/menu/MainMenuShell.h"
#include "ui/popups/InterfaceObjects.h"

namespace glimvale {

// Points a copied row at its own children. With the template's references it would write its
// values into the template's texts.
void LeaderboardRow::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(PositionText);
    remap.Remap(ProfileImage);
    remap.Remap(UsernameText);
    remap.Remap(LevelText);
}

void LeaderboardUI::InstallDependencies(IAuthenticationManager* authenticationManager, Progress* progress,
                                        services::IAnalytics* analytics) {
    _authenticationManager = authenticationManager;
    _progress = progress;
    _analytics = analytics;
}

void LeaderboardUI::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(content);
    remap.Remap(_mainMenuUIManager);
    remap.Remap(rowTemplate);
}

void LeaderboardUI::OnEnable() { LogScreenView(_analytics, "leader_board"); }

// Start cannot wait for a task, so the work is let go here. StartAsync catches standard exceptions
// itself, because nobody awaits its result.
void LeaderboardUI::Start() { async::FireAndForget(StartAsync()); }

async::Task<void> LeaderboardUI::StartAsync() {
    // Taken before the first wait, while `this` is certain to exist.
    const engine::Ref<LeaderboardUI> self(this);
    MainMenuUIManager* menu = _mainMenuUIManager.Get();
    if (!menu)
        co_return;
    try {
        std::vector<LeaderboardData> entries = co_await menu->FetchLeaderboardEntries();
        LeaderboardUI* screen = self.Get();
        if (!screen)
            co_return;
        co_await screen->UpdateContent(std::move(entries));
    } catch (const std::exception& failure) {
        // A failed fetch or write ends here. Rows already built stay, and `_built` remains false.
        engine::Debug::LogWarning(std::string("The leaderboard was not built: ") + failure.what());
    }
}

// The entries are taken by value, so they live in this coroutine for its whole run. The position
// check holds a reference to one of them across its own wait and relies on that.
async::Task<void> LeaderboardUI::UpdateContent(std::vector<LeaderboardData> leaderboardEntries) {
    const engine::Ref<LeaderboardUI> self(this);
    for (std::size_t index = 0; index < leaderboardEntries.size(); ++index) {
        // The section may have gone with its scene while the last row's write ran.
        LeaderboardUI* screen = self.Get();
        if (!screen)
            co_return;
        LeaderboardRow* rowTemplateShown = screen->rowTemplate.Get();
        engine::Transform* parent = screen->content.Get();
        if (!rowTemplateShown || !parent)
            co_return;
        LeaderboardData& entry = leaderboardEntries[index];
        // The position comes from the order of the entries alone, so the first entry gets 1. They
        // must arrive already sorted.
        const int position = static_cast<int>(index) + 1;
        engine::GameObject& object = engine::Instantiate(rowTemplateShown->gameObject(), parent);
        object.SetActive(true);
        LeaderboardRow& row = *object.GetComponent<LeaderboardRow>();
        if (engine::Text* level = row.LevelText.Get())
            level->SetText(std::to_string(entry.PlayerLevel));
        if (engine::Text* name = row.UsernameText.Get()) {
            // Another player's name is theirs to type: shown as written, never as markup.
            name->SetRichText(false);
            // A missing name and one that cleaning gives no result for both end up as an empty
            // text.
            name->SetText(Progress::CleanUsername(entry.Username.value_or("")).value_or(""));
        }
        if (engine::Text* shown = row.PositionText.Get())
            shown->SetText(std::to_string(position));
        // Rows below the player's own appear only after the write has finished. If it throws, they
        // are not built.
        co_await screen->CheckLeaderboardPositionChange(entry, position);
    }
    // Reached after the whole list, an empty one included; the early exits above leave the flag
    // unset.
    if (LeaderboardUI* screen = self.Get())
        screen->_built = true;
}

async::Task<void> LeaderboardUI::CheckLeaderboardPositionChange(LeaderboardData& entry, int leaderboardPosition) {
    services::IAuthenticationService* auth = _authenticationManager ? _authenticationManager->auth() : nullptr;
    const auto user = auth ? auth->CurrentUser() : nullptr;
    // Only the signed-in player's own entry goes on, and only when its position changed. With 7
    // stored and 5 shown, 5 is written; with 5 stored, nothing happens.
    if (!user || !_progress || entry.UserID != user->UserId() ||
        entry.LastLeaderboardPosition == leaderboardPosition)
        co_return;
    entry.LastLeaderboardPosition = leaderboardPosition;
    LeaderboardPosition::Store(user->UserId(), leaderboardPosition);
    // The entry and the stored position are updated before this wait. If the write throws, they
    // keep the new value but the event is not raised.
    co_await _progress->SyncLeaderboardDataWithFirestoreAsync();
    EventManager::LeaderboardUpdated(leaderboardPosition);
}

void LeaderboardUI::OnDestroy() {
    // The rows' parent may already be gone when the whole scene is torn down.
    engine::Transform* rows = content.Get();
    if (!rows)
        return;
    // Destruction waits for the frame's end, so the children are destroyed from a list taken now.
    std::vector<engine::GameObject*> children;
    children.reserve(static_cast<std::size_t>(rows->childCount()));
    for (int child = 0; child < rows->childCount(); ++child)
        children.push_back(&rows->GetChild(child).gameObject());
    for (engine::GameObject* child : children)
        engine::Destroy(*child);
}

LeaderboardUI& BuildLeaderboardSection(di::Container& container, engine::GameObject& section,
                                       MainMenuUIManager& menu) {
    using ui::AddImage;
    using ui::AddText;
    using ui::Child;
    constexpr engine::Vector2 RowSize{900.0f, 120.0f};
    constexpr engine::Color Ink = engine::Color::white();

    engine::GameObject& rows = Child(section, "Rows");
    auto& rect = rows.AddComponent<engine::RectTransform>();
    rect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    // Anchored and pivoted at its top edge, the column grows downwards as rows are added.
    rect.SetPivot({0.5f, 1.0f});
    rect.SetSizeDelta({RowSize.x, RowSize.y});
    rect.SetAnchoredPosition({0.0f, -420.0f});
    auto& column = rows.AddComponent<engine::VerticalLayoutGroup>();
    column.spacing = 16.0f;
    column.childControlWidth = false;
    // The column takes each row's height from the LayoutElement on the template. Three rows of 120
    // with gaps of 16 need 392 units, and the fitter below sizes the column to that.
    column.childControlHeight = true;
    column.childForceExpandHeight = false;
    column.childAlignment = engine::TextAnchor::UpperCenter;
    rows.AddComponent<engine::ContentSizeFitter>().verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;

    // The row's template, switched on under a holder that is off.
    engine::GameObject& holder = Child(section, "Templates");
    // The inactive holder keeps the template itself out of sight, while copies placed under the
    // column can show.
    holder.SetActive(false);
    engine::GameObject& object = Child(holder, "Leaderboard Row");
    object.AddComponent<engine::RectTransform>().SetSizeDelta(RowSize);
    object.AddComponent<engine::LayoutElement>().preferredSize = RowSize;
    AddImage(object, "UI/TopPanel", RowSize);
    auto& row = object.AddComponent<LeaderboardRow>();
    row.PositionText = &AddText(Child(object, "Position", {-380.0f, 0.0f, 0.0f}), "", 52.0f, Ink);
    row.ProfileImage = &Child(object, "Profile Image", {-270.0f, 0.0f, 0.0f});
    AddImage(*row.ProfileImage, "UI/MenuIcon", {90.0f, 90.0f});
    row.UsernameText = &AddText(Child(object, "Username", {20.0f, 0.0f, 0.0f}), "", 48.0f, Ink);
    row.LevelText = &AddText(Child(object, "Level", {370.0f, 0.0f, 0.0f}), "", 52.0f, Ink);

    // Added through the container so that its dependencies are installed. The fields set below are
    // needed by Start and not by OnEnable, which reads only the analytics.
    auto& screen = container.AddComponent<LeaderboardUI>(section);
    screen.content = &rows.transform();
    screen._mainMenuUIManager = &menu;
    screen.rowTemplate = &row;
    return screen;
}

}  // namespace glimvale
