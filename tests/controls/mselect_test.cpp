/*
 * Drives a selector through its combo Cb1 and checks what each change of row sends and raises. The
 * recorder keeps sent messages and action1 in one list, so a test can compare their order as well
 * as their content; take() hands over that list and empties it, which is why tests call it to drop
 * what their setup caused. Whether a change sends anything depends on the global flag
 * midisr::update, so tests set it before they change the row.
 */
#include "controls/mselect.h"

#include "link/midisr.h"
#include "tests/support/recordingviews.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

using Calls = std::vector<std::string>;

// A selector filled as the main window fills one, with what it sends and
// raises recorded in one sequence.
class MselectTest : public testing::Test {
protected:
    MselectTest()
    {
        // The midisr state is global: it is put back before the recorder is made, and again in the
        // destructor once the recorder is gone.
        midisr::reset();
        views = std::make_unique<RecordingViews>();
        sel.Cb1->addItems({"Internal", "LTC", "MTC", "Video"});
        sel.Type = 6;
        sel.offset = 10;
        QObject::connect(&sel, &mselect::action1, [this] { views->calls.push_back("action1"); });
        // Filling the combo is setup, so whatever it recorded is dropped and each test starts with
        // an empty list on row 0.
        views->take();
    }
    ~MselectTest() override
    {
        views.reset();
        midisr::reset();
    }

    std::unique_ptr<RecordingViews> views;
    mselect sel;
};

// The fourth byte is Type (6), the sixth is offset (10, so 0A) and the seventh is the row picked
// (2).
const std::string kWriteRow2 = "send F0 7E 7F 06 02 0A 02 00 F7 ";
const std::string kNotice = "send F0 7E 7F 07 00 F7 ";

}  // namespace

TEST_F(MselectTest, AUsersPickSendsTheWriteThenTheNoticeAndOnlyThenRaisesAction1)
{
    midisr::update = false;
    // Leaves row 0 and drops what that sent, so the list compared below holds the key press alone.
    sel.Cb1->setCurrentIndex(1);
    views->take();
    sel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sel));
    sel.Cb1->setFocus();
    QTest::keyClick(sel.Cb1, Qt::Key_Down);  // row 1 -> row 2, as a user steps the list
    ASSERT_EQ(sel.Cb1->currentIndex(), 2);
    EXPECT_EQ(views->take(), (Calls{kWriteRow2, kNotice, "action1"}));
}

TEST_F(MselectTest, AProgramMadeChangeTakesTheSamePathAsAUsersPick)
{
    midisr::update = false;
    sel.Cb1->setCurrentIndex(2);
    EXPECT_EQ(views->take(), (Calls{kWriteRow2, kNotice, "action1"}));
}

TEST_F(MselectTest, WithEchoSuppressionOnNothingIsSentButAction1IsStillRaised)
{
    midisr::update = true;
    sel.Cb1->setCurrentIndex(2);
    EXPECT_EQ(views->take(), (Calls{"action1"}));
}

TEST_F(MselectTest, TheWriteUsesTypeAndOffsetAsTheyAreAtTheMomentOfTheChange)
{
    midisr::update = false;
    sel.Type = 12;
    sel.offset = 3;
    sel.Cb1->setCurrentIndex(1);
    EXPECT_EQ(views->take(), (Calls{"send F0 7E 7F 0C 02 03 01 00 F7 ", kNotice, "action1"}));
}

TEST_F(MselectTest, ChangingToNoRowSelectedSendsNothingButRaisesAction1)
{
    midisr::update = false;
    sel.Cb1->setCurrentIndex(-1);
    EXPECT_EQ(views->take(), (Calls{"action1"}));
    // A row has to be selected again first: clear() on a combo already at -1 would change nothing.
    // The messages for row 0 are dropped.
    sel.Cb1->setCurrentIndex(0);
    views->take();
    sel.Cb1->clear();
    EXPECT_EQ(views->take(), (Calls{"action1"}));
}

TEST(Mselect, ASelectorWithNoAction1HandlerStillSendsItsWrite)
{
    midisr::reset();
    {
        // The inner block ends the recorder and the selector before midisr is reset, the same
        // order as in the fixture.
        RecordingViews views;
        midisr::update = false;
        mselect sel;
        sel.Cb1->addItems({"a", "b", "c"});
        sel.Cb1->setCurrentIndex(2);
        EXPECT_EQ(views.take(), (Calls{"send F0 7E 7F 05 02 00 02 00 F7 ", kNotice}));
    }
    midisr::reset();
}

// A plain QComboBox reports a move from -1 to 0 when its first item arrives; the selector must not
// pass that on as a pick.
TEST_F(MselectTest, FillingAnEmptyListSelectsRowZeroWithoutAChange)
{
    midisr::update = false;
    mselect fresh;
    QObject::connect(&fresh, &mselect::action1, [this] { views->calls.push_back("action1"); });
    fresh.Cb1->addItem("first");
    fresh.Cb1->addItems({"second", "third"});
    EXPECT_EQ(fresh.Cb1->currentIndex(), 0);
    EXPECT_TRUE(views->take().empty());
    // Once emptied, the next fill is again no change; picks after it are.
    fresh.Cb1->clear();
    views->take();
    fresh.Cb1->addItems({"a", "b"});
    EXPECT_TRUE(views->take().empty());
    fresh.Cb1->setCurrentIndex(1);
    EXPECT_EQ(views->take(), (Calls{"send F0 7E 7F 05 02 00 01 00 F7 ", kNotice, "action1"}));
}

TEST_F(MselectTest, AWheelStepOverTheClosedListChangesNothing)
{
    midisr::update = false;
    // Row 1 has neighbours on both sides, so a step in either direction would show.
    sel.Cb1->setCurrentIndex(1);
    sel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sel));
    views->take();
    const QPointF inside = QRectF(sel.Cb1->rect()).center();
    // One wheel notch is 120, so these are one notch down, one up and three down.
    for (int delta : {-120, 120, -360}) {
        SCOPED_TRACE(delta);
        QWheelEvent wheel(inside, sel.Cb1->mapToGlobal(inside), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(sel.Cb1, &wheel);
        EXPECT_EQ(sel.Cb1->currentIndex(), 1);
        EXPECT_TRUE(views->take().empty());
    }
}

TEST(Mselect, SetwidthLeavesItFortyHighWithTheComboEightNarrowerAtFourFifteen)
{
    // A margin of 4 on each side gives the combo w - 8: a width of 191 leaves it 183.
    for (int w : {100, 191, 60, 130}) {
        SCOPED_TRACE(w);
        mselect sel;
        sel.setwidth(w);
        EXPECT_EQ(sel.size(), QSize(w, 40));
        EXPECT_EQ(sel.GB1->geometry(), QRect(0, 0, w, 40));
        EXPECT_EQ(sel.Cb1->geometry(), QRect(4, 15, w - 8, 16));
        EXPECT_EQ(sel.GB1->font().pixelSize(), 12);
        EXPECT_EQ(sel.Cb1->font().pixelSize(), 12);
    }
}

TEST(Mselect, SetenabledGreysTheComboOnly)
{
    mselect sel;
    sel.GB1->setTitle(QStringLiteral("Reference"));
    sel.setenabled(false);
    EXPECT_FALSE(sel.Cb1->isEnabled());
    EXPECT_TRUE(sel.GB1->isEnabled());
    EXPECT_EQ(sel.GB1->title(), QStringLiteral("Reference"));
    sel.setenabled(true);
    EXPECT_TRUE(sel.Cb1->isEnabled());
}
