/*
 * Drives the track arming window through its widgets and compares captions, geometry, colours,
 * lamp states and the arming bitmap with literal values. The first two tests each build a window
 * of their own, while the last goes through instance(), which hands out one shared window until
 * closing deletes it. The expected lamps stand in one table, so a change to the panel's layout
 * needs a matching change there.
 */
#include "controls/trackarmf.h"

#include "controls/qzkey.h"
#include "controls/recpanel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

namespace {

// The lit colours and caption colours of a colour scheme.
struct Scheme {
    std::uint32_t lit, text;
    bool operator==(const Scheme&) const = default;
};
constexpr Scheme kRed{0xFF0000, 0xFFFFFF};
constexpr Scheme kPlaced{0x80FF80, 0x000000};

Scheme schemeOf(const qzkey& k) { return {k.litcolor, k.TextLitcolor}; }

}  // namespace

TEST(TrackArmWindow, theWindowHasCloseAndMinimiseBoxesAFixedSizeAndStartsHidden)
{
    trackarmf w;
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), "TrackArm Cmds");
    // No maximise box; Qt adds the system menu that goes with a close box.
    EXPECT_EQ(w.windowFlags(), Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                   | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(w.size(), QSize(228, 281));
    // Equal minimum and maximum sizes are what stop the user from resizing the window.
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_EQ(w.recpanel1->geometry(), QRect(4, 26, 220, 116));
}

TEST(TrackArmWindow, everyLampOfThePanelStandsInItsRowWithItsCaptionFontAndColourScheme)
{
    trackarmf w;
    w.show();
    // A child widget counts as visible only while its window is shown, so the isVisible() checks
    // on the lamps need this step first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const recpanel& p = *w.recpanel1;

    // Five rows of lamps 20 high, columns 28 apart (w = 24, h = 20).
    struct Row { const qzkey* lamp; QString caption; QRect geometry; Scheme scheme; };
    std::vector<Row> rows = {
        {p.ArmAll, "Arm All", {0, 0, 52, 20}, kRed},
        {p.Editoff, "Edit Off", {84, 0, 52, 20}, kPlaced},
        {p.editon, "Edit On", {168, 0, 52, 20}, kRed},
    };
    const char* const special[] = {"A1", "A2", "A3", "A4", "V", "A", "I"};
    for (int i = 0; i < 7; ++i)
        rows.push_back({p.areck[i], special[i], {28 * i, 24, 24, 20}, kRed});
    // Numbered lamps run eight to a row: i = 10 has the caption 11 and stands at x = 28 * 2 = 56,
    // y = 48 + 24 * 1 = 72.
    for (int i = 0; i < 24; ++i)
        rows.push_back({p.qzk[i], QString::number(i + 1), {28 * (i % 8), 48 + 24 * (i / 8), 24, 20}, kRed});

    for (const Row& r : rows) {
        SCOPED_TRACE(r.caption.toStdString());
        EXPECT_EQ(r.lamp->caption, r.caption);
        EXPECT_EQ(r.lamp->geometry(), r.geometry);
        EXPECT_TRUE(schemeOf(*r.lamp) == r.scheme);
        EXPECT_EQ(r.lamp->Textfont, "System");
        EXPECT_TRUE(r.lamp->Bold);
        EXPECT_EQ(r.lamp->textsize, 11);
        EXPECT_TRUE(r.lamp->isVisible());
        // Every lamp dark except Edit Off.
        EXPECT_EQ(r.lamp->lit, r.lamp == p.Editoff);
    }
    // The table has 3 + 7 + 24 = 34 rows, so an equal count shows that the panel holds no lamp the
    // table leaves out.
    EXPECT_EQ(p.findChildren<qzkey*>().size(), rows.size());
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
    // Index 2 is the third lamp, so its bit is 1 << 2 = 0x04.
    EXPECT_EQ(w.recpanel1->reccmd[1], 0x04);

    w.close();
    // Closing leaves the window to a deferred delete, which has to be delivered by hand because no
    // event loop runs here. The reference w must not be used after this line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(trackarmf::exists());
    trackarmf& fresh = trackarmf::instance();
    EXPECT_FALSE(fresh.isVisible());
    EXPECT_FALSE(fresh.recpanel1->qzk[2]->lit);
    EXPECT_EQ(fresh.recpanel1->reccmd, trackbitmap::Bitmap{});
    // This window is never closed, so the test has to delete it itself.
    delete &fresh;
}
