/*
 * Drives a real panel with mouse clicks and received messages and compares the bitmap reccmd, the
 * lit lamps and the flag newcmd. A click that arms or disarms changes bitmap and lamps together
 * and raises newcmd; building a command lowers it, and until then an incoming status is held off.
 * Some tests light a lamp directly, without its bit, to see whether a call refreshes the lamps
 * from the bitmap. Size, row switches and bank1 are set before Event_Open, and the lamps are read
 * after it.
 */
#include "controls/recpanel.h"

#include "controls/qzkey.h"

#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Clicks the middle of the button, so the press and release pass through Qt's event delivery
// instead of a direct call to the panel's handler.
void click(qzkey* k) { QTest::mouseClick(k, Qt::LeftButton, {}, QPoint(k->width() / 2, k->height() / 2)); }

// The panel as the track-arm window places it, shown on screen.
class Panel : public ::testing::Test {
protected:
    void SetUp() override
    {
        p.setGeometry(0, 0, 220, 116);
        p.Event_Open();
        p.show();
        // A fatal failure here makes gtest skip the test body, so no test clicks on a window that
        // never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    }

    // The captions of the lit track and special lamps, in panel order.
    std::string litLamps() const
    {
        std::string lit;
        for (qzkey* k : p.areck)
            if (k->lit)
                lit += k->caption.toStdString() + " ";
        for (qzkey* k : p.qzk)
            if (k->lit)
                lit += k->caption.toStdString() + " ";
        return lit;
    }

    recpanel p;
};

}  // namespace

TEST_F(Panel, aClickOnALampTogglesItsBitAndLightsItToMatch)
{
    // A special lamp's bit is its index, a track lamp's is 8 + index: track 9 has index 8, so bit
    // 16, byte 2 mask 0x01.
    struct Lamp { const char* name; bool special; int index; std::size_t byte; std::uint8_t mask; };
    const Lamp lamps[] = {
        {"1", false, 0, 1, 0x01}, {"8", false, 7, 1, 0x80}, {"9", false, 8, 2, 0x01},
        {"24", false, 23, 3, 0x80}, {"A1", true, 0, 0, 0x01}, {"A2", true, 1, 0, 0x02},
        {"V", true, 4, 0, 0x10}, {"A", true, 5, 0, 0x20},
    };
    for (const Lamp& l : lamps) {
        qzkey* k = l.special ? p.areck[l.index] : p.qzk[l.index];
        ASSERT_EQ(k->caption, l.name);
        // Lowered for each lamp, since the one before left it raised and that would hide a click
        // that fails to set it.
        p.newcmd = false;
        click(k);
        EXPECT_EQ(p.reccmd[l.byte], l.mask) << l.name;
        EXPECT_EQ(litLamps(), std::string(l.name) + " ") << l.name;
        EXPECT_TRUE(p.newcmd) << l.name;
        click(k);
        EXPECT_EQ(p.reccmd[l.byte], 0) << l.name;
        EXPECT_EQ(litLamps(), "") << l.name;
    }
    EXPECT_TRUE(p.tarmf);
}

TEST_F(Panel, aClickOnIChangesNeitherBitmapNorLampNorPendingState)
{
    click(p.areck[6]);
    EXPECT_EQ(p.reccmd, trackbitmap::Bitmap{});
    EXPECT_EQ(litLamps(), "");
    EXPECT_FALSE(p.newcmd);
    EXPECT_FALSE(p.tarmf);
}

TEST_F(Panel, armAllFillsTheNinePanelBytesAndLightsEveryLampThenClearsThem)
{
    // A marker in the one byte that Arm All has to leave as it is, both when filling and when
    // clearing.
    p.reccmd[9] = 0x55;
    click(p.ArmAll);
    EXPECT_TRUE(p.ArmAll->lit);
    EXPECT_EQ(p.reccmd, (trackbitmap::Bitmap{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x55}));
    EXPECT_EQ(litLamps(), "A1 A2 A3 A4 V A I 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 ");
    EXPECT_TRUE(p.newcmd);

    click(p.ArmAll);
    EXPECT_FALSE(p.ArmAll->lit);
    EXPECT_EQ(p.reccmd, (trackbitmap::Bitmap{0, 0, 0, 0, 0, 0, 0, 0, 0, 0x55}));
    EXPECT_EQ(litLamps(), "");
}

TEST_F(Panel, editOnAndEditOffLightOneAnotherOffAndOnlyEditOffMarksAChange)
{
    EXPECT_TRUE(p.Editoff->lit);
    EXPECT_FALSE(p.editon->lit);

    click(p.editon);
    EXPECT_TRUE(p.editon->lit);
    EXPECT_FALSE(p.Editoff->lit);
    EXPECT_TRUE(p.editonf);
    EXPECT_FALSE(p.newcmd);

    click(p.Editoff);
    EXPECT_TRUE(p.Editoff->lit);
    EXPECT_FALSE(p.editon->lit);
    EXPECT_TRUE(p.editofff);
    EXPECT_TRUE(p.newcmd);
    EXPECT_TRUE(p.editonf);  // never cleared
}

