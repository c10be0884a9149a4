/*
 * Drives the level interface through hub events and direct calls, then checks what it shows: the
 * task counters and their rows, the top bar, the magic-ball meter and its arrows. The fixture
 * builds the interface from a container holding a library of test templates. The counter and
 * top-bar tests raise EventManager events in the level's place and read the result from the
 * objects at once. The arrow tests call the meter or an arrow directly and step frames, because a
 * pulse or a removal shows only over time. A counted kind gets its template before its task is
 * announced, since the counter's picture comes from there.
 */
#include "level/hud/TaskPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <memory>
#include <string>
#include <vector>

#include "board/testing/TestPrefabLibrary.h"
#include "core/events/EventManager.h"
#include "items/Item.h"
#include "level/LevelManagerComponent.h"
#include "level/hud/LevelHud.h"
#include "level/hud/LevelInfoDisplay.h"
#include "level/hud/LevelTopPanel.h"
#include "level/hud/MagicBallPanelController.h"
#include "level/tutorial/ArrowPointerAnimator.h"
#include "platform/di/Container.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Canvas.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/ParticleSystem.h"
#include "platform/presentation/SortingLayers.h"
#include "platform/text/Text.h"

namespace glimvale {
namespace {

using Constants::ItemType;
using engine::Ref;

// The level interface as the level scene builds it, fed the level manager's events.
class LevelHudTest : public ::testing::Test {
protected:
    // The library is bound before BuildLevelHud is handed the container, so it is there for the
    // counters while the interface is being made. The panel is looked up once here and read
    // directly by the tests.
    LevelHudTest() {
        engine::SortingLayers::Set(Constants::GameSortingLayers());
        container.Bind<testing::TestPrefabLibrary>().AlsoAs<IPrefabLibrary>().FromInstance(templates);
        hud = &BuildLevelHud(container);
        panel = hud->GetComponentInChildren<TaskPanel>();
    }
    // The sorting layers are set through a static call and would outlive the fixture; resetting
    // them keeps one test's layers from reaching the next.
    ~LevelHudTest() override { engine::SortingLayers::Reset(); }

    // Makes an item on an object of its own. The first item of a kind also becomes the library's
    // template for it, and later ones leave that template alone. A `taskType` lets an item count
    // towards another kind's task, as Grass does for Honey below.
    Item& MakeItem(ItemType itemType, ItemType taskType = ItemType::None) {
        auto& item = engine::GameObject::Create(Constants::ToString(itemType)).AddComponent<Item>();
        item.itemType = itemType;
        item.taskType = taskType;
        item.taskSprite = "Tasks/" + std::string(Constants::ToString(itemType));
        // The check keeps the first template, so items made later only to be destroyed do not
        // replace the one the counters were pictured from.
        if (!templates.templates.contains(itemType))
            templates.templates[itemType] = &item.gameObject();
        return item;
    }

    // Plays the level setting its tasks. The map holds a kind once and is sorted by ItemType, so
    // the order written in a call does not carry over. With `reward` set the counters only show
    // their value.
    void SetTasks(std::map<ItemType, int> tasks, bool reward = false) {
        // Templates come first: a counter asks the library for its picture while it is being
        // configured, inside the event below.
        for (const auto& [kind, count] : tasks)
            MakeItem(kind);
        EventManager::LevelTasksSet(std::make_shared<const LevelManagerComponent::TaskDictionary>(tasks), reward);
    }

    // The shown counters, in the order they were made: kind, number shown (empty when
    // hidden), tick shown.
    struct Shown {
        ItemType kind;
        std::string number;
        bool ticked;
        // Lets EXPECT_EQ compare whole lists of counters, so a wrong order or an extra counter
        // fails as well as a wrong number.
        bool operator==(const Shown&) const = default;
    };
    // Reads the counters back from their objects rather than from `taskCount`, so a number that
    // was counted but never redrawn is caught.
    std::vector<Shown> Counters() const {
        std::vector<Shown> shown;
        for (const auto& reference : panel->GetTaskUIElements()) {
            const TaskUIElement* counter = reference.Get();
            // activeInHierarchy also turns false when only the row is off, which is how counters
            // replaced at the win drop out of the list.
            if (!counter || !counter->gameObject().activeInHierarchy())
                continue;
            // The search includes inactive objects, because a finished counter has its number
            // switched off and would otherwise yield no text to read.
            const auto* text = counter->gameObject().GetComponentInChildren<engine::Text>(true);
            shown.push_back({counter->itemType,
                             text->gameObject().activeSelf() ? text->text() : std::string(),
                             counter->complete->activeSelf()});
        }
        return shown;
    }

