/*
 * Builds templates from JSON under an inactive holder and checks the resulting objects, or the
 * error when a description is refused. The small component types count wake-ups or note setter
 * calls, so a test can tell whether something ran and in what order. Their field tables are
 * registered by name, the builder finds them by the "type" in the JSON, and the tests read the
 * built components back. Registration has to come before a build, which the fixture's constructor
 * sees to. The later tests cover prototypes, references, limits on size and nesting, and the cost
 * of building.
 */
#include "platform/engine/ComponentRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/testing/AllocationCounter.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/JsonInput.h"
#include "platform/engine/Transform.h"

namespace engine {
namespace {

class Glow : public MonoBehaviour {
public:
    void Awake() override { ++awakes; }
    float strength = 1.0f;
    int awakes = 0;
};

// Holds one field for each way a table can fill a component: plain values, a list, a reference to
// a component, a list of such references, a reference to an object, and a private text reached
// through a setter.
class Lamp : public MonoBehaviour {
public:
    void Awake() override { ++awakes; }
    // A copied lamp starts with references into the template, and this turns them towards the
    // copy's own objects. A Ref added to this class needs a call here too, or the copy would keep
    // pointing into the template.
    void RemapReferences(const ObjectRemap& remap) override {
        remap.Remap(glow);
        for (auto& spare : spares)
            remap.Remap(spare);
        remap.Remap(bulb);
    }
    // The view refers to a temporary std::string made while the field is read, which is gone after
    // the call, so the text has to be copied here.
    void SetLabel(std::string_view text) { _label = text; }
    const std::string& label() const { return _label; }

    int power = 0;
    std::vector<std::string> names;
    Color tint;
    Ref<Glow> glow;
    std::vector<Ref<Glow>> spares;
    Ref<GameObject> bulb;
    int awakes = 0;

private:
    std::string _label;
};

// A second type that would like the name of the first.
class Impostor : public MonoBehaviour {};

// A switch notes its settings in the order its table hands them over; a dimmer is a switch
// with a level and a knob of its own.
class Switch : public MonoBehaviour {
public:
    void SetOn(bool on) { notes.push_back(on ? "on" : "off"); }
    std::vector<std::string> notes;
};

class Dimmer final : public Switch {
public:
    struct Knob {
        int steps = 0;
    };
    void SetLevel(int level) { notes.push_back(Format("level {0}", level)); }
    // Returns a reference because the part's rows write straight into the result; a copy would not
    // bind to the reader's non-const target.
    Knob& knob() { return _knob; }

private:
    Knob _knob;
};

Dimmer::Knob& KnobOf(Dimmer& dimmer) {
    return dimmer.knob();
}

// The tables are template arguments taken by reference, so they must be constants with static
// storage; a local variable would not do.
constexpr auto GlowFields = FieldTable(Member("strength", &Glow::strength));
constexpr auto LampFields =
    FieldTable(Member("power", &Lamp::power), Member("names", &Lamp::names),
               Member("tint", &Lamp::tint), Member("glow", &Lamp::glow),
               Member("spares", &Lamp::spares), Member("bulb", &Lamp::bulb),
               Setter("label", &Lamp::SetLabel));

constexpr auto SwitchFields = FieldTable(Setter("on", &Switch::SetOn));
// The base's table stands first, so "on" is handed over before "level". The "steps" row is looked
// up among the component's own keys and written into the knob.
constexpr auto DimmerFields =
    FieldTable(SwitchFields, Setter("level", &Dimmer::SetLevel),
               Part(&KnobOf, FieldTable(Member("steps", &Dimmer::Knob::steps))));

// Runs again for each fixture that is constructed, which works because repeating the same type
// under the same name changes nothing.
void RegisterTestTypes() {
    ComponentRegistry::Register<Glow, GlowFields>("TestGlow");
    ComponentRegistry::Register<Lamp, LampFields>("TestLamp");
    ComponentRegistry::Register<Dimmer, DimmerFields>("TestDimmer");
}

class TemplateBuilderTest : public ::testing::Test {
protected:
    TemplateBuilderTest() {
        RegisterTestTypes();
        holder.SetActive(false);
    }

