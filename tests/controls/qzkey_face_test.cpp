#include "controls/qzkey.h"
#include "controls/qzkeygeometry.h"
#include "tests/controls/onscreen.h"

#include <QTest>
#include <gtest/gtest.h>

// The drawn face of a lit button as it reaches the screen. The suite runs once
// at pixel ratio 1 and once under QT_SCALE_FACTOR=2: the face is drawn at the
// screen's resolution, with its geometry in logical pixels.
namespace {

qreal runRatio() { return qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble(); }

constexpr std::uint32_t kCaptionColour = 0x0000FF;

bool near(QRgb px, std::uint32_t colour, int tolerance = 8)
{
    return std::abs(qRed(px) - int(colour >> 16 & 0xFF)) <= tolerance
           && std::abs(qGreen(px) - int(colour >> 8 & 0xFF)) <= tolerance
           && std::abs(qBlue(px) - int(colour & 0xFF)) <= tolerance;
}

// A button placed as the keypad's display is (103 x 28, text size 16),
// shown, with a blue caption on a white face.
struct ShownKey {
    explicit ShownKey(const QString& caption)
    {
        key.applyPlacedDesign();
        key.resize(103, 28);
        key.open();
        key.offcolor = 0xFFFFFF;
        key.TextOffColor = kCaptionColour;
        key.caption = caption;
        key.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&key));
    }
    qzkey key;
};

}  // namespace

TEST(QzkeyFace, theCaptionStandsOnItsBaselineAndIsDrawnAtTheScreensResolution)
{
    ShownKey s(QStringLiteral("HEH"));  // flat feet, no descenders
    const QImage face = onScreen(s.key);
    const qreal r = runRatio();
    ASSERT_EQ(s.key.devicePixelRatioF(), r);
    ASSERT_EQ(face.size(), QSize(103, 28) * r);

    int lowest = -1;
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x)
            if (near(face.pixel(x, y), kCaptionColour, 64))
                lowest = y;
    // int(14 + 8) - 3: the lowest ink is the pixel row above the baseline.
    const int baseline = qzkeygeometry::captionBaseline(28, 16, s.key.deltay);
    ASSERT_EQ(baseline, 19);
    EXPECT_EQ(lowest, int(baseline * r) - 1);

    // At a ratio above 1 the strokes have edges finer than a logical pixel:
    // some r x r block of the caption is not one colour.
    if (r > 1) {
        const int step = int(r);
        bool finer = false;
        for (int y = 0; y + step <= face.height() && !finer; y += step)
            for (int x = 0; x + step <= face.width() && !finer; x += step) {
                const QRgb first = face.pixel(x, y);
                if (!near(first, kCaptionColour, 128))
                    continue;
                for (int dy = 0; dy < step; ++dy)
                    for (int dx = 0; dx < step; ++dx)
                        finer = finer || face.pixel(x + dx, y + dy) != first;
            }
        EXPECT_TRUE(finer) << "the caption is a scaled-up picture";
    }
}

TEST(QzkeyFace, theCursorBlockFillsItsCellFromTheTopToTheFacesBottomEdge)
{
    ShownKey s{QString()};
    s.key.highlight = true;
    const qreal r = runRatio();
    struct Row { int kursor, left; };
    for (const Row& row : {Row{3, 31}, Row{9, 81}}) {
        SCOPED_TRACE(row.kursor);
        s.key.setkursor(row.kursor);
        const QImage face = onScreen(s.key);
        ASSERT_EQ(face.size(), QSize(103, 28) * r);
        const auto at = [&](int x, int y) { return face.pixel(QPoint(x, y) * r); };
        // Cell width 9; the block is H - 1 = 27 high, rounded at its corners,
        // under the frame along the face's top and bottom edges (rows 0, 26).
        for (int y = 3; y <= 23; ++y)
            for (int x = row.left; x < row.left + 9; ++x)
                ASSERT_TRUE(near(at(x, y), 0x80FF80, 0)) << x << "," << y;
        for (int y = 1; y <= 25; ++y)
            ASSERT_TRUE(near(at(row.left + 4, y), 0x80FF80, 0)) << y;
        for (int y : {3, 14, 25}) {
            EXPECT_TRUE(near(at(row.left - 1, y), 0xFFFFFF, 0)) << y;
            EXPECT_TRUE(near(at(row.left + 9, y), 0xFFFFFF, 0)) << y;
        }
        EXPECT_TRUE(near(at(row.left + 4, 26), 0x000000, 0));   // the frame
        EXPECT_FALSE(near(at(row.left + 4, 27), 0x80FF80, 0));  // below the face
    }
}
