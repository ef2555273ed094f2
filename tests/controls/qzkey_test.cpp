/*
 * Checks a drawn button: its geometry arithmetic, when it repaints, what its face looks like, and
 * what it reports for mouse and keys. The geometry tests call plain functions with worked numbers.
 * The painting tests either grab a picture, which forces a fresh paint, or show the button and
 * read the screen, which reveals whether a change was painted at all. Setters ask for a repaint
 * while direct writes to the properties do not, so tests that write properties directly rely on a
 * later grab or first show.
 */
#include "controls/qzkey.h"
#include "controls/qzkeygeometry.h"
#include "tests/controls/onscreen.h"
#include "tests/controls/qzkeytestpeer.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace {

std::uint32_t pixel(const QImage& img, int x, int y)
{
    return img.pixel(x, y) & 0xFFFFFFu;
}

// Pixels within a small distance of a colour: caption strokes are antialiased
// at their edges but solid inside.
int countNear(const QImage& img, std::uint32_t colour, int tolerance = 8)
{
    // fromRgb ignores the alpha bits, so a plain 0xRRGGBB value works here. The tolerance applies
    // to each channel separately.
    const QColor want = QColor::fromRgb(static_cast<QRgb>(colour));
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (std::abs(c.red() - want.red()) <= tolerance
                && std::abs(c.green() - want.green()) <= tolerance
                && std::abs(c.blue() - want.blue()) <= tolerance)
                ++n;
        }
    return n;
}

// A placed button as owners make one: design settings, size, open.
struct PlacedKey {
    // The resize has to come before open(), which takes the text size from the current height. The
    // caption is written directly, without a repaint, as nothing has been painted yet.
    explicit PlacedKey(int w, int h, const QString& caption = QStringLiteral("88"))
    {
        key.applyPlacedDesign();
        key.resize(w, h);
        key.open();
        key.caption = caption;
    }
    // Works on a button that was never shown, since grab() paints it on demand.
    QImage shown() { return key.grab().toImage(); }
    void showOnScreen()
    {
        key.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&key));
    }
    qzkey key;
};

}  // namespace

TEST(QzkeyGeometry, TextSizeIsFourSeventhsOfTheHeightAndDeltayMinusAnEighth)
{
    // Both results drop the fraction: for a height of 30, 30 * 4 / 7 = 17.1 gives 17 and 30 / 8 =
    // 3.75 gives a deltay of -3. Below a height of 8 deltay is therefore 0.
    struct Row { int height, textsize, deltay; };
    // The placed heights of the program, and 0.
    const Row rows[] = {{21, 12, -2}, {28, 16, -3}, {30, 17, -3}, {17, 9, -2}, {19, 10, -2},
                        {16, 9, -2},  {18, 10, -2}, {22, 12, -2}, {32, 18, -4}, {34, 19, -4},
                        {40, 22, -5}, {7, 4, 0},    {0, 0, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.height);
        EXPECT_EQ(qzkeygeometry::textSizeForHeight(r.height), r.textsize);
        EXPECT_EQ(qzkeygeometry::deltayForHeight(r.height), r.deltay);
    }
}

TEST(QzkeyGeometry, CursorCellStartsCentredClampsAtZeroAndStepsBackHalfACellAfterCellFive)
{
    struct Row { int width, textsize, kursor, left; };
    // With text size 16 a cell is 9 wide, and 10.5 cells take 94.5, so cell 0 starts at 51.5 -
    // 47.25 = 4.25, cut to 4. Cell 3 is at 4 + 3 * 9 = 31. From cell 6 on, half a cell (4, in
    // whole pixels) is taken off, so cell 9 is at 4 + 81 - 4 = 81.
    const Row rows[] = {
        {103, 16, 0, 4},   // int(51.5 - 47.25)
        {103, 16, 3, 31},  // the keypad display
        {103, 16, 5, 49},
        {103, 16, 6, 54},  // 4 + 54 - 4
        {103, 16, 9, 81},
        {40, 16, 0, 0},    // narrower than 10.5 cells: cell 0 clamped to 0
        {40, 16, 2, 18},
        {40, 16, 7, 59},   // clamp first, then the cell offset, then the half step
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.width << " " << r.textsize << " " << r.kursor);
        EXPECT_EQ(qzkeygeometry::cursorLeft(r.width, r.textsize, r.kursor), r.left);
    }
    EXPECT_EQ(qzkeygeometry::cellWidth(16), 9);
}

