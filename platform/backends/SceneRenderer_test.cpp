#include "platform/backends/SceneRenderer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "platform/backends/OffscreenRenderer.h"
#include "platform/backends/SdlSession.h"
#include "platform/backends/SpriteArt.h"
#include "platform/backends/testing/DisplayLeakSuppressions.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/testing/AllocationCounter.h"
#include "platform/presentation/Camera.h"
#include "platform/presentation/Canvas.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/LineRenderer.h"
#include "platform/presentation/ParticleLook.h"
#include "platform/presentation/ParticleSystem.h"
#include "platform/presentation/SortingGroup.h"
#include "platform/presentation/SortingLayers.h"
#include "platform/presentation/SpriteMask.h"
#include "platform/presentation/SpriteRenderer.h"
#include "platform/skeleton/SkeletonComponent.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/text/Text.h"
#include "platform/ui/CanvasGroup.h"

namespace backends {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

constexpr int Side = 100;

// The art is lit a little from the top, and the background colour is stored in bytes.
bool Near(const Color& a, const Color& b) {
    constexpr float Tolerance = 0.1f;
    return std::abs(a.r - b.r) < Tolerance && std::abs(a.g - b.g) < Tolerance && std::abs(a.b - b.b) < Tolerance;
}  // pixels; the camera sees 4 x 4 units, 25 pixels each

const SpriteArtTable& Art() {
    static const SpriteArtTable table = SpriteArtTable::FromAsset(nlohmann::json::parse(R"({"sprites": [
        {"name": "Red", "shape": "square", "fill": "#FF0000", "outlineWidth": 0},
        {"name": "Blue", "shape": "square", "fill": "#0000FF", "outlineWidth": 0},
        {"name": "Mask", "shape": "square", "fill": "#00000000", "outlineWidth": 0},
        {"name": "FromTheRight", "shape": "square", "fill": "#FF0000", "outlineWidth": 0, "pivot": [1, 0.5]}
    ]})"), "Sprite Art");
    return table;
}

// A camera over a 4 x 4 unit view drawn into a 100 x 100 picture in memory.
class SceneRendererTest : public ::testing::Test {
protected:
    SceneRendererTest() {
        engine::SortingLayers::Set({"Back", "Front"});
        GameObject& camera = GameObject::Create("Camera");
        camera.SetTag(std::string(engine::Camera::MainCameraTag));
        camera.transform().SetPosition(Vector3(0.0f, 0.0f, -10.0f));
        camera.AddComponent<engine::Camera>().SetOrthographicSize(2.0f);
    }
    ~SceneRendererTest() override { engine::SortingLayers::Reset(); }

    // A one-shot burst of `count` particles lasting a second, drawn as "Red" squares of `size`
    // that keep their size and are thrown `spread` far.
    static engine::ParticleSystem& RedBurst(GameObject& object, int count, float size,
                                            float spread) {
        auto& system = object.AddComponent<engine::ParticleSystem>();
        system.main().loop = false;
        system.main().duration = 1.0f;
        system.main().startLifetime = 1.0f;
        system.main().startSize = size;
        system.emission().rateOverTime = 0.0f;
        system.emission().burstCount = count;
        auto& look = object.AddComponent<engine::ParticleLook>();
        look.sprite = "Red";
        look.spread = spread;
        look.endSize = 1.0f;
        return system;
    }

    engine::SpriteRenderer& Sprite(const char* art, Vector3 position, const char* layer, int order) {
        auto& sprite = GameObject::Create(art).AddComponent<engine::SpriteRenderer>();
        sprite.SetSprite(art);
        sprite.SetSortingLayerName(layer);
        sprite.SetSortingOrder(order);
        sprite.transform().SetPosition(position);
        return sprite;
    }

    // The pixel at a world point.
    static Color At(const Screenshot& picture, float x, float y) {
        return picture.At(static_cast<int>((x + 2.0f) * 25.0f), static_cast<int>((2.0f - y) * 25.0f));
    }

    SdlSession session{false};
    engine::Engine engine;
    OffscreenRenderer renderer{Side, Side, Art()};
};