    // A root without a name becomes "Lamp", and errors start from "Test Library"; the tests below
    // rely on both. The builder ends with this call, while the object lives on under the holder.
    GameObject& Build(const nlohmann::json& description,
                      const nlohmann::json* prototypes = nullptr) {
        TemplateBuilder builder("Test Library", prototypes);
        return builder.Build(description, holder.transform(), "Lamp");
    }

    // Members are initialised in the order they are declared, so the engine exists before the
    // holder is created.
    Engine engine;
    GameObject& holder = GameObject::Create("Templates");
};

TEST_F(TemplateBuilderTest, BuildsObjectsWithFieldsAndReferencesThatNeverWakeUntilCopied) {
    // The lamp refers to "Bulb" and "Bulb/Halo" before those children exist, so this works only
    // because paths are resolved after the whole template is built.
    GameObject& lamp = Build(nlohmann::json::parse(R"({
        "tag": "Light", "layer": 3, "position": [1, 2, 0], "scale": [2, 2, 1],
        "components": [{"type": "TestLamp", "power": 7, "names": ["a", "b"], "tint": [1, 0, 0],
                        "glow": "Bulb/Halo", "spares": ["Bulb/Halo", "Bulb"], "bulb": "Bulb",
                        "label": "desk"}],
        "children": [{"name": "Bulb", "active": false,
                      "components": [{"type": "TestGlow", "enabled": false}],
                      "children": [{"name": "Halo", "components": [{"type": "TestGlow",
                                                                     "strength": 0.5}]}]}]
    })"));

    EXPECT_EQ(lamp.name(), "Lamp");
    EXPECT_EQ(lamp.tag(), "Light");
    EXPECT_EQ(lamp.layer(), 3);
    EXPECT_EQ(lamp.transform().localPosition(), Vector3(1, 2, 0));
    EXPECT_EQ(lamp.transform().parent(), &holder.transform());
    auto* component = lamp.GetComponent<Lamp>();
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->power, 7);
    EXPECT_EQ(component->names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(component->label(), "desk");
    EXPECT_FLOAT_EQ(component->tint.g, 0.0f);
    // The tint lists three numbers, so alpha comes out as 1.
    EXPECT_FLOAT_EQ(component->tint.a, 1.0f);
    Transform* bulb = lamp.transform().Find("Bulb");
    ASSERT_NE(bulb, nullptr);
    EXPECT_FALSE(bulb->gameObject().activeSelf());
    EXPECT_FALSE(bulb->gameObject().GetComponent<Glow>()->enabled());
    Glow* halo = lamp.transform().Find("Bulb/Halo")->gameObject().GetComponent<Glow>();
    EXPECT_EQ(component->glow.Get(), halo);
    EXPECT_FLOAT_EQ(halo->strength, 0.5f);
    ASSERT_EQ(component->spares.size(), 2u);
    EXPECT_EQ(component->spares[0].Get(), halo);
    // The path "Bulb" leads to the glow on that object even though the object is inactive and the
    // glow disabled.
    EXPECT_EQ(component->spares[1].Get(), bulb->gameObject().GetComponent<Glow>());
    EXPECT_EQ(component->bulb.Get(), &bulb->gameObject());
    EXPECT_EQ(component->awakes, 0);

    // The copy is its own root, outside the inactive holder, so it wakes once while the template's
    // count stays at 0.
    Lamp& copy = Instantiate(*component);
    EXPECT_EQ(copy.awakes, 1);
    EXPECT_EQ(component->awakes, 0);
    // The template's glow has the holder as its root, so this fails if the copy still refers to
    // the template's halo.
    EXPECT_EQ(copy.glow->transform().root().gameObject().GetInstanceID(),
              copy.gameObject().GetInstanceID());
    EXPECT_EQ(copy.power, 7);
}

TEST_F(TemplateBuilderTest, ATableReadsItsBasesRowsFirstAndAPartsRowsIntoThePart) {
    // The keys are written in the reverse of the table's order, so notes of "on" then "level 3"
    // show that the table decides the order, not the description.
    GameObject& built = Build(nlohmann::json::parse(R"({
        "components": [{"type": "TestDimmer", "steps": 4, "level": 3, "on": true}]
    })"));

    Dimmer* dimmer = built.GetComponent<Dimmer>();
    ASSERT_NE(dimmer, nullptr);
    EXPECT_EQ(dimmer->notes, (std::vector<std::string>{"on", "level 3"}));
    EXPECT_EQ(dimmer->knob().steps, 4);
}

TEST_F(TemplateBuilderTest, ADescriptionMergesOverTheChainOfPrototypesItExtends) {
    const auto prototypes = nlohmann::json::parse(R"({
        "Base": {"components": [{"type": "TestLamp", "power": 1, "label": "base"}],
                 "children": [{"name": "Bulb", "components": [{"type": "TestGlow",
                                                               "strength": 2}]}]},
        "Bright": {"extends": "Base", "components": [{"type": "TestLamp", "power": 5}]},
        "BulbPart": {"name": "Spare", "components": [{"type": "TestGlow", "strength": 4}]}
    })");
    // Power goes from 1 in Base to 5 in Bright, while the label "base" comes through untouched.
    // The bulb's strength goes from 2 to 3 because the child merges by name. The second child has
    // no name of its own and takes "Spare" from its prototype.
    GameObject& lamp = Build(nlohmann::json::parse(R"({
        "extends": "Bright", "name": "Desk Lamp",
        "components": [{"type": "TestLamp", "glow": "Bulb"}, {"type": "TestGlow"}],
        "children": [{"name": "Bulb", "components": [{"type": "TestGlow", "strength": 3}]},
                     {"extends": "BulbPart"}]
    })"),
                             &prototypes);