TEST(QzkeyGeometry, CaptionIsCentredAndItsBaselineSitsHalfATextSizeBelowTheMiddle)
{
    // Half the height plus half the text size, rounded, plus deltay: 14 + 8 - 3 = 19. The next
    // case fixes the rounding of halves, since rounding 16.5 to the even neighbour would give 14
    // in the end.
    EXPECT_EQ(qzkeygeometry::captionBaseline(28, 16, -3), 19);
    EXPECT_EQ(qzkeygeometry::captionBaseline(21, 12, -2), 15);  // int(16.5) rounds to 17
    EXPECT_EQ(qzkeygeometry::captionLeft(100, 30.0), 35);
    EXPECT_EQ(qzkeygeometry::captionLeft(101, 30.0), 36);  // 35.5 rounds up
}

TEST(QzkeyGeometry, ExtremePropertyValuesStayInRange)
{
    // Results beyond the 32-bit range stop at its limits instead of wrapping round to the other
    // sign.
    EXPECT_EQ(qzkeygeometry::cursorLeft(100, INT32_MAX, INT32_MAX), INT32_MAX);
    EXPECT_EQ(qzkeygeometry::cursorLeft(100, 16, INT32_MIN), INT32_MIN);
    EXPECT_EQ(qzkeygeometry::textSizeForHeight(INT32_MAX), 1227133512);  // no overflow in the product
    EXPECT_EQ(qzkeygeometry::captionBaseline(INT32_MAX, INT32_MAX, INT32_MAX), INT32_MAX);
}

