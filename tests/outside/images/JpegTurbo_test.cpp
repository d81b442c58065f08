/*
 * Checks the libjpeg-turbo helpers: which reduced decoder size is chosen for a wanted size, how a
 * JPEG is recognised, and that damaged input gives an error text rather than a header or rotated
 * bytes.
 */
#include "outside/images/JpegTurbo.h"

#include <gtest/gtest.h>

namespace {

struct ScaleCase {
    QSize full;
    QSize atLeast;
    QSize expected;
};

class ScaledSizeAtLeast : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaledSizeAtLeast, PicksTheSmallestDecoderScaleCoveringTheWantedSize)
{
    const ScaleCase& c = GetParam();
    EXPECT_EQ(jpegturbo::scaledSizeAtLeast(c.full, c.atLeast), c.expected);
}

// Some worked cases: for 201 x 150, the 1/8 width of 200 is one short, so 1/4 is taken. For 2500 x
// 3500 at 1/8, 312.5 x 437.5 rounds up to 313 x 438, which covers 143 x 200.
INSTANTIATE_TEST_SUITE_P(Cases, ScaledSizeAtLeast,
                         ::testing::Values(ScaleCase{{1600, 1200}, {200, 150}, {200, 150}}, // exactly 1/8
                                           ScaleCase{{1600, 1200}, {201, 150}, {400, 300}}, // just above 1/8: 1/4
                                           ScaleCase{{1600, 1200}, {450, 100}, {600, 450}}, // width decides: 3/8
                                           ScaleCase{
                                               {2500, 3500}, {143, 200}, {313, 438}}, // rounded up, like the decoder
                                           ScaleCase{{1600, 1200}, {1599, 1199}, {1600, 1200}},
                                           ScaleCase{{100, 80}, {400, 400}, {100, 80}})); // never decoded larger

TEST(JpegTurbo, RecognisesJpegByItsStartMarkerOnly)
{
    EXPECT_TRUE(jpegturbo::looksLikeJpeg(QByteArray("\xFF\xD8\xFF\xE0") + " rest"));
    EXPECT_FALSE(jpegturbo::looksLikeJpeg(QByteArray("\x89PNG\r\n")));
    EXPECT_FALSE(jpegturbo::looksLikeJpeg(QByteArray()));
}

TEST(JpegTurbo, GarbageAfterTheStartMarkerGivesAReasonNotAHeader)
{
    const QByteArray garbage = QByteArray("\xFF\xD8") + " not a jpeg at all";
    QString error;
    // Both calls must fill the error text when they fail, so it is cleared in between to show that
    // the second call wrote its own.
    EXPECT_FALSE(jpegturbo::readHeader(garbage, &error).has_value());
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_TRUE(jpegturbo::rotate(garbage, jpegturbo::Turn::Left, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