TEST_F(SceneRendererTest, SortsByLayerThenOrderAndCutsSpritesAtMasks) {
    Sprite("Red", {0.0f, 0.0f, 0.0f}, "Front", 0);
    Sprite("Blue", {0.5f, 0.0f, 0.0f}, "Back", 5);  // a lower layer loses to any order
    Sprite("Red", {-1.0f, -1.0f, 0.0f}, "Back", 2);
    Sprite("Blue", {-1.2f, -1.0f, 0.0f}, "Back", 1);
    auto& hidden = Sprite("Red", {1.5f, 1.5f, 0.0f}, "Back", 0);
    hidden.SetMaskInteraction(engine::SpriteMaskInteraction::VisibleOutsideMask);
    GameObject& mask = GameObject::Create("Mask");
    mask.AddComponent<engine::SpriteMask>().SetSprite("Mask");
    mask.transform().SetPosition(Vector3(1.5f, 1.9f, 0.0f));
    auto& off = Sprite("Blue", {-1.5f, 1.5f, 0.0f}, "Front", 9);
    off.gameObject().SetActive(false);

    // A sorting group lifts what is under it to the group's layer.
    Sprite("Red", {1.5f, -1.5f, 0.0f}, "Back", 50);
    GameObject& lifted = GameObject::Create("Lifted");
    lifted.AddComponent<engine::SortingGroup>().SetSortingLayerName("Front");
    Sprite("Blue", {1.5f, -1.5f, 0.0f}, "Back", 0).transform().SetParent(&lifted.transform());

    const Screenshot picture = renderer.Capture();
    EXPECT_PRED2(Near, At(picture, 1.5f, -1.5f), Color::blue()) << "the group sorts on its own layer";
    EXPECT_PRED2(Near, At(picture, 0.3f, 0.0f), Color::red()) << "the front layer is on top";
    EXPECT_PRED2(Near, At(picture, 0.8f, 0.0f), Color::blue());
    EXPECT_PRED2(Near, At(picture, -1.1f, -1.0f), Color::red()) << "the higher order is on top";
    EXPECT_PRED2(Near, At(picture, -1.65f, -1.0f), Color::blue());
    EXPECT_PRED2(Near, At(picture, 1.5f, 1.7f), SceneRenderer::Background) << "the mask hides the sprite's top";
    EXPECT_PRED2(Near, At(picture, 1.5f, 1.2f), Color::red()) << "and shows its part below the mask";
    EXPECT_PRED2(Near, At(picture, -1.5f, 1.5f), SceneRenderer::Background) << "an inactive object draws nothing";
}

// A burst drawn as its look's sprite, on its look's layer over a sprite of a lower one: at
// first where it was emitted, half a life later thrown out from there, each particle its own way.
TEST_F(SceneRendererTest, ParticlesAreDrawnAsTheirLooksSpriteThrownOutAndSortedByTheLook) {
    Sprite("Blue", {0.0f, 0.0f, 0.0f}, "Back", 0).transform().SetLocalScale(Vector3(4.0f, 4.0f, 1.0f));
    GameObject& burst = GameObject::Create("Burst");
    engine::ParticleSystem& system = RedBurst(burst, 3, 1.0f, 1.5f);
    burst.GetComponent<engine::ParticleLook>()->SetSortingLayerName("Front");
    system.Play();
    engine.StepFrames(1, 0.001f);
    EXPECT_PRED2(Near, At(renderer.Capture(), 0.0f, 0.0f), Color::red()) << "where it was emitted";

    engine.StepFrames(25, 0.02f);
    const Screenshot later = renderer.Capture();
    EXPECT_PRED2(Near, At(later, 0.0f, 0.0f), Color::blue()) << "thrown out from there";
    int reddish = 0;
    float left = 1e9f;
    float right = -1e9f;
    for (int y = 0; y < later.height; ++y)
        for (int x = 0; x < later.width; ++x)
            if (later.At(x, y).r > 0.3f) {
                ++reddish;
                left = std::min(left, static_cast<float>(x));
                right = std::max(right, static_cast<float>(x));
            }
    EXPECT_GT(reddish, 25 * 25) << "three fading squares";
    EXPECT_GT(right - left, 40.0f) << "apart from each other";
}

// A burst in a canvas is drawn in canvas units among the canvas's pictures, faded by its
// canvas groups.
TEST_F(SceneRendererTest, ParticlesInACanvasAreDrawnInItsUnits) {
    GameObject& root = GameObject::Create("Canvas");
    root.AddComponent<engine::Canvas>().SetReferenceResolution({100.0f, 100.0f});
    GameObject& burst = GameObject::Create("Burst");
    burst.transform().SetParent(&root.transform(), false);
    burst.transform().SetLocalPosition(Vector3(20.0f, 20.0f, 0.0f));
    RedBurst(burst, 1, 10.0f, 0.0f).Play();
    engine.StepFrames(1, 0.001f);
    // A canvas unit is a pixel here: the burst 20 right of and 20 above the middle, 10 wide.
    const Screenshot picture = renderer.Capture();
    EXPECT_PRED2(Near, picture.At(70, 30), Color::red());
    EXPECT_PRED2(Near, picture.At(70, 40), SceneRenderer::Background);

    root.AddComponent<engine::CanvasGroup>().alpha = 0.0f;
    EXPECT_PRED2(Near, renderer.Capture().At(70, 30), SceneRenderer::Background)
        << "faded out with its group";
}

