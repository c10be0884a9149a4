// The flights to tagged objects and the won level's gold-and-stardust flight.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/events/EventManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/text/Text.h"
#include "ui/flights/RewardFlights.h"
#include "ui/popups/InterfaceObjects.h"

namespace glimvale {
namespace {

constexpr float Frame = 1.0f / 60.0f;

// The menu's two counters, tagged as the flights look for them, and a place for flights.
class FlightTest : public ::testing::Test {
protected:
    // Builds each panel with its text as a child and stores the new text's address through the
    // pointer in the tuple. The text members are set to null before this body runs, so what the
    // loop writes stays.
    FlightTest() {
        for (auto [panelTag, textTag, text] : {std::tuple{FlightTags::GoldPanel, FlightTags::GoldText, &goldText},
                                               std::tuple{FlightTags::StarPanel, FlightTags::StardustText, &stardustText}}) {
            engine::GameObject& panel = ui::Child(counters, std::string(panelTag), {300.0f, 800.0f, 0.0f});
            panel.SetTag(std::string(panelTag));
            engine::GameObject& value = ui::Child(panel, "Value");
            value.SetTag(std::string(textTag));
            *text = &ui::AddText(value, "", 40.0f, engine::Color::white());
        }
    }

    // Plays a flight of `coins` coins and returns what the gold counter showed, in order.
    std::vector<std::string> GoldShown(int current, int previous, int coins, float wait = 0.15f) {
        MainMenuGoldAndStardustFlightComponent& flight = BuildGoldAndStardustFlight(parent.transform(), coins);
        flight.waitBeforeSendingCoinsInSeconds = wait;
        flight.SetGoldValues(current, previous, 7);
        // The reference turns false once the flight's object is destroyed, which is how the loop
        // below sees the end. The plain `flight` must not be touched after that.
        const engine::Ref<MainMenuGoldAndStardustFlightComponent> alive(&flight);
        // The counter is read before the routine starts. Its text was built empty, so the expected
        // first "1000" is there only because SetGoldValues writes the previous gold at once.
        std::vector<std::string> shown{goldText->text()};
        flight.StartCoroutine(flight.EnableChildren());
        // 1200 frames of a sixtieth of a second are 20 seconds of play, so a flight that never
        // ends fails the test and does not hang it.
        for (int frame = 0; frame < 1200 && alive; ++frame) {
            engine.StepFrames(1, Frame);
            // Only a changed text is recorded, so coins that leave the gold as it was add no
            // entry. That is why the case from 1000 to 1000 expects a single one.
            if (goldText->text() != shown.back())
                shown.push_back(goldText->text());
        }
        EXPECT_FALSE(alive) << "the flight ends once its last coin is in";
        EXPECT_EQ(stardustText->text(), "7");
        return shown;
    }

    engine::Engine engine;
    engine::GameObject& counters = engine::GameObject::Create("Counters");
    engine::GameObject& parent = engine::GameObject::Create("Flights");
    engine::Text* goldText = nullptr;
    engine::Text* stardustText = nullptr;
};

TEST_F(FlightTest, EachCoinBumpsTheGoldByItsShareAndTheLastLandsOnTheExactGold) {
    const struct {
        int current, previous, coins;
        std::vector<std::string> shown;
    } cases[] = {
        {1100, 1000, 3, {"1000", "1033", "1066", "1100"}},
        {900, 1000, 3, {"1000", "967", "934", "900"}},  // a loss counts down in the same steps
        {1000, 1000, 2, {"1000"}},
        {1100, 1000, 0, {"1000"}},  // no coins: over once the stardust is in
    };
    // A difference of 100 over three coins gives whole steps of 33, so the first two show 1033 and
    // 1066. A third equal step would stop at 1099, but the last coin sets 1100.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.previous << " to " << c.current << " over " << c.coins);
        EXPECT_EQ(GoldShown(c.current, c.previous, c.coins), c.shown);
    }
}

TEST_F(FlightTest, ACoinThatLandsBeforeTheNextLeavesSkipsNoneOfThem) {
    // Each coin is in before the next one leaves, so the coins' parent shrinks under the
    // routine's feet.
    EXPECT_EQ(GoldShown(1040, 1000, 4, 2.0f), (std::vector<std::string>{"1000", "1010", "1020", "1030", "1040"}));
}

TEST_F(FlightTest, ATagNoObjectCarriesEndsTheFlightAtOnceAndSaysSo) {
    engine::GameObject& object = ui::Child(parent, "Prize");
    const engine::Ref<engine::GameObject> prize(&object);
    auto& flyer = object.AddComponent<ObjectFlyingToTaggedObjectComponent>();
    int arrived = 0;
    flyer.SetDestroyAction([&arrived] { ++arrived; });
    // The capture has to exist before the call below, because the message is logged inside that
    // call.
    engine::LogCapture log;
    flyer.SetTargetAndMove("NoSuchTag");
    // No frame has been stepped yet, so this holds only if the arrival ran inside
    // SetTargetAndMove.
    EXPECT_EQ(arrived, 1);
    EXPECT_TRUE(log.Contains("No object carries the tag \"NoSuchTag\""));
    engine.StepFrames(1, Frame);
    EXPECT_FALSE(prize) << "the flyer is gone once it has arrived";
}

TEST_F(FlightTest, AFlyerTakenAwayMidFlightRunsItsArrivalAtOnce) {
    engine::GameObject& object = ui::Child(parent, "Prize");
    auto& flyer = object.AddComponent<ObjectFlyingToTaggedObjectComponent>();
    int arrived = 0;
    flyer.SetDestroyAction([&arrived] { ++arrived; });
    flyer.SetTargetAndMove(std::string(FlightTags::GoldPanel));
    // Ten frames are about 0.17 seconds, well inside the one-second scale-up, so the flyer is
    // still on its way.
    engine.StepFrames(10, Frame);
    EXPECT_EQ(arrived, 0);
    object.SetActive(false);
    EXPECT_EQ(arrived, 1);
    EXPECT_FALSE(flyer.Sequence.IsActive());
}

TEST_F(FlightTest, AFlyerEndsOnItsTargetAfterTheScaleUpAndTheMove) {
    engine::GameObject& object = ui::Child(parent, "Prize");
    auto& flyer = object.AddComponent<ObjectFlyingToTaggedObjectComponent>();
    // The object has to outlive its arrival for its position and scale to be read; it is then
    // switched off, not destroyed.
    flyer.destroyOnArrival = false;
    flyer.SetTargetAndMove(std::string(FlightTags::GoldPanel));
    // With the default 1.0 and 0.6 seconds this is about 96 frames. The two extra ones cover the
    // cast's truncation and rounding in the summed frame times.
    engine.StepFrames(static_cast<int>((flyer.scaleBeforeMovementDurationInSeconds + flyer.moveDurationInSeconds) / Frame) + 2,
                      Frame);
    EXPECT_FALSE(object.activeSelf());
    EXPECT_FALSE(object.IsDestroyRequested());
    EXPECT_NEAR(object.transform().position().x, 300.0f, 0.01f);
    EXPECT_NEAR(object.transform().position().y, 800.0f, 0.01f);
    EXPECT_NEAR(object.transform().localScale().x, flyer.scaleDuringMovementEndScale, 1e-4f);
}

}  // namespace
}  // namespace glimvale