TEST(Qzkey, SettersRepaintOnlyWhenTheValueChanges)
{
    struct Row { const char* what; std::function<void(qzkey&)> act; int paints; };
    // The "same" rows pass the values a fresh button already has. Tag 19 changes the caption and
    // the lit state together yet costs one paint, because Qt merges pending updates. An unknown
    // scheme name repaints even though it changes no colour.
    const Row rows[] = {
        {"same caption", [](qzkey& k) { k.setcaption(QStringLiteral("Caption")); }, 0},
        {"new caption", [](qzkey& k) { k.setcaption(QStringLiteral("Play")); }, 1},
        {"caption differing in case", [](qzkey& k) { k.setcaption(QStringLiteral("caption")); }, 1},
        {"lit unchanged", [](qzkey& k) { k.setlit(false); }, 0},
        {"lit changed", [](qzkey& k) { k.setlit(true); }, 1},
        {"same kursor", [](qzkey& k) { k.setkursor(0); }, 0},
        {"new kursor", [](qzkey& k) { k.setkursor(4); }, 1},
        {"same tag", [](qzkey& k) { k.settag(0); }, 0},
        {"new tag", [](qzkey& k) { k.settag(19); }, 1},
        {"known scheme", [](qzkey& k) { k.setcolor(QStringLiteral("lime")); }, 1},
        {"unknown scheme", [](qzkey& k) { k.setcolor(QStringLiteral("blue")); }, 1},
        {"a property written directly", [](qzkey& k) { k.lit = true; }, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        PlacedKey p(40, 20, QStringLiteral("Caption"));
        p.showOnScreen();
        PaintCounter paints(p.key);
        // Uses up the paints from showing the button, so that the next count belongs to the action
        // alone.
        paints.settle();
        r.act(p.key);
        EXPECT_EQ(paints.settle(), r.paints);
    }
}

TEST(Qzkey, AChangeIsComposedOnceWhenItIsPaintedAndChangesBeforeAPaintTogether)
{
    PlacedKey p(140, 34, QStringLiteral("00:00:00:00"));
    p.showOnScreen();
    PaintCounter paints(p.key);
    paints.settle();
    // Showing the button has already composed its face, so the counts below are relative to this
    // one.
    const int start = QzkeyTestPeer::compositions(p.key);

    p.key.setcaption(QStringLiteral("00:00:00:01"));
    EXPECT_EQ(QzkeyTestPeer::compositions(p.key), start);  // not before it is painted
    EXPECT_EQ(paints.settle(), 1);
    EXPECT_EQ(QzkeyTestPeer::compositions(p.key), start + 1);

    // Three changes without a return to the event loop: one paint and one composition cover them
    // all.
    p.key.setcaption(QStringLiteral("00:00:00:02"));
    p.key.setlit(true);
    p.key.setcaption(QStringLiteral("00:00:00:03"));
    EXPECT_EQ(paints.settle(), 1);
    EXPECT_EQ(QzkeyTestPeer::compositions(p.key), start + 2);

    // A hidden button composes nothing until it is shown.
    p.key.hide();
    p.key.setcaption(QStringLiteral("00:00:00:04"));
    paints.settle();
    EXPECT_EQ(QzkeyTestPeer::compositions(p.key), start + 2);
}

TEST(Qzkey, SetcaptionReplacesTheCaptionThatIsDrawn)
{
    PlacedKey a(80, 28, QStringLiteral("88"));
    a.showOnScreen();
    const QImage before = onScreen(a.key);
    a.key.setcaption(QStringLiteral("1"));
    EXPECT_EQ(a.key.caption, QStringLiteral("1"));
    const QImage after = onScreen(a.key);
    EXPECT_NE(after, before);

    // A new button that only ever had the caption "1" serves as the reference; a remnant of "88"
    // on the first one would make the pictures differ.
    PlacedKey b(80, 28, QStringLiteral("1"));
    b.showOnScreen();
    EXPECT_EQ(after, onScreen(b.key));
}

TEST(Qzkey, PlacedDesignAndOpenGiveLightGreenSystemFontAndTextSizeFromHeight)
{
    qzkey key;
    key.applyPlacedDesign(14);
    EXPECT_EQ(key.litcolor, 0x80FF80u);
    EXPECT_EQ(key.Textfont, QStringLiteral("System"));
    EXPECT_EQ(key.textsize, 14);
    EXPECT_TRUE(key.Bold);
    EXPECT_EQ(key.offcolor, 0xD0D0D0u);  // class default kept
    key.resize(80, 21);
    key.open();
    // open() replaces the 14 given above with 21 * 4 / 7 = 12.
    EXPECT_EQ(key.textsize, 12);
    key.resize(80, 40);  // a resize alone leaves the text size
    EXPECT_EQ(key.textsize, 12);
}

TEST(Qzkey, SetheightResizesAndTakesTextSizeFromTheNewHeight)
{
    qzkey key;
    key.resize(103, 20);
    key.setheight(28);
    EXPECT_EQ(key.height(), 28);
    EXPECT_EQ(key.width(), 103);
    EXPECT_EQ(key.textsize, 16);
    // No redraw: deltay is recomputed by the next one.
    key.deltay = 99;
    key.setheight(40);
    EXPECT_EQ(key.deltay, 99);
}

TEST(Qzkey, FaceAndCaptionShowTheLitOrUnlitColours)
{
    PlacedKey p(80, 28);
    p.key.TextLitcolor = 0x0000FF;
    p.key.TextOffColor = 0xFF00FF;
    p.key.setlit(true);
    QImage img = p.shown();
    // Row 2 lies inside the frame and above the caption, so this pixel shows the plain face
    // colour.
    EXPECT_EQ(pixel(img, 40, 2), 0x80FF80u);
    EXPECT_GT(countNear(img, 0x0000FF), 0);
    // The two caption colours differ from each other and from both faces, so a count above 0 can
    // only be caption strokes.
    EXPECT_EQ(countNear(img, 0xFF00FF), 0);

    p.key.setlit(false);
    img = p.shown();
    EXPECT_EQ(pixel(img, 40, 2), 0xD0D0D0u);
    EXPECT_GT(countNear(img, 0xFF00FF), 0);
    EXPECT_EQ(countNear(img, 0x0000FF), 0);
    EXPECT_EQ(pixel(img, 0, 14), 0x000000u);  // the frame
}

TEST(Qzkey, AnEmptyCaptionDrawsNoText)
{
    PlacedKey p(80, 28, QString());
    p.key.TextOffColor = 0xFF00FF;
    EXPECT_EQ(countNear(p.shown(), 0xFF00FF), 0);
}

TEST(Qzkey, RedSchemeShowsOnlyOnceLitAsRedFaceWithWhiteCaption)
{
    PlacedKey p(80, 28);
    p.key.setcolor(QStringLiteral("red"));
    QImage img = p.shown();
    // The scheme touches the lit colours alone, so the unlit button keeps its grey face and shows
    // no white text.
    EXPECT_EQ(pixel(img, 40, 2), 0xD0D0D0u);
    EXPECT_EQ(countNear(img, 0xFFFFFF), 0);

    p.key.setlit(true);
    img = p.shown();
    EXPECT_EQ(pixel(img, 40, 2), 0xFF0000u);
    EXPECT_GT(countNear(img, 0xFFFFFF), 0);
}

TEST(Qzkey, SchemeNamesSetLitColoursAndOtherNamesChangeNothing)
{
    struct Row { const char* name; std::uint32_t lit, text; };
    // The "blue" row expects the light green of the placed design and the marker 0x123456 set
    // below, which shows that neither colour was written.
    const Row rows[] = {{"red", 0xFF0000, 0xFFFFFF},
                        {"Red", 0xFF0000, 0xFFFFFF},  // tag 18 passes "Red"
                        {"lime", 0x00FF00, 0x000000},
                        {"blue", 0x80FF80, 0x123456}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PlacedKey p(80, 28);
        p.key.TextLitcolor = 0x123456;
        p.key.setcolor(QString::fromLatin1(r.name));
        EXPECT_EQ(p.key.litcolor, r.lit);
        EXPECT_EQ(p.key.TextLitcolor, r.text);
        EXPECT_EQ(p.key.offcolor, 0xD0D0D0u);
        EXPECT_EQ(p.key.TextOffColor, 0x000000u);
    }
}

TEST(Qzkey, EveryRedrawRecomputesDeltayFromTheHeight)
{
    for (auto [h, d] : {std::pair{40, -5}, std::pair{21, -2}}) {
        qzkey key;
        key.resize(60, h);
        // The marker 99 is set before each of the two ways to draw, a direct redraw() and a paint
        // event, so each has to replace it on its own.
        key.deltay = 99;
        key.redraw();
        EXPECT_EQ(key.deltay, d);
        key.deltay = 99;
        key.grab();  // a paint event
        EXPECT_EQ(key.deltay, d);
    }
}

TEST(Qzkey, CursorBlockIsDrawnInTheOtherFaceColourOverItsCell)
{
    // The caption is empty so that no strokes fall on the sampled pixels.
    PlacedKey p(103, 28, QString());  // the keypad display
    p.key.lit = true;
    p.key.highlight = true;
    p.key.setkursor(3);  // block 9 wide at left 31
    QImage img = p.shown();
    // The block covers columns 31 to 39: 35 is inside, while 29 and 41 lie just outside on either
    // side. The button is lit, so the block takes the unlit grey.
    EXPECT_EQ(pixel(img, 35, 2), 0xD0D0D0u);
    EXPECT_EQ(pixel(img, 29, 2), 0x80FF80u);
    EXPECT_EQ(pixel(img, 41, 2), 0x80FF80u);

    p.key.setkursor(9);  // at 81 after the half-cell step
    img = p.shown();
    EXPECT_EQ(pixel(img, 85, 2), 0xD0D0D0u);
    EXPECT_EQ(pixel(img, 35, 2), 0x80FF80u);

    p.key.setlit(false);
    // Unlit, the colours swap and the block in columns 81 to 89 turns light green.
    EXPECT_EQ(pixel(p.shown(), 85, 2), 0x80FF80u);
}

TEST(Qzkey, SettagShowsTheCommandCaptionAndSettagnumTheNumber)
{
    qzkey key;
    key.resize(40, 20);
    key.settag(19);
    EXPECT_EQ(key.caption, QStringLiteral("Off"));
    EXPECT_TRUE(key.lit);

    key.settag(18);
    EXPECT_EQ(key.caption, QStringLiteral("On"));
    EXPECT_EQ(key.litcolor, 0xFF0000u);

    // A tag without a caption of its own clears the text left by the previous tag.
    key.settag(7);  // no key caption
    EXPECT_EQ(key.caption, QString());

    // settagnum() stores the tag as settag() does but writes it as a decimal number, whether or
    // not the tag has a command caption.
    key.settagnum(3);
    EXPECT_EQ(key.Tag, 3);
    EXPECT_EQ(key.caption, QStringLiteral("3"));
}

TEST(Qzkey, MousePressReportsItsPositionToTheOwner)
{
    qzkey key;
    key.resize(40, 20);
    key.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&key));
    QSignalSpy spy(&key, &qzkey::mouseDown);
    QTest::mousePress(&key, Qt::LeftButton, {}, QPoint(7, 11));
    ASSERT_EQ(spy.count(), 1);
    // The position is relative to the button's own top left corner, x first and then y.
    EXPECT_EQ(spy[0][0].toInt(), 7);
    EXPECT_EQ(spy[0][1].toInt(), 11);
}

TEST(Qzkey, KeyPressReportsTheKeyAsFrameworkText)
{
    qzkey key;
    key.setFocusPolicy(Qt::StrongFocus);
    key.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&key));
    QSignalSpy spy(&key, &qzkey::keyDown);
    struct Row { Qt::Key key; QString text; };
    // The arrow keys arrive as the control characters 28 to 31, in the order left, right, up,
    // down; Return is 13 and Escape 27.
    const Row rows[] = {{Qt::Key_5, QStringLiteral("5")},
                        {Qt::Key_Return, QString(QChar(13))},
                        {Qt::Key_Escape, QString(QChar(27))},
                        {Qt::Key_Left, QString(QChar(28))},
                        {Qt::Key_Right, QString(QChar(29))},
                        {Qt::Key_Up, QString(QChar(30))},
                        {Qt::Key_Down, QString(QChar(31))}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        spy.clear();
        QTest::keyClick(&key, r.key);
        // keyClick sends a press and a release, so a count of 1 also shows that the release raises
        // no second keyDown.
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy[0][0].toString(), r.text);
        // The second argument is the Qt key code, passed on unchanged beside the text.
        EXPECT_EQ(spy[0][1].toInt(), int(r.key));
    }
}