// An arm one unit along the root, turned a quarter up, holds a 1 x 0.5 picture half a unit
// along itself: the picture stands upright above the arm's joint.
TEST_F(SceneRendererTest, ASkeletonDrawsItsSlotsOverItsPosedBonesInTheWorldAndInACanvas) {
    const auto data = std::make_shared<const skeleton::SkeletonData>(skeleton::SkeletonData::FromJson(R"({
      "bones": ["root", {"name": "arm", "parent": "root", "x": 1, "rotation": 90}],
      "slots": [{"name": "hand", "bone": "arm", "attachment": "Red", "x": 0.5, "width": 1, "height": 0.5}],
      "skins": [{"name": "blue", "attachments": {"hand": "Blue"}}],
      "animations": []})"));
    GameObject& figure = GameObject::Create("Figure");
    figure.transform().SetPosition(Vector3(-1.5f, 0.5f, 0.0f));
    auto& world = figure.AddComponent<skeleton::SkeletonAnimation>();
    world.SetSkeletonData(data);
    world.SetSortingLayerName("Front");

    GameObject& root = GameObject::Create("Canvas");
    root.AddComponent<engine::Canvas>().SetReferenceResolution({100.0f, 100.0f});
    GameObject& mascot = GameObject::Create("Mascot");
    mascot.transform().SetParent(&root.transform(), false);
    mascot.transform().SetLocalPosition(Vector3(-30.0f, -30.0f, 0.0f));
    mascot.transform().SetLocalScale(Vector3(0.4f, 0.4f, 1.0f));
    auto& graphic = mascot.AddComponent<skeleton::SkeletonGraphic>();
    graphic.SetInitialSkinName("blue");
    graphic.SetSkeletonData(data);

    const Screenshot picture = renderer.Capture();
    EXPECT_PRED2(Near, At(picture, -0.5f, 0.7f), Color::red()) << "upright above the joint";
    EXPECT_PRED2(Near, At(picture, -0.5f, 1.3f), Color::red());
    EXPECT_PRED2(Near, At(picture, -0.1f, 1.0f), SceneRenderer::Background) << "half a unit wide";
    EXPECT_PRED2(Near, At(picture, -0.5f, 0.3f), SceneRenderer::Background) << "not below the joint";
    // A canvas unit is a pixel here and a skeleton unit a hundred canvas units, scaled to 40
    // pixels: the joint 40 pixels right of the mascot, the picture 40 pixels above it, 20 wide.
    EXPECT_PRED2(Near, picture.At(60, 75), Color::blue()) << "the interface skeleton wears its skin";
    EXPECT_PRED2(Near, picture.At(60, 45), Color::blue());
    EXPECT_PRED2(Near, picture.At(75, 60), SceneRenderer::Background);
    EXPECT_PRED2(Near, picture.At(60, 85), SceneRenderer::Background);

    renderer.Draw();
    const long before = engine::testing::AllocationCount();
    for (int frame = 0; frame < 3; ++frame)
        renderer.Draw();
    EXPECT_EQ(engine::testing::AllocationCount() - before, 0);
}

// A picture whose pivot is its right end grows leftwards from its object, and turned a quarter
// (its right end up) downwards from it: as a log's middle grows back from its end.
TEST_F(SceneRendererTest, APictureStandsOnItsObjectAtItsPivotTurnedAndMirroredWithIt) {
    Sprite("FromTheRight", {0.0f, 1.0f, 0.0f}, "Back", 0);
    Sprite("FromTheRight", {-1.0f, -1.0f, 0.0f}, "Back", 0).transform().SetEulerAngles(Vector3(0.0f, 0.0f, 90.0f));
    Sprite("FromTheRight", {1.0f, -1.0f, 0.0f}, "Back", 0).SetFlipX(true);
    const Screenshot picture = renderer.Capture();
    EXPECT_PRED2(Near, At(picture, -0.5f, 1.0f), Color::red()) << "left of its object";
    EXPECT_PRED2(Near, At(picture, 0.3f, 1.0f), SceneRenderer::Background);
    EXPECT_PRED2(Near, At(picture, -1.0f, -1.5f), Color::red()) << "turned: below its object";
    EXPECT_PRED2(Near, At(picture, -1.0f, -0.7f), SceneRenderer::Background);
    EXPECT_PRED2(Near, At(picture, 1.5f, -1.0f), Color::red()) << "mirrored: right of its object";
    EXPECT_PRED2(Near, At(picture, 0.7f, -1.0f), SceneRenderer::Background);
}