    EXPECT_EQ(lamp.name(), "Desk Lamp");
    auto* component = lamp.GetComponent<Lamp>();
    EXPECT_EQ(component->power, 5);
    EXPECT_EQ(component->label(), "base");
    EXPECT_NE(lamp.GetComponent<Glow>(), nullptr);  // added after the prototype's
    ASSERT_EQ(lamp.transform().childCount(), 2);
    // The reference comes from the description but its target is the child merged from Base, so it
    // sees the merged strength.
    EXPECT_FLOAT_EQ(component->glow->strength, 3.0f);
    EXPECT_EQ(lamp.transform().GetChild(1).gameObject().name(), "Spare");
    EXPECT_FLOAT_EQ(lamp.transform().GetChild(1).gameObject().GetComponent<Glow>()->strength, 4.0f);
}

TEST_F(TemplateBuilderTest, ABrokenDescriptionNamesItsPlaceAndLeavesNothingBehind) {
    const auto prototypes = nlohmann::json::parse(R"({
        "Loop": {"extends": "Loop"}
    })");
    struct Case {
        const char* description;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"components": [{"type": "TestLmap"}]})", "unknown component type \"TestLmap\""},
        {R"({"components": [{"type": "TestLamp", "powr": 1}]})",
         "component \"TestLamp\": no such field \"powr\""},
        {R"({"components": [{"type": "TestLamp", "power": "high"}]})",
         "field \"power\": expected a whole number"},
        {R"({"components": [{"type": "TestLamp", "tint": [1, 2]}]})", "field \"tint\""},
        {R"({"components": [{"type": "TestLamp", "glow": "Bulb"}]})",
         "the template has no object \"Bulb\""},
        {R"({"components": [{"type": "TestLamp", "glow": "Bulb"}],
             "children": [{"name": "Bulb"}]})",
         "object \"Bulb\" has no TestGlow"},
        {R"({"children": [{"components": []}]})", "a child object needs a \"name\""},
        {R"({"children": [{"name": "Bulb", "colour": 1}]})",
         "object \"Bulb\": unknown key \"colour\""},
        {R"({"extends": "Missing"})", "there is no prototype \"Missing\""},
        {R"({"extends": "Loop"})", "cycle"},
        {R"({"components": [{"type": "TestGlow", "enabled": 1}]})", "\"enabled\""},
    };
    for (const Case& c : cases) {
        try {
            Build(nlohmann::json::parse(c.description), &prototypes);
            // Reached only when nothing was thrown. It records a failure without leaving the loop,
            // so the remaining cases still run.
            ADD_FAILURE() << "built: " << c.description;
        } catch (const TemplateError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("Test Library: template \"Lamp\""), std::string::npos)
                << message;
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        }
        // A frame passes before the count, so that removal put off until then has been done.
        engine.StepFrames(1, 0.02f);
        EXPECT_EQ(holder.transform().childCount(), 0) << c.description;
    }
}

