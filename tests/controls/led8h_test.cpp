/*
 * Checks a strip of eight lamps that shows one byte, from its layout arithmetic to the values it
 * emits. Most tests click a lamp or call display(), then compare the stored byte, the hex title,
 * the painted lamps and the recorded action signals, which have to agree. Lamp 0 stands leftmost
 * and carries bit 0, so a picture string reads from the lowest bit up.
 */
#include "controls/led8h.h"
#include "controls/led8hlayout.h"
#include "controls/qzkey.h"

#include <QGroupBox>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A strip as the main window places it: 191 wide, opened, shown.
struct Strip {
    Strip()
    {
        strip.setGeometry(3, 440, 191, 46);
        strip.open();
        strip.setcaption(QStringLiteral("GPIO Output"));
        strip.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&strip));
    }
    void click(int lamp)
    {
        QTest::mouseClick(strip.bit[static_cast<std::size_t>(lamp)], Qt::LeftButton, {},
                          QPoint(10, 10));
    }
    std::vector<int> actions() const
    {
        std::vector<int> out;
        for (const QList<QVariant>& args : spy)
            out.push_back(args[0].toInt());
        return out;
    }
    // The lamps' lit states as the user sees them, read from the strip's
    // picture at each lamp's centre: "1" for the lit green, "0" for grey.
    std::string shownLamps()
    {
        const QImage img = strip.grab().toImage();
        std::string out;
        for (qzkey* lamp : strip.bit) {
            // Row 3 is near the lamp's top edge, clear of the caption digit drawn further down.
            const QPoint c = lamp->mapTo(&strip, QPoint(lamp->width() / 2, 3));
            const std::uint32_t px = img.pixel(c) & 0xFFFFFFu;
            // Any other colour gives "?", so a wrongly painted lamp fails the comparison instead
            // of passing as dark.
            out += px == 0x80FF80u ? '1' : px == 0xD0D0D0u ? '0' : '?';
        }
        return out;
    }
    led8h strip;
    // Declared after strip, so it is connected before the constructor body runs and also records
    // the action that setcaption() raises there. Tests that compare actions clear it first.
    QSignalSpy spy{&strip, &led8h::action};
};

}  // namespace

TEST(Led8hLayout, LampsFillTheWidthBetweenTheMarginsAndTheStripShrinksToFit)
{
    struct Row { int width, lamp, stripWidth, stripHeight; };
    // The lamp size is (width - 27) / 8, never below 0; the strip then becomes 8 * lamp + 23 wide
    // and lamp + 27 high. For 195 that gives 21, 191 and 48. Feeding 191 back in gives 20.5, which
    // must round up to 21, or opening a strip at its own width would shrink it.
    const Row rows[] = {
        {195, 21, 191, 48},
        {191, 21, 191, 48},  // 20.5 rounds to nearest
        {284, 32, 279, 59},  // the design width: 32.125
        {35, 1, 31, 28},
        {27, 0, 23, 27},
        {10, 0, 23, 27},     // narrower than the margins: no negative lamps
        {-100, 0, 23, 27},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.width);
        const led8hlayout l = led8hlayout::forWidth(r.width);
        EXPECT_EQ(l.lamp, r.lamp);
        EXPECT_EQ(l.width, r.stripWidth);
        EXPECT_EQ(l.height, r.stripHeight);
        EXPECT_EQ(l.top, 22);
    }
    const led8hlayout l = led8hlayout::forWidth(195);
    // Each lamp is 21 wide with a gap of 2, so lamp i starts at 5 + 23 * i.
    EXPECT_EQ(l.left, (std::array<std::int32_t, 8>{5, 28, 51, 74, 97, 120, 143, 166}));
}

TEST(Led8h, OpenLaysTheLampsOutForTheStripWidthAndCaptionsThemZeroToSeven)
{
    led8h strip;
    EXPECT_EQ(strip.gb->title(), QStringLiteral("Untitled"));
    EXPECT_EQ(strip.bit[4]->caption, QStringLiteral("Caption"));
    strip.resize(195, 46);
    strip.open();
    EXPECT_EQ(strip.size(), QSize(191, 48));
    EXPECT_EQ(strip.gb->geometry(), QRect(0, 0, 191, 48));
    const int left[8] = {5, 28, 51, 74, 97, 120, 143, 166};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        qzkey* lamp = strip.bit[static_cast<std::size_t>(i)];
        EXPECT_EQ(lamp->geometry(), QRect(left[i], 22, 21, 21));
        EXPECT_EQ(lamp->caption, QString::number(i));
        EXPECT_EQ(lamp->litcolor, 0x80FF80u);
    }

    // The lamps keep the text size of their design height: the layout does
    // not take it from the new one.
    led8h wide;
    wide.open();  // design width 284: lamps of 32
    EXPECT_EQ(wide.bit[0]->size(), QSize(32, 32));
    // A text size taken from the height of 32 would be 18; 12 is the one that belongs to a height
    // of 21.
    for (const qzkey* lamp : wide.bit)
        EXPECT_EQ(lamp->textsize, 12);
}