// A 2 x 2 sprite revealed from the middle of its left side to a quarter of its width.
TEST_F(SceneRendererTest, ASpriteBeingRevealedShowsOnlyWhatTheRevealReached) {
    auto& sprite = Sprite("Red", {0.0f, 0.0f, 0.0f}, "Front", 0);
    sprite.transform().SetLocalScale(Vector3(2.0f, 2.0f, 1.0f));
    engine::Material& material = sprite.material();
    material.SetVector(engine::Material::RevealCentreProperty, engine::Vector4(0.0f, 0.5f));
    material.SetFloat(engine::Material::RevealRadiusProperty, 0.25f);
    const Screenshot growing = renderer.Capture();
    EXPECT_PRED2(Near, At(growing, -0.8f, 0.0f), Color::red()) << "by the side it grows from";
    EXPECT_PRED2(Near, At(growing, 0.2f, 0.0f), SceneRenderer::Background) << "not yet reached";
    EXPECT_PRED2(Near, At(growing, -0.8f, 0.8f), SceneRenderer::Background) << "above the reveal";

    // Grown to the sprite's sides, the reveal is round: its corners are still to come.
    material.SetVector(engine::Material::RevealCentreProperty, engine::Vector4(0.5f, 0.5f));
    material.SetFloat(engine::Material::RevealRadiusProperty, 0.5f);
    const Screenshot round = renderer.Capture();
    EXPECT_PRED2(Near, At(round, 0.9f, 0.0f), Color::red()) << "out to the side";
    EXPECT_PRED2(Near, At(round, 0.85f, 0.85f), SceneRenderer::Background) << "not yet the corner";

    sprite.SetSharedMaterial(nullptr);
    const Screenshot whole = renderer.Capture();
    EXPECT_PRED2(Near, At(whole, 0.5f, 0.0f), Color::red());
}

// A text outside any canvas is drawn where it stands in the world, over the sprite it hangs
// from.
TEST_F(SceneRendererTest, AWorldTextIsDrawnOverTheSpriteItHangsFrom) {
    auto& counter = Sprite("Red", {1.0f, 1.0f, 0.0f}, "Front", 7);
    GameObject& label = GameObject::Create("Count");
    label.transform().SetParent(&counter.transform(), false);
    auto& text = label.AddComponent<engine::Text>();
    text.SetText("8");
    text.SetColor(Color::green());
    text.SetFontSize(80.0f);
    const Screenshot picture = renderer.Capture();
    bool textShown = false;
    for (int x = 65; x < 85; ++x)
        for (int y = 15; y < 35; ++y)
            textShown = textShown || (picture.At(x, y).g > 0.5f && picture.At(x, y).r < 0.5f);
    EXPECT_TRUE(textShown) << "the count is drawn on the counter";
}

TEST_F(SceneRendererTest, ACanvasDrawsOverTheWorldAndFramesAllocateNothingOnceWarm) {
    Sprite("Red", {0.0f, 0.0f, 0.0f}, "Front", 100);
    GameObject& root = GameObject::Create("Canvas");
    root.AddComponent<engine::Canvas>().SetReferenceResolution({100.0f, 100.0f});
    GameObject& panel = GameObject::Create("Panel");
    panel.transform().SetParent(&root.transform(), false);
    panel.transform().SetLocalPosition(Vector3(10.0f, 0.0f, 0.0f));
    auto& image = panel.AddComponent<engine::Image>();
    image.SetColor(Color::green());
    image.SetSize({20.0f, 20.0f});
    GameObject& label = GameObject::Create("Label");
    label.transform().SetParent(&root.transform(), false);
    label.transform().SetLocalPosition(Vector3(0.0f, -40.0f, 0.0f));
    auto& text = label.AddComponent<engine::Text>();
    text.SetText("<color=#00FF00>12</color>");
    text.SetFontSize(20.0f);
    auto& line = GameObject::Create("Line").AddComponent<engine::LineRenderer>();
    const Vector3 points[] = {{-2.0f, 1.0f, 0.0f}, {2.0f, 1.0f, 0.0f}};
    line.SetPositions(points);

    const Screenshot picture = renderer.Capture();
    EXPECT_PRED2(Near, picture.At(60, 50), Color::green()) << "the image covers the world's sprite";
    EXPECT_PRED2(Near, picture.At(45, 50), Color::red());
    EXPECT_NE(At(picture, -1.8f, 1.0f), SceneRenderer::Background) << "the line is drawn";
    bool textShown = false;
    for (int x = 35; x < 65; ++x)
        for (int y = 80; y < 100; ++y)
            textShown = textShown || picture.At(x, y).g > 0.5f;
    EXPECT_TRUE(textShown) << "the text is drawn in its colour";

    renderer.Draw();
    const long before = engine::testing::AllocationCount();
    for (int frame = 0; frame < 3; ++frame)
        renderer.Draw();
    EXPECT_EQ(engine::testing::AllocationCount() - before, 0);
}

