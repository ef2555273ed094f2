#include "controls/trackarmf.h"

#include "controls/qzkey.h"
#include "controls/recpanel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <gtest/gtest.h>

TEST(TrackArmWindow, theWindowIsMadeHiddenWithItsPanelPlacedAt4And26)
{
    trackarmf w;
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), "TrackArm Cmds");
    EXPECT_EQ(w.size(), QSize(228, 281));
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(w.recpanel1->geometry(), QRect(4, 26, 220, 116));
}

TEST(TrackArmWindow, theWindowsPanelLaysOutFiveRowsOfLampsTwentyHighWithTextSizeEleven)
{
    trackarmf w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const recpanel& p = *w.recpanel1;

    EXPECT_EQ(p.ArmAll->geometry(), QRect(0, 0, 52, 20));
    EXPECT_EQ(p.Editoff->geometry(), QRect(84, 0, 52, 20));
    EXPECT_EQ(p.editon->geometry(), QRect(168, 0, 52, 20));
    const char* const special[] = {"A1", "A2", "A3", "A4", "V", "A", "I"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(p.areck[i]->geometry(), QRect(28 * i, 24, 24, 20)) << special[i];
        EXPECT_EQ(p.areck[i]->caption, special[i]);
    }
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(p.qzk[i]->geometry(), QRect(28 * (i % 8), 48 + 24 * (i / 8), 24, 20)) << i;
        EXPECT_EQ(p.qzk[i]->caption, QString::number(i + 1));
        EXPECT_EQ(p.qzk[i]->litcolor, 0xFF0000u);
    }
    for (const qzkey* k : {p.ArmAll, p.Editoff, p.editon, p.areck[0], p.qzk[23]}) {
        EXPECT_EQ(k->textsize, 11) << k->caption.toStdString();
        EXPECT_TRUE(k->isVisible()) << k->caption.toStdString();
    }
    EXPECT_EQ(p.ArmAll->caption, "Arm All");
    EXPECT_EQ(p.Editoff->caption, "Edit Off");
    EXPECT_EQ(p.editon->caption, "Edit On");
    EXPECT_EQ(p.Editoff->litcolor, 0x80FF80u);
    EXPECT_EQ(p.editon->litcolor, 0xFF0000u);

    // Every lamp dark except Edit Off; nothing armed.
    EXPECT_TRUE(p.Editoff->lit);
    EXPECT_FALSE(p.editon->lit || p.ArmAll->lit);
    for (const qzkey* k : p.qzk)
        EXPECT_FALSE(k->lit);
    EXPECT_EQ(p.reccmd, trackbitmap::Bitmap{});
}

TEST(TrackArmWindow, aHiddenWindowKeepsItsArmingAndAClosedOneIsMadeAfresh)
{
    trackarmf& w = trackarmf::instance();
    EXPECT_EQ(&trackarmf::instance(), &w);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.recpanel1->qzk[2], Qt::LeftButton);
    w.hide();
    w.show();
    EXPECT_TRUE(w.recpanel1->qzk[2]->lit);
    EXPECT_EQ(w.recpanel1->reccmd[1], 0x04);

    w.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(trackarmf::exists());
    trackarmf& fresh = trackarmf::instance();
    EXPECT_FALSE(fresh.isVisible());
    EXPECT_FALSE(fresh.recpanel1->qzk[2]->lit);
    EXPECT_EQ(fresh.recpanel1->reccmd, trackbitmap::Bitmap{});
    delete &fresh;
}