// A chain of `depth` objects inside one another, each with a lamp holding `names` names.
nlohmann::json Chain(int depth, int names = 0) {
    nlohmann::json lamp = {{"type", "TestLamp"}, {"names", std::vector<std::string>(names, "a")}};
    nlohmann::json inner = nlohmann::json::object();
    // Works from the innermost object outwards, moving each finished part into its parent, so the
    // helper needs no recursion. For a depth of 3 it makes levels 2, 1 and 0.
    for (int level = depth - 1; level >= 0; --level) {
        nlohmann::json object = {{"components", {lamp}}};
        // Level 0 is the root and stays unnamed, so it takes the builder's default; the others are
        // children and must have a name.
        if (level > 0)
            object["name"] = "Part";
        if (!inner.empty())
            object["children"] = {std::move(inner)};
        inner = std::move(object);
    }
    return inner;
}

// Follows the first child only, which is enough for a chain; an object without children counts as
// 1.
int Depth(const Transform& transform) {
    return transform.childCount() == 0 ? 1 : 1 + Depth(transform.GetChild(0));
}

TEST_F(TemplateBuilderTest, ADeepTemplateBuildsInTimeAndSpaceThatGrowWithItsSize) {
    // Exactly the maximum depth must still build; the refusal starts one level further down.
    GameObject& deepest = Build(Chain(TemplateBuilder::MaxObjectDepth, 4));
    EXPECT_EQ(Depth(deepest.transform()), TemplateBuilder::MaxObjectDepth);
    Destroy(deepest);

    // Twice the objects cost about twice the allocations, not four times: no level copies
    // what lies below it.
    auto allocationsToBuild = [&](int depth) {
        const nlohmann::json description = Chain(depth, 100);
        // The count starts after the description is made and is read before the object is
        // destroyed, so only the build is measured.
        const long before = testing::AllocationCount();
        GameObject& built = Build(description);
        const long allocations = testing::AllocationCount() - before;
        DestroyImmediate(built);
        return allocations;
    };
    const long half = allocationsToBuild(TemplateBuilder::MaxObjectDepth / 2);
    const long full = allocationsToBuild(TemplateBuilder::MaxObjectDepth);
    // If each level copied all below it, 16 levels would cost 136 lamp copies and 32 levels 528,
    // nearly four times as many. Linear cost gives about two, so a bound of three tells them
    // apart.
    EXPECT_LT(full, 3 * half) << half << " allocations for half the depth";
}

TEST_F(TemplateBuilderTest, APrototypeThatAChildOfItsOwnExtendsIsNotBuiltTwice) {
    const auto prototypes = nlohmann::json::parse(R"({
        "Sprite": {"components": [{"type": "TestGlow"}]},
        "Shadowed": {"extends": "Sprite", "children": [{"name": "Shadow", "extends": "Sprite"}]}
    })");
    // The same prototype below itself is fine while it does not contain itself.
    GameObject& shadowed = Build(nlohmann::json::parse(R"({"extends": "Shadowed"})"), &prototypes);
    ASSERT_NE(shadowed.transform().Find("Shadow"), nullptr);
    EXPECT_NE(shadowed.transform().Find("Shadow")->gameObject().GetComponent<Glow>(), nullptr);
}