// A bar 60 wide and 10 high turned a quarter about its centre stands upright: drawn above and below
// the centre, not beside it; with its sprite and as a plain colour.
TEST_F(SceneRendererTest, ATurnedImageIsDrawnTurnedAboutItsCentre) {
    struct Case {
        const char* sprite;
        Color color;
        Color expected;
    };
    for (const Case& each : {Case{"Blue", Color::white(), Color::blue()}, Case{"", Color::green(), Color::green()}}) {
        SCOPED_TRACE(each.sprite);
        GameObject& root = GameObject::Create("Canvas");
        root.AddComponent<engine::Canvas>().SetReferenceResolution({100.0f, 100.0f});
        GameObject& needle = GameObject::Create("Needle");
        needle.transform().SetParent(&root.transform(), false);
        needle.transform().SetLocalEulerAngles(Vector3(0.0f, 0.0f, 90.0f));
        auto& image = needle.AddComponent<engine::Image>();
        image.SetSprite(each.sprite);
        image.SetColor(each.color);
        image.SetSize({60.0f, 10.0f});

        const Screenshot picture = renderer.Capture();
        EXPECT_PRED2(Near, picture.At(50, 50), each.expected);
        EXPECT_PRED2(Near, picture.At(50, 25), each.expected) << "above the centre";
        EXPECT_PRED2(Near, picture.At(50, 75), each.expected) << "below the centre";
        EXPECT_PRED2(Near, picture.At(25, 50), SceneRenderer::Background) << "nothing beside it";
        EXPECT_PRED2(Near, picture.At(75, 50), SceneRenderer::Background);
        engine::DestroyImmediate(root);
    }
}

// An interface picture on a canvas of 100 x 100 units over the 100 x 100 picture.
engine::Image& CanvasImage(GameObject& canvas, Vector3 position, engine::Vector2 size, Color color) {
    GameObject& object = GameObject::Create("Image");
    object.transform().SetParent(&canvas.transform(), false);
    object.transform().SetLocalPosition(position);
    auto& image = object.AddComponent<engine::Image>();
    image.SetColor(color);
    image.SetSize(size);
    return image;
}

// Half filled: from the left edge, or from the bottom edge.
TEST_F(SceneRendererTest, AnImageFillsFromTheLeftOrFromTheBottom) {
    GameObject& root = GameObject::Create("Canvas");
    root.AddComponent<engine::Canvas>().SetReferenceResolution({100.0f, 100.0f});
    CanvasImage(root, {-25.0f, 0.0f, 0.0f}, {40.0f, 40.0f}, Color::green()).SetFillAmount(0.5f);
    auto& rising = CanvasImage(root, {25.0f, 0.0f, 0.0f}, {40.0f, 40.0f}, Color::blue());
    rising.SetFillAmount(0.5f);
    rising.SetFillMethod(engine::Image::FillMethod::Vertical);
    const Screenshot picture = renderer.Capture();
    EXPECT_PRED2(Near, picture.At(15, 50), Color::green());
    EXPECT_PRED2(Near, picture.At(35, 50), SceneRenderer::Background) << "the right half is not filled";
    EXPECT_PRED2(Near, picture.At(75, 60), Color::blue());
    EXPECT_PRED2(Near, picture.At(75, 40), SceneRenderer::Background) << "the top half is not filled";
}