    // Declared first and so destroyed last: the templates and the container go while the engine
    // still exists.
    engine::Engine engine;
    testing::TestPrefabLibrary templates;
    di::Container container;
    engine::GameObject* hud = nullptr;
    TaskPanel* panel = nullptr;
};

// Follows one counter past zero: RedPiece goes 2, 1, 0, -1, while Honey is finished by an item of
// another kind.
TEST_F(LevelHudTest, CountersCountDownByKindOrTaskKindAndTickAtZero) {
    SetTasks({{ItemType::RedPiece, 2}, {ItemType::Honey, 1}});
    EXPECT_EQ(Counters(), (std::vector<Shown>{{ItemType::RedPiece, "2", false}, {ItemType::Honey, "1", false}}));
    // The path follows the pattern MakeItem gives `taskSprite`, which shows that the picture came
    // from the kind's template.
    const auto* picture = panel->GetTaskUIElements()[0]->gameObject().GetComponentInChildren<engine::Image>(true);
    EXPECT_EQ(picture->sprite(), "Tasks/RedPiece");

    Item& red = MakeItem(ItemType::RedPiece);
    EventManager::ItemDestroyed(&red);
    // Grass is not counted itself; its task kind Honey matches, taking that counter from 1 to 0.
    EventManager::ItemDestroyed(&MakeItem(ItemType::Grass, ItemType::Honey));
    // BluePiece matches neither counter by kind or task kind, so both must stay as they are.
    EventManager::ItemDestroyed(&MakeItem(ItemType::BluePiece));
    EXPECT_EQ(Counters(), (std::vector<Shown>{{ItemType::RedPiece, "1", false}, {ItemType::Honey, "", true}}));
    const auto* particles =
        panel->GetTaskUIElements()[1]->gameObject().GetComponentInChildren<engine::ParticleSystem>(true);
    EXPECT_TRUE(particles->isPlaying()) << "a completed task plays its particles";

    // More items than asked keep the counter ticked.
    EventManager::ItemDestroyed(&red);
    // The handler reads only the item's kinds, so the same item can be reported again: the count
    // goes from 1 to 0 and then to -1.
    EventManager::ItemDestroyed(&red);
    EXPECT_EQ(Counters()[0], (Shown{ItemType::RedPiece, "", true}));
    // The count itself is not held at zero; only the display treats 0 and below alike.
    EXPECT_EQ(panel->GetTaskUIElements()[0]->taskCount, -1);
}

// Three tasks are the smallest number that needs the second row: two stay in the first and the
// third moves down.
TEST_F(LevelHudTest, AThirdTaskGoesToTheSecondRowAndTheFirstRowShrinks) {
    SetTasks({{ItemType::BluePiece, 5}, {ItemType::GreenPiece, 5}, {ItemType::RedPiece, 5}});
    const auto& counters = panel->GetTaskUIElements();
    ASSERT_EQ(counters.size(), 3u);
    EXPECT_EQ(counters[0]->transform().parent(), &panel->theFisrt2Tasks->transform());
    EXPECT_EQ(counters[1]->transform().parent(), &panel->theFisrt2Tasks->transform());
    EXPECT_EQ(counters[2]->transform().parent(), &panel->theLast2Tasks->transform());
    EXPECT_TRUE(panel->theLast2Tasks->activeSelf());
    EXPECT_FLOAT_EQ(panel->transform().localPosition().y, TaskPanel::MoreTasksY);
    EXPECT_FLOAT_EQ(panel->theFisrt2Tasks->GetComponent<TaskRow>()->height, TaskPanel::More2TasksHeight);
    // The rows stand one above the other, centred on the panel, their counters at half size.
    const float firstY = panel->theFisrt2Tasks->transform().localPosition().y;
    const float lastY = panel->theLast2Tasks->transform().localPosition().y;
    // Each row is 85 high with 12 between, so the centres lie 97 apart: 48.5 above the panel's
    // centre and 48.5 below it.
    EXPECT_FLOAT_EQ(firstY - lastY, TaskPanel::More2TasksHeight + TaskRowStack::RowSpacing);
    EXPECT_FLOAT_EQ(firstY + lastY, 0.0f);
    for (const auto& counter : counters)
        EXPECT_FLOAT_EQ(counter->transform().localScale().x, TaskPanel::More2TasksHeight / TaskRow::DefaultHeight);
}

// Covers both outcomes of a task item appearing: RedPiece has a counter and rises from 2 to 5,
// Mail has none and gets one starting at 1.
TEST_F(LevelHudTest, ATaskItemOfACountedKindRaisesItsCounterAndANewKindAddsOne) {
    SetTasks({{ItemType::RedPiece, 2}});
    EventManager::TaskItemCreated(ItemType::RedPiece, 3);
    // Mail was not among the tasks set, so its template has to be made by hand before the event.
    MakeItem(ItemType::Mail);
    EventManager::TaskItemCreated(ItemType::Mail, 1);
    EXPECT_EQ(Counters(), (std::vector<Shown>{{ItemType::RedPiece, "5", false}, {ItemType::Mail, "1", false}}));
}

// Three rounds of tasks are set in a row, each with one counter, so the panel ends with three
// counters of which only the gold one is shown.
TEST_F(LevelHudTest, RewardCountersNeverCountDownAndTheWinShowsOnlyTheRisingGold) {
    SetTasks({{ItemType::RedPiece, 4}}, true);
    EventManager::ItemDestroyed(&MakeItem(ItemType::RedPiece));
    EXPECT_EQ(Counters(), (std::vector<Shown>{{ItemType::RedPiece, "4", false}}));

    // An ordinary task is set again first, so the win has a countdown counter to replace as well.
    SetTasks({{ItemType::BluePiece, 3}});
    SetTasks({{ItemType::GoldCoin, 20}}, true);
    EXPECT_FALSE(panel->theFisrt2Tasks->activeSelf());
    EXPECT_EQ(Counters(), (std::vector<Shown>{{ItemType::GoldCoin, "20", false}}));
    // The event carries the new total, not a difference: the counter goes from 20 to 23.
    EventManager::LevelGoldRewardAmountChanged(23);
    EXPECT_EQ(Counters(), (std::vector<Shown>{{ItemType::GoldCoin, "23", false}}));
    EXPECT_EQ(panel->GetTaskUIElements().size(), 3u) << "hidden counters stay for items on their way";
}

TEST_F(LevelHudTest, TheTopBarShowsMovesAndLevelAndRisesAboveTheWinOverlay) {
    EventManager::LevelStarted("7", 20, nullptr, 0, 5, 0, 9, 9, false);
    EventManager::MoveCountChanged(19);
    std::vector<std::string> texts;
    // The bar holds several texts, so they are collected and searched by content; their order does
    // not matter.
    for (const auto* text : hud->GetComponentsInChildren<engine::Text>())
        texts.push_back(text->text());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "19"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Level 7"), texts.end());
    // A level from outside the library has no number to show.
    EventManager::LevelStarted("-1", 20, nullptr, 0, 5, 0, 9, 9, false);
    for (const auto* text : hud->GetComponentsInChildren<engine::Text>())
        EXPECT_NE(text->text(), "Level -1");

    auto* top = hud->GetComponentInChildren<LevelTopPanel>();
    auto* canvas = top->GetComponent<engine::Canvas>();
    // A lost level must leave the canvas in its usual order; only the win raises it, until the end
    // animations are complete.
    EventManager::LevelEndGame(false);
    EXPECT_FALSE(canvas->overrideSorting());
    EventManager::LevelEndGame(true);
    EXPECT_TRUE(canvas->overrideSorting());
    EXPECT_EQ(canvas->sortingLayerName(), "UI");
    EXPECT_EQ(canvas->sortingOrder(), LevelTopPanel::RaisedSortingOrder);
    EventManager::LevelEndAnimationsComplete();
    EXPECT_FALSE(canvas->overrideSorting());
}

// --- The magic-ball meter and the tutorial's arrow -----------------------------------------------

// The arrows shown now, the templates' switched-off copies left out.
std::vector<ArrowPointerAnimator*> ShownArrows(const engine::GameObject& hud) {
    std::vector<ArrowPointerAnimator*> shown;
    // Inactive arrows are searched too and then filtered by activeInHierarchy, so the result does
    // not depend on the search's own idea of what is active.
    for (auto* arrow : hud.GetComponentsInChildren<ArrowPointerAnimator>(true))
        if (arrow->gameObject().activeInHierarchy())
            shown.push_back(arrow);
    return shown;
}

// Two highlights in a row must leave one arrow. The flag is checked right after the revert, but
// the arrow's absence only after another frame.
TEST_F(LevelHudTest, TheMetersArrowPointsDownAtItPulsingUntilTakenAwayAtOnce) {
    auto* meter = hud->GetComponentInChildren<MagicBallPanelController>();
    ASSERT_NE(meter, nullptr);
    ASSERT_NE(meter->progressBar.Get(), nullptr);
    // Taken before the highlight, as the size the pulse must start from and return to.
    const engine::Vector2 size = meter->GetComponent<engine::Image>()->size();

    meter->Highlight();
    meter->Highlight();  // replaces the first
    engine.StepFrames(1, 0.02f);
    const std::vector<ArrowPointerAnimator*> shown = ShownArrows(*hud);
    ASSERT_EQ(shown.size(), 1u);
    ArrowPointerAnimator& arrow = *shown.front();
    EXPECT_TRUE(meter->IsHighlighted());
    EXPECT_EQ(arrow.transform().parent(), &meter->transform());
    EXPECT_EQ(arrow.direction(), ArrowPointerAnimator::Direction::Down);
    EXPECT_TRUE(arrow.arrowDown->activeSelf());
    for (const auto* other : {arrow.arrowUp.Get(), arrow.arrowRight.Get(), arrow.arrowLeft.Get()})
        EXPECT_FALSE(other->activeSelf());
    // The pulse: the panel's size, endSize times it after `duration`, and back.
    const float rest = size.x;
    // One frame of the pulse has already run, hence the wider tolerance of 5 percent here.
    EXPECT_NEAR(arrow.rectangle->size().x, rest, 0.05f * rest);
    // The cast drops a partial frame, so the peak is compared within 2 percent rather than
    // exactly.
    engine.StepFrames(static_cast<int>(arrow.duration / 0.02f), 0.02f);
    EXPECT_NEAR(arrow.rectangle->size().x, rest * arrow.endSize, 0.02f * rest);
    engine.StepFrames(static_cast<int>(arrow.duration / 0.02f), 0.02f);
    EXPECT_NEAR(arrow.rectangle->size().x, rest, 0.02f * rest);

    meter->RevertHighlight();
    EXPECT_FALSE(meter->IsHighlighted());
    engine.StepFrames(1, 0.02f);
    EXPECT_TRUE(ShownArrows(*hud).empty());
    meter->RevertHighlight();  // nothing shown: nothing happens
}

TEST_F(LevelHudTest, AnArrowShowsThePointerOfItsStraightDirectionAndRefusesTheOthers) {
    auto* meter = hud->GetComponentInChildren<MagicBallPanelController>();
    const ArrowPointerAnimator& arrowTemplate = *meter->arrowPointerAnimatorPrefab;
    using Direction = ArrowPointerAnimator::Direction;
    struct Case {
        Direction direction;
        // A pointer to member names the pointer expected to show, so one loop can check all four
        // fields against it.
        Ref<engine::GameObject> ArrowPointerAnimator::*shown;  // none: refused
    };
    const Case cases[] = {
        {Direction::Up, &ArrowPointerAnimator::arrowUp},
        {Direction::Right, &ArrowPointerAnimator::arrowRight},
        {Direction::Down, &ArrowPointerAnimator::arrowDown},
        {Direction::Left, &ArrowPointerAnimator::arrowLeft},
        {Direction::UpRight, nullptr},
        {Direction::DownLeft, nullptr},
        {Direction::Zero, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        ArrowPointerAnimator& arrow = engine::Instantiate(arrowTemplate, &meter->transform());
        // A copy of the template may start switched off, so it is switched on before use.
        arrow.gameObject().SetActive(true);
        arrow.Configure(c.direction, {100.0f, 50.0f});
        if (!c.shown) {
            // Diagonals and Zero have no pointer object, so initialising with them must throw
            // instead of showing nothing.
            EXPECT_THROW(arrow.Initialize(), std::out_of_range);
        } else {
            arrow.Initialize();
            arrow.Initialize();  // a second call changes nothing
            // Exactly one field equals `c.shown`, so this checks both that the right pointer is on
            // and that the other three are off.
            for (auto field : {&ArrowPointerAnimator::arrowUp, &ArrowPointerAnimator::arrowRight,
                               &ArrowPointerAnimator::arrowDown, &ArrowPointerAnimator::arrowLeft})
                EXPECT_EQ((arrow.*field)->activeSelf(), field == c.shown);
            EXPECT_EQ(arrow.rectangle->size().x, 100.0f);
            EXPECT_EQ(arrow.rectangle->color().a, 0.0f);  // fades in from nothing
        }
        arrow.Destroy();
        // A frame passes after Destroy so the arrow can go before the next case makes its own.
        engine.StepFrames(1, 0.02f);
    }
}

}  // namespace
}  // namespace glimvale