TEST_F(Panel, buildcmdSendsTheArmedTracksAndClearsThePendingChange)
{
    click(p.areck[4]);
    click(p.qzk[0]);
    click(p.qzk[23]);
    ASSERT_TRUE(p.newcmd);
    EXPECT_EQ(bytesOf(p.buildcmd()), (Bytes{0x44, 0x30, 0x10, 0x01, 0x00, 0x80, 0x05}));
    EXPECT_FALSE(p.newcmd);
    // Asks for four bytes from byte 1, so V, which lies in byte 0, is not in the reply.
    EXPECT_EQ(bytesOf(p.buildrectally(0x14)), (Bytes{0x74, 0x30, 0x01, 0x00, 0x80, 0x00}));
    EXPECT_EQ(bytesOf(p.buildrectally(0)), (Bytes{0x70, 0x30}));
}

TEST_F(Panel, parsereccmdLoadsTheBitmapAndLightsItsLampsButShortMessagesChangeNothing)
{
    const Bytes cmd{0x44, 0x30, 0x10, 0x01, 0x00, 0x80, 0x05};
    p.parsereccmd(cmd);
    EXPECT_EQ(p.reccmd, (trackbitmap::Bitmap{0x10, 0x01, 0x00, 0x80, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(litLamps(), "V 1 24 ");

    // A count with too few bytes behind it, and no bytes at all.
    p.parsereccmd(Bytes{0x4F, 0x30, 0xFF, 0xFF});
    p.parsereccmd(Bytes{});
    EXPECT_EQ(p.reccmd, (trackbitmap::Bitmap{0x10, 0x01, 0x00, 0x80, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(litLamps(), "V 1 24 ");

    // No data bytes: the lamps are refreshed from the bitmap all the same.
    p.qzk[5]->setlit(true);
    p.parsereccmd(Bytes{0x40, 0x30});
    EXPECT_EQ(litLamps(), "V 1 24 ");
}

TEST_F(Panel, parserectallyWaitsWhileALocalChangeIsPendingAndRefreshesOnlyOnAChange)
{
    const Bytes status{0x72, 0x30, 0x01, 0x02};  // A1, track 2
    // Raises newcmd, so the status that follows is dropped whole instead of undoing the click.
    click(p.qzk[0]);
    p.parserectally(status);
    EXPECT_EQ(p.reccmd[0], 0x00);
    EXPECT_EQ(p.reccmd[1], 0x01);
    EXPECT_EQ(litLamps(), "1 ");

    // Lowers newcmd; without this call the second status would be held off like the first.
    p.buildcmd();
    p.parserectally(status);
    EXPECT_EQ(p.reccmd[0], 0x01);
    EXPECT_EQ(p.reccmd[1], 0x02);
    EXPECT_EQ(litLamps(), "A1 2 ");

    // The same status again changes no byte, so the lamps are left alone.
    p.qzk[9]->setlit(true);
    p.parserectally(status);
    EXPECT_EQ(litLamps(), "A1 2 10 ");
    // Byte 0 goes from 0x01 to 0, and that change refreshes all lamps: A1 goes dark, and so does
    // lamp 10, which had no bit. Track 2 stays lit because byte 1 was not carried and keeps its
    // value.
    p.parserectally(Bytes{0x71, 0x30, 0x00});
    EXPECT_EQ(litLamps(), "2 ");
}

TEST_F(Panel, setreccmdCopiesAtMostNineBytesAndAlwaysRefreshesTheLamps)
{
    const Bytes twelve{0x01, 0x01, 0, 0, 0, 0, 0, 0, 0, 0x77, 0x77, 0x77};
    p.setreccmd(twelve, 12);
    EXPECT_EQ(p.reccmd, (trackbitmap::Bitmap{0x01, 0x01, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(litLamps(), "A1 1 ");

    p.qzk[3]->setlit(true);
    // Copies nothing, yet lamp 4, lit without a bit, goes dark.
    p.setreccmd(twelve, 0);
    EXPECT_EQ(litLamps(), "A1 1 ");
}

TEST_F(Panel, resizingLaysOutAgainClearsTheBitmapAndLeavesLitLampsLit)
{
    click(p.editon);
    click(p.ArmAll);
    // Columns become (300 - 28) / 8 = 34 wide, 38 apart with the gap. The new layout zeroes the
    // bitmap but leaves the lamps, so the two differ until the next refresh.
    p.setwidth(300);
    EXPECT_EQ(p.qzk[1]->geometry(), QRect(38, 48, 34, 20));
    EXPECT_EQ(p.ArmAll->geometry(), QRect(0, 0, 72, 20));
    EXPECT_EQ(p.reccmd, trackbitmap::Bitmap{});
    EXPECT_TRUE(p.Editoff->lit);
    EXPECT_TRUE(p.editon->lit);
    EXPECT_TRUE(p.ArmAll->lit);
    EXPECT_TRUE(p.qzk[23]->lit);

    p.setwh(220, 95);  // rows of 15: text size 8
    // Five rows in 95 pixels are (95 - 16) / 5 = 15 high and 19 apart, so the last track row
    // starts at 4 * 19 = 76.
    EXPECT_EQ(p.qzk[23]->geometry(), QRect(196, 76, 24, 15));
    EXPECT_EQ(p.qzk[23]->textsize, 8);
}

TEST_F(Panel, theMidiFormsCarryTheBitmapAndOnlyTheCommandClearsThePendingChange)
{
    click(p.areck[4]);
    const ByteBuffer tally = p.buildmiditally();
    EXPECT_TRUE(p.newcmd);
    EXPECT_EQ(tally.size(), 17u);
    EXPECT_EQ(tally.get(6), 0x01);  // V is r0 bit 0
    // midimb holds the MIDI message built last, whether tally or command.
    EXPECT_EQ(p.midimb, tally);

    const ByteBuffer cmd = p.buildmidicmd();
    EXPECT_FALSE(p.newcmd);
    EXPECT_EQ(cmd.size(), 19u);
    EXPECT_EQ(cmd.get(8), 0x01);
    EXPECT_EQ(cmd.get(18), 0xF7);
    EXPECT_EQ(p.midimb, cmd);
}

TEST(PanelRows, hiddenOptionalRowsAreNotShownAndTheTrackRowsMoveUp)
{
    struct Case { bool showarec, showonoff; int specialTop, firstTrackTop, h; };
    const Case cases[] = {
        {true, false, 0, 30, 26},
        {false, false, 0, 0, 36},
    };
    for (const Case& c : cases) {
        recpanel p;
        p.showarec = c.showarec;
        p.showonoff = c.showonoff;
        p.setGeometry(0, 0, 220, 116);
        p.Event_Open();
        p.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
        SCOPED_TRACE(testing::Message() << "arec " << c.showarec << " onoff " << c.showonoff);
        EXPECT_FALSE(p.ArmAll->isVisible() || p.Editoff->isVisible() || p.editon->isVisible());
        EXPECT_EQ(p.areck[0]->isVisible(), c.showarec);
        EXPECT_EQ(p.areck[0]->geometry(), QRect(0, c.specialTop, 24, c.h));
        EXPECT_EQ(p.qzk[0]->geometry(), QRect(0, c.firstTrackTop, 24, c.h));
        // QRect::bottom() is top + height - 1, hence the + 1. Three rows and two gaps end at the
        // panel's lower edge: 30 + 3 * 26 + 8 = 116.
        EXPECT_EQ(p.qzk[23]->geometry().bottom() + 1, c.firstTrackTop + 3 * c.h + 8);
    }
}

TEST(PanelBank, theTrackOffsetNumbersTheLampsAndTracksPastTheBitmapArmNothing)
{
    struct Case { std::int32_t bank1; int lamp; const char* caption; std::size_t byte; std::uint8_t mask; };
    // Lamp i stands for track bank1 + i + 1 at bit 8 + bank1 + i: 40 and 23 give track 64, bit 71,
    // byte 8 mask 0x80. In the last row the track number no longer fits a signed 32-bit integer,
    // and the caption must still show it as a positive number.
    const Case cases[] = {
        {40, 23, "64", 8, 0x80},  // the last track of the panel bytes
        {48, 23, "72", 9, 0x80},  // byte 9: held, though Arm All leaves it
        {60, 19, "80", 0, 0},     // bit 87, past the bitmap
        {INT32_MAX, 0, "2147483648", 0, 0},
    };
    for (const Case& c : cases) {
        recpanel p;
        p.bank1 = c.bank1;
        p.setGeometry(0, 0, 220, 116);
        p.Event_Open();
        SCOPED_TRACE(testing::Message() << "bank1 " << c.bank1);
        EXPECT_EQ(p.qzk[c.lamp]->caption, c.caption);
        p.qzk_MouseDown(c.lamp, 0, 0);
        trackbitmap::Bitmap expected{};
        expected[c.byte] = c.mask;
        EXPECT_EQ(p.reccmd, expected);
        EXPECT_EQ(p.qzk[c.lamp]->lit, c.mask != 0);
        // A refresh from the bitmap must agree with what the click showed; a lamp lit without a
        // bit would go dark here.
        p.updrectally();
        EXPECT_EQ(p.qzk[c.lamp]->lit, c.mask != 0);
    }
}