// Each of these would never end, or grows far past anything a template needs.
TEST_F(TemplateBuilderTest, ATemplateWithoutEndIsRefusedNamingWhere) {
    nlohmann::json prototypes = nlohmann::json::parse(R"({
        "Self": {"children": [{"name": "Inner", "extends": "Self"}]},
        "Ping": {"children": [{"name": "Pong", "extends": "Pong"}]},
        "Pong": {"children": [{"name": "Ping", "extends": "Ping"}]},
        "Grows": {"children": [{"name": "More", "extends": "Grows",
                                "children": [{"name": "Extra"}]}]}
    })");
    // Every level doubles: 2^20 objects.
    for (int level = 0; level < 20; ++level)
        prototypes[Format("Twice{0}", level)] = {
            {"children",
             {{{"name", "Left"}, {"extends", Format("Twice{0}", level + 1)}},
              {{"name", "Right"}, {"extends", Format("Twice{0}", level + 1)}}}}};
    // Ends the doubling. The tree is 21 levels deep, under the depth limit of 32, so it is the
    // object count that must refuse it.
    prototypes["Twice20"] = nlohmann::json::object();
    // 10 << 20 is 10485760, the byte count expected below. The same text serves as a prototype, an
    // object name and a component type.
    const std::string longName(10 << 20, 'x');
    prototypes[longName] = {{"extends", longName}};

    struct Case {
        nlohmann::json description;
        std::string expected;
    };
    // The place named is where a combination first repeats: with "Self", the root joins the
    // description to the prototype, "Inner" joins the prototype's child entry to it, and
    // "Inner/Inner" is that same pair again.
    const Case cases[] = {
        {{{"extends", "Self"}}, "object \"Inner/Inner\": the template contains itself"},
        {{{"extends", "Ping"}}, "object \"Pong/Ping/Pong\": the template contains itself"},
        {{{"extends", "Grows"}}, "object \"More/More\": the template contains itself"},
        {Chain(3000), "objects nest deeper than 32 levels"},
        {{{"extends", "Twice0"}}, "the template holds more than 4096 objects"},
        {{{"extends", longName}}, "prototypes extend each other in a cycle"},
        {{{"children", {{{"name", longName}}}}}, "a name of 10485760 bytes is longer"},
        {{{"components", {{{"type", longName}}}}}, "unknown component type"},
    };
    for (const Case& c : cases) {
        try {
            Build(c.description, &prototypes);
            ADD_FAILURE() << "built: " << c.expected;
        } catch (const TemplateError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(c.expected), std::string::npos) << Excerpt(message, 300);
            // A message must stay short even when the name at fault is 10 MB long, and the excerpt
            // keeps a failing test's own output short as well.
            EXPECT_LT(message.size(), 1000u) << Excerpt(message, 300);
        }
        engine.StepFrames(1, 0.02f);
        EXPECT_EQ(holder.transform().childCount(), 0) << c.expected;
    }
}

TEST(ComponentRegistryTest, ANameStandsForOneTypeAndRegisteringAgainChangesNothing) {
    RegisterTestTypes();
    RegisterTestTypes();
    EXPECT_TRUE(ComponentRegistry::IsRegistered("TestLamp"));
    EXPECT_EQ(ComponentRegistry::NameOf(typeid(Lamp)), "TestLamp");
    EXPECT_FALSE(ComponentRegistry::IsRegistered("TestImpostor"));
    // The extra parentheses keep the macro from splitting its argument at the comma between the
    // template arguments.
    EXPECT_THROW((ComponentRegistry::Register<Impostor, NoFields>("TestLamp")), std::logic_error);
    // The refused registration must leave the first owner of the name in place.
    EXPECT_EQ(ComponentRegistry::NameOf(typeid(Lamp)), "TestLamp");
}

}  // namespace
}  // namespace engine
