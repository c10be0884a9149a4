/*
 * Checks the blend on a 2 x 2 picture with a black left and a white right column, so the red value
 * read is the share of the right column.
 */
#include "platform/presentation/Texture2D.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace engine {
namespace {

TEST(Texture2DTest, BilinearSamplingBlendsPixelCentresAndHoldsTheEdges) {
    const Texture2D texture(2, 2, {Color::black(), Color::white(), Color::black(), Color::white()});
    EXPECT_FLOAT_EQ(texture.GetPixelBilinear(0.5f, 0.5f).r, 0.5f);
    EXPECT_FLOAT_EQ(texture.GetPixelBilinear(0.25f, 0.5f).r, 0.0f) << "on the left pixels' centre";
    EXPECT_FLOAT_EQ(texture.GetPixelBilinear(-3.0f, 0.5f).r, 0.0f) << "the edge is held";
    // 0.625 * 2 - 0.5 = 0.75, three quarters of the way between the centres.
    EXPECT_FLOAT_EQ(texture.GetPixelBilinear(0.625f, 0.5f).r, 0.75f);
    EXPECT_THROW(Texture2D(2, 2, {Color::black()}), std::invalid_argument);
}

}  // namespace
}  // namespace engine