// A canvas whose reference is twice as wide as the picture is fitted by its width: what lies at
// the reference's edge stays in the picture. A nested canvas that sorts itself is still placed
// as part of its root canvas.
TEST_F(SceneRendererTest, ACanvasFitsItsReferenceInsideThePictureAndPlacesNestedCanvasesInIt) {
    GameObject& root = GameObject::Create("Canvas");
    root.AddComponent<engine::Canvas>().SetReferenceResolution({200.0f, 100.0f});
    CanvasImage(root, {90.0f, 0.0f, 0.0f}, {20.0f, 20.0f}, Color::green());
    GameObject& bar = GameObject::Create("Bar");
    bar.transform().SetParent(&root.transform(), false);
    bar.transform().SetLocalPosition(Vector3(0.0f, 30.0f, 0.0f));
    auto& own = bar.AddComponent<engine::Canvas>();
    own.SetOverrideSorting(true);
    own.SetSortingLayerName("Front");
    CanvasImage(bar, {0.0f, 10.0f, 0.0f}, {20.0f, 20.0f}, Color::blue());
    const Screenshot picture = renderer.Capture();
    EXPECT_PRED2(Near, picture.At(95, 50), Color::green()) << "drawn at half scale, near the right edge";
    EXPECT_PRED2(Near, picture.At(50, 30), Color::blue()) << "the nested canvas stays near the top";
    EXPECT_PRED2(Near, picture.At(50, 50), SceneRenderer::Background);
}

// A text under a half-scaled object is drawn half as high, as its pictures are; the renderer
// tells where it drew each.
TEST_F(SceneRendererTest, ATextIsScaledWithItsObjectAndEveryElementIsReportedWhereDrawn) {
    GameObject& root = GameObject::Create("Canvas");
    root.AddComponent<engine::Canvas>().SetReferenceResolution({100.0f, 100.0f});
    auto label = [&](float scale) -> engine::Text& {
        GameObject& object = GameObject::Create("Label");
        object.transform().SetParent(&root.transform(), false);
        object.transform().SetLocalScale(Vector3(scale, scale, 1.0f));
        auto& text = object.AddComponent<engine::Text>();
        text.SetText("88");
        text.SetFontSize(30.0f);
        return text;
    };
    const engine::Text& whole = label(1.0f);
    const engine::Text& half = label(0.5f);
    const engine::Image& image = CanvasImage(root, {20.0f, -30.0f, 0.0f}, {20.0f, 10.0f}, Color::green());
    renderer.Draw();
    std::map<const engine::Component*, SDL_FRect> drawn;
    for (const SceneRenderer::DrawnElement& element : renderer.scene().DrawnInterface())
        drawn[element.component] = element.rect;
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_NEAR(drawn[&half].h, drawn[&whole].h / 2.0f, 2.0f);
    EXPECT_FLOAT_EQ(drawn[&image].x, 60.0f);
    EXPECT_FLOAT_EQ(drawn[&image].y, 75.0f);
    EXPECT_FLOAT_EQ(drawn[&image].w, 20.0f);
}

// Pieces that meet exactly, upright or turned a quarter, meet on the screen too, wherever the
// pixel grid cuts them: a line of four short bars shows no gap along its length.
TEST_F(SceneRendererTest, PiecesThatMeetExactlyShowNoGapUprightOrTurned) {
    constexpr float Length = 0.37f;
    for (const float angle : {0.0f, 90.0f, 270.0f}) {
        SCOPED_TRACE(angle);
        const bool upright = angle == 0.0f;
        GameObject& line = GameObject::Create("Line");
        const float start = -0.713f;
        for (int piece = 0; piece < 4; ++piece) {
            auto& sprite = Sprite("Red", {}, "Front", 0);
            sprite.transform().SetParent(&line.transform());
            const float along = start + Length * static_cast<float>(piece);
            // The art is 1 x 1: the bar is Length long along its own x, 0.2 across.
            sprite.transform().SetLocalScale(Vector3(Length, 0.2f, 1.0f));
            sprite.transform().SetLocalEulerAngles(Vector3(0.0f, 0.0f, angle));
            sprite.transform().SetPosition(upright ? Vector3(along, 0.0f, 0.0f) : Vector3(0.0f, along, 0.0f));
        }
        const Screenshot picture = renderer.Capture();
        for (float t = start - Length / 2.0f + 0.05f; t < start + 3.5f * Length - 0.05f; t += 0.01f) {
            const Color shown = upright ? At(picture, t, 0.0f) : At(picture, 0.0f, t);
            EXPECT_PRED2(Near, shown, Color::red()) << "at " << t;
        }
        engine::DestroyImmediate(line);
    }
}

}  // namespace
}  // namespace backends
