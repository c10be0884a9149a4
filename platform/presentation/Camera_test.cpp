/*
 * Checks the camera's point conversions against positions worked out by hand, and its settings and
 * main-camera choice by changing one thing at a time. Conversions are tested in both directions,
 * with a moved camera and with a turned one. The main-camera test is a single sequence in which
 * each check depends on the cameras made and switched before it.
 */
#include "platform/presentation/Camera.h"

#include <gtest/gtest.h>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace engine {
namespace {

// Compares with a tolerance because rotation and scaling round, and prints the whole vector when
// one component is off.
void ExpectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << actual;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << actual;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << actual;
}

class CameraTest : public ::testing::Test {
protected:
    Camera& MakeCamera(const char* name, bool main = true) {
        GameObject& object = GameObject::Create(name);
        if (main)
            object.SetTag(std::string(Camera::MainCameraTag));
        return object.AddComponent<Camera>();
    }

    Engine engine;
};

TEST_F(CameraTest, ScreenAndWorldPointsMapBothWays) {
    Camera& camera = MakeCamera("Level Camera");
    camera.SetPixelSize(1000, 2000);
    // Size 10 makes the view 20 high, and the aspect of 0.5 makes it 10 wide.
    camera.SetOrthographicSize(10.0f);
    camera.transform().SetPosition({4.0f, 6.0f, -10.0f});

    // The centre of the screen is where the camera looks; the top-right corner
    // is half the view's width and height away.
    ExpectNear(camera.ScreenToWorldPoint({500.0f, 1000.0f, 10.0f}), {4.0f, 6.0f, 0.0f});
    // Half the view added to the camera's position gives 4 + 5 = 9 and 6 + 10 = 16; a distance of
    // 10 from z -10 gives 0.
    ExpectNear(camera.ScreenToWorldPoint({1000.0f, 2000.0f, 10.0f}), {9.0f, 16.0f, 0.0f});
    ExpectNear(camera.ScreenToWorldPoint({0.0f, 0.0f, 0.0f}), {-1.0f, -4.0f, -10.0f});

    // The points include one outside the view and one at another depth, since conversion does not
    // clip.
    const Vector3 worldPoints[] = {{0.0f, 0.0f, 0.0f}, {-3.5f, 12.25f, 0.0f}, {8.0f, -1.0f, 5.0f}};
    for (const Vector3& world : worldPoints)
        ExpectNear(camera.ScreenToWorldPoint(camera.WorldToScreenPoint(world)), world);
    ExpectNear(camera.WorldToScreenPoint({9.0f, 16.0f, 0.0f}), {1000.0f, 2000.0f, 10.0f});
}

TEST_F(CameraTest, RotatedCameraTurnsTheView) {
    Camera& camera = MakeCamera("Tilted");
    camera.SetPixelSize(100, 100);
    camera.SetOrthographicSize(1.0f);
    // The view is 2 by 2, so the middle of the right edge is local (1, 0), which a quarter turn
    // about z moves to (0, 1).
    camera.transform().SetRotation(Quaternion::Euler(0.0f, 0.0f, 90.0f));
    // The screen's right now points along the world's up.
    ExpectNear(camera.ScreenToWorldPoint({100.0f, 50.0f, 0.0f}), {0.0f, 1.0f, 0.0f});
    ExpectNear(camera.WorldToScreenPoint({0.0f, 1.0f, 0.0f}), {100.0f, 50.0f, 0.0f});
}

TEST_F(CameraTest, AspectFollowsThePixelSizeUnlessFixed) {
    Camera& camera = MakeCamera("Camera");
    camera.SetPixelSize(900, 1800);
    EXPECT_FLOAT_EQ(camera.aspect(), 0.5f);
    camera.SetAspect(0.75f);
    // A square view would give an aspect of 1, so 0.75 shows that the fixed value wins until it is
    // reset.
    camera.SetPixelSize(1000, 1000);
    EXPECT_FLOAT_EQ(camera.aspect(), 0.75f);
    EXPECT_FLOAT_EQ(camera.viewSize().x, camera.orthographicSize() * 2.0f * 0.75f);
    camera.ResetAspect();
    EXPECT_FLOAT_EQ(camera.aspect(), 1.0f);
}

TEST_F(CameraTest, RefusesSizesThatWouldBreakTheMapping) {
    Camera& camera = MakeCamera("Camera");
    LogCapture log;
    camera.SetOrthographicSize(0.0f);
    camera.SetOrthographicSize(NAN);
    camera.SetAspect(-1.0f);
    camera.SetPixelSize(0, -5);
    // Three warnings for four calls: the pixel size is raised to 1 silently, while the other
    // values are refused and the old ones stay.
    EXPECT_EQ(log.Count(LogType::Warning), 3u);
    EXPECT_EQ(camera.orthographicSize(), 5.0f);
    EXPECT_EQ(camera.pixelWidth(), 1);
    EXPECT_EQ(camera.pixelHeight(), 1);
}

TEST_F(CameraTest, MainIsTheEarliestEnabledTaggedCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    MakeCamera("Untagged", false);
    EXPECT_EQ(Camera::main(), nullptr);

    Camera& first = MakeCamera("First");
    Camera& second = MakeCamera("Second");
    EXPECT_EQ(Camera::main(), &first);

    // Disabling takes the first camera off the list, and enabling appends it again behind the
    // second.
    first.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &second);
    first.SetEnabled(true);  // enabled again: now after the second
    EXPECT_EQ(Camera::main(), &second);

    second.SetTargetDisplay(1);
    EXPECT_EQ(Camera::main(), &first) << "the second shows on another display";
    second.SetTargetDisplay(0);
    second.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), &first);
    // With the first destroyed, the second inactive and the remaining one untagged, no camera
    // qualifies.
    DestroyImmediate(first.gameObject());
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace engine