TEST(Led8h, ClickingALampTogglesItsBitAndRaisesTheNewByte)
{
    Strip s;
    s.spy.clear();
    s.click(2);
    EXPECT_EQ(s.strip.gb->title(), QStringLiteral("GPIO Output = $4"));
    EXPECT_EQ(s.strip.databyte, 4);
    EXPECT_EQ(s.shownLamps(), "00100000");
    // Bit 7 joins bit 2, $80 + $4 = $84. Clicking each lamp again removes its own bit alone,
    // leaving $80 and then $0.
    s.click(7);
    EXPECT_EQ(s.strip.gb->title(), QStringLiteral("GPIO Output = $84"));
    s.click(2);
    s.click(7);
    EXPECT_EQ(s.strip.gb->title(), QStringLiteral("GPIO Output = $0"));
    EXPECT_EQ(s.actions(), (std::vector<int>{4, 0x84, 0x80, 0}));
    EXPECT_EQ(s.shownLamps(), "00000000");
}

TEST(Led8h, AClickReadsTheByteBackFromAllLampsNotFromTheStoredByte)
{
    Strip s;
    // Lighting lamp 3 this way leaves databyte at 0, so the 8 in 0x09 = 8 + 1 can come only from
    // reading the lamps.
    s.strip.bit[3]->lit = true;  // written directly by an owner
    s.spy.clear();
    s.click(0);
    EXPECT_EQ(s.actions(), (std::vector<int>{0x09}));
}

TEST(Led8h, AStripThatIgnoresClicksChangesAndRaisesNothingButStillDisplays)
{
    Strip s;
    s.strip.mousenab = false;
    s.spy.clear();
    s.click(1);
    EXPECT_TRUE(s.actions().empty());
    EXPECT_EQ(s.shownLamps(), "00000000");
    EXPECT_EQ(s.strip.gb->title(), QStringLiteral("GPIO Output = $0"));
    s.strip.display(0x02);
    EXPECT_EQ(s.shownLamps(), "01000000");
}

TEST(Led8h, DisplayLightsTheBitsTitlesInHexWithoutLeadingZerosAndAlwaysRaises)
{
    Strip s;
    s.spy.clear();
    s.strip.display(0xA5);
    EXPECT_EQ(s.shownLamps(), "10100101");
    EXPECT_EQ(s.strip.gb->title(), QStringLiteral("GPIO Output = $A5"));
    // 0xA5 has the same bit pattern from either end; 0x0F is the value that proves the low bits
    // are on the left.
    s.strip.display(0x0F);
    EXPECT_EQ(s.shownLamps(), "11110000");
    EXPECT_EQ(s.strip.gb->title(), QStringLiteral("GPIO Output = $F"));
    s.strip.display(0x0F);
    EXPECT_EQ(s.actions(), (std::vector<int>{0xA5, 0x0F, 0x0F}));
    EXPECT_EQ(s.strip.databyte, 0x0F);
}

TEST(Led8h, SetcaptionTitlesTheStripAndResetsTheByteToZero)
{
    Strip s;
    s.strip.display(0x33);
    s.spy.clear();
    s.strip.setcaption(QStringLiteral("GPIO Input"));
    // The caption field keeps the " = $" ending, and the title is that text followed by the byte
    // in hex.
    EXPECT_EQ(s.strip.caption, QStringLiteral("GPIO Input = $"));
    EXPECT_EQ(s.strip.gb->title(), QStringLiteral("GPIO Input = $0"));
    EXPECT_EQ(s.strip.databyte, 0);
    EXPECT_EQ(s.shownLamps(), "00000000");
    EXPECT_EQ(s.actions(), (std::vector<int>{0}));
}

TEST(Led8h, TestoutWalksOneBitThroughTheByteWithADarkStepBetween)
{
    led8h strip;
    std::vector<std::pair<int, bool>> steps;
    for (int i = 0; i < 10; ++i) {
        const bool wrapped = strip.testout();
        steps.emplace_back(strip.databyte, wrapped);
    }
    // True comes with the step from 128 to 0, and the next call starts again at 1.
    const std::vector<std::pair<int, bool>> expected = {
        {1, false},  {2, false},  {4, false},   {8, false}, {16, false},
        {32, false}, {64, false}, {128, false}, {0, true},  {1, false}};
    EXPECT_EQ(steps, expected);

    // With several bits set the whole byte shifts left and bit 7 drops out: 0xC0 becomes 0x80 and
    // 0x81 becomes 0x02.
    for (auto [from, to] : {std::pair{0x05, 0x0A}, std::pair{0xC0, 0x80}, std::pair{0x81, 0x02}}) {
        strip.display(static_cast<std::uint8_t>(from));
        strip.testout();
        EXPECT_EQ(strip.databyte, to) << from;
    }
}
