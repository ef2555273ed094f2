/*
 * Drives the timecode keypad through real key presses, mouse clicks and window activation, then
 * checks its text, cursor, result flag and stored position. Entry tests go through `runModal`,
 * which queues the test's steps, enters the blocking modal show and lets the steps run inside that
 * event loop until the keypad hides. Inside it, `type` sends keys to the focused widget, while
 * `shown` and `blockOn` read the caption and the painted cursor. The fixture gives each of its
 * tests a new keypad over an emptied settings store, because the keypad takes its position from
 * that shared store. The last tests cover the single shared instance and the modal show on plain
 * widgets.
 */
#include "controls/keybd.h"

#include "controls/qzkey.h"
#include "controls/qzkeygeometry.h"
#include "link/config.h"
#include "platform/menuhandlers.h"
#include "platform/modalshow.h"
#include "tests/controls/onscreen.h"
#include "tests/support/windowsystem.h"

#include <QApplication>
#include <QFocusFrame>
#include <QFontInfo>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Shows the keypad the way the main window does (modally) and runs `during`
// once it is active; the modal show must end by the keypad hiding itself.
// Gives whether the modal show returned.
bool runModal(keybd& k, const std::function<void()>& during)
{
    // Set only after the keypad became active and the steps were run, so a window that never
    // activates gives a false result instead of an untested pass.
    bool ran = false;
    // Queued before the modal show because that call blocks: the timer can fire only once the show
    // runs its event loop. With the keypad as context object, its destruction drops a pending
    // call.
    QTimer::singleShot(0, &k, [&] {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&k));
        during();
        ran = true;
    });
    // Guards the test run against a modal show that never ends.
    QTimer::singleShot(5000, &k, [&] {
        // An entry that ended in time has already hidden the keypad, and then this does nothing.
        // Otherwise hiding it is what lets the blocked modal show return, so the run fails rather
        // than hangs.
        if (k.isVisible()) {
            ADD_FAILURE() << "the keypad stayed up";
            k.hide();
        }
    });
    platform::showModal(k);
    return ran && !k.isVisible();
}

// Needs a widget with the keyboard focus, which `runModal` provides by waiting for activation
// first.
void type(const QList<Qt::Key>& keys)
{
    // The focus widget is looked up again for each key, so a key that moved the focus would send
    // the following ones elsewhere.
    for (Qt::Key key : keys)
        QTest::keyClick(QApplication::focusWidget(), key);
}

QString shown(const keybd& k) { return k.poz->caption; }

// Whether the display shows the cursor block over `cell`: on screen while the
// keypad is up, else as it would be painted now.
bool blockOn(keybd& k, int cell)
{
    // Samples one pixel in the middle of the cell's column, two pixels below the top edge, and
    // compares it exactly with the display's lit colour. The position is worked out in logical
    // pixels and multiplied by the device pixel ratio, since the image holds device pixels; at
    // ratio 2, logical (50, 2) is read at (100, 4).
    qzkey& d = *k.poz;
    const QImage face = d.isVisible() ? onScreen(d) : d.grab().toImage();
    const qreal ratio = face.devicePixelRatio();
    const int cw = qzkeygeometry::cellWidth(d.textsize);
    const int x = qzkeygeometry::cursorLeft(d.width(), d.textsize, cell) + cw / 2;
    return face.pixel(QPoint(x, 2) * ratio) == QColor(0x80, 0xFF, 0x80).rgb();
}

// A control's font as the design table names it: "system" for the platform's
// font (a lit button may take its condensed cut), "plain" or "bold", and the
// text size in pixels unless it is the default one.
std::string fontOf(const QWidget& control)
{
    const QFont system = QApplication::font();
    QString family, size;
    bool bold = false;
    // A `qzkey` keeps its font in its own fields, so those are read instead of the widget font.
    if (const auto* key = qobject_cast<const qzkey*>(&control)) {
        const bool systemFamily = key->Textfont == QLatin1String("System")
                                  || key->Textfont == QFontInfo(system).family() + QLatin1String(" Condensed");
        family = systemFamily ? QStringLiteral("system") : key->Textfont;
        bold = key->Bold;
        size = key->textsize > 0 ? QString::number(key->textsize) : QString();
    } else {
        const QFont f = control.font();
        // The comparison uses the default font for this kind of widget, which on some platforms
        // differs from the application's general font.
        const QFont own = QApplication::font(&control);
        family = f.family() == own.family() ? QStringLiteral("system") : f.family();
        bold = f.bold();
        // A Qt font sized in points reports a pixel size of -1. So a pixel size is given as a bare
        // number, the default point size as nothing, and another point size with "pt", which
        // cannot match a table entry by accident.
        size = f.pixelSize() > 0 ? QString::number(f.pixelSize())
               : f.pointSizeF() == own.pointSizeF() ? QString()
                                                     : QString::number(f.pointSizeF()) + QStringLiteral("pt");
    }
    QString out = family + (bold ? QStringLiteral(" bold") : QStringLiteral(" plain"));
    if (!size.isEmpty())
        out += QLatin1Char(' ') + size;
    return out.toStdString();
}

class KeypadWindow : public ::testing::Test {
protected:
    // The keypad reads its position from the store, so it is made once the
    // store is cleared of what earlier tests left there.
    void SetUp() override
    {
        // Must come before the keypad is made: a position left in the store would otherwise place
        // the new window.
        config::parray.fill(std::string());
        k = std::make_unique<keybd>();
    }
    std::unique_ptr<keybd> k;
};

}  // namespace

TEST_F(KeypadWindow, theWindowHasATitleBarOnlyAndAFixedSize)
{
    // The flags below are compared as a whole, so an additional button hint fails the test as much
    // as a missing one.
    EXPECT_EQ(k->windowTitle(), "Keyboard");
    // No close box, no minimise or maximise button.
    EXPECT_EQ(k->windowFlags(), Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    EXPECT_EQ(k->size(), QSize(182, 257));
    EXPECT_EQ(k->minimumSize(), k->maximumSize());
    EXPECT_EQ(k->findChild<QMenuBar*>(), nullptr);
}

TEST_F(KeypadWindow, everyControlStandsAtItsDesignPlaceWithItsFontAndOnlyTheDisplayTakesFocus)
{
    struct Row { std::string name; QWidget* control; QRect geometry; std::string font; };
    // Indexed by digit, not by place: 0 is in the bottom row at y 217, 1 to 3 at y 176, 4 to 6 at
    // y 134, and 7 to 9 at the top at y 92.
    const QPoint digitAt[10] = {{67, 217}, {10, 176}, {67, 176}, {125, 176}, {10, 134},
                                {68, 134}, {125, 134}, {10, 92},  {67, 92},  {125, 92}};
    std::vector<Row> rows = {
        {"poz", k->poz, {40, 10, 103, 28}, "system bold 16"},
        {"decpoz", k->decpoz, {10, 50, 35, 30}, "system bold 20"},
        {"BevelButton4", k->BevelButton4, {54, 50, 75, 30}, "system plain"},
        {"incpoz", k->incpoz, {138, 50, 35, 30}, "system bold 20"},
        {"BevelButton6", k->BevelButton6, {10, 10, 25, 28}, "system bold 20"},
        {"BevelButton7", k->BevelButton7, {148, 10, 25, 28}, "system bold 20"},
        {"kabort", k->kabort, {10, 217, 45, 30}, "system bold 12"},
        {"kok", k->kok, {125, 217, 45, 30}, "system bold 12"},
    };
    for (int i = 0; i < 10; ++i)
        rows.push_back({"numk " + std::to_string(i), k->numk[i], QRect(digitAt[i], QSize(45, 30)), "system plain"});

    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QRect g = r.control->geometry();
        EXPECT_EQ(g, r.geometry) << "at " << g.x() << "," << g.y() << " " << g.width() << "x" << g.height();
        EXPECT_EQ(fontOf(*r.control), r.font);
        // Because the buttons refuse focus, a mouse click on one leaves the keyboard with the
        // display. The tests that click and then type rely on this.
        EXPECT_EQ(r.control->focusPolicy(), r.control == k->poz ? Qt::StrongFocus : Qt::NoFocus);
    }
    // and no other control
    EXPECT_EQ(k->findChildren<QPushButton*>().size() + k->findChildren<qzkey*>().size(), rows.size());
}

TEST_F(KeypadWindow, aNewKeypadShowsZerosItsDigitCaptionsAndLitAbortAndOkKeys)
{
    // This is the state before any activation: the flag is true and the cursor on cell 0. The
    // first activation changes both.
    EXPECT_TRUE(k->kvalid);
    EXPECT_EQ(k->cursor, 0);
    EXPECT_EQ(shown(*k), "00:00:00:00");
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(k->numk[i]->text(), QString::number(i));
    EXPECT_TRUE(k->poz->highlight);
    EXPECT_FALSE(k->poz->lit);
    EXPECT_EQ(k->poz->offcolor, 0xFFFFFFu);
    // The same green that `blockOn` looks for; changing one requires changing the other.
    EXPECT_EQ(k->poz->litcolor, 0x80FF80u);
    EXPECT_EQ(k->kabort->caption, "Abort");
    EXPECT_TRUE(k->kabort->lit);
    EXPECT_EQ(k->kabort->litcolor, 0xFF0000u);
    EXPECT_EQ(k->kabort->TextLitcolor, 0xFFFFFFu);
    EXPECT_EQ(k->kok->caption, "OK");
    EXPECT_TRUE(k->kok->lit);
    EXPECT_EQ(k->kok->litcolor, 0x80FF80u);
    EXPECT_EQ(k->kok->TextLitcolor, 0x000000u);
}

TEST_F(KeypadWindow, theCursorBlockStandsBehindTheDigitOfItsCell)
{
    // Where a digit is drawn: the columns that change when only that cell's
    // digit changes.
    qzkey& d = *k->poz;
    // With the highlight off, the two pictures of a cell differ through the digit alone.
    d.highlight = false;
    const auto faceWith = [&](int cell, char digit) {
        QString text = QStringLiteral("00:00:00:00");
        text[cell] = QLatin1Char(digit);
        d.setcaption(text);
        return d.grab().toImage();
    };
    const int cw = qzkeygeometry::cellWidth(d.textsize);
    // Cells are character positions in "00:00:00:00"; 2, 5 and 8 are left out because they hold
    // the colons.
    for (int cell : {0, 1, 3, 4, 6, 7, 9, 10}) {
        const QImage eight = faceWith(cell, '8');
        const QImage one = faceWith(cell, '1');
        int first = -1, last = -1;
        for (int x = 0; x < eight.width(); ++x)
            for (int y = 0; y < eight.height(); ++y)
                if (eight.pixel(x, y) != one.pixel(x, y)) {
                    // Columns are visited from left to right, so the first difference fixes the
                    // left edge and the latest one becomes the right edge.
                    first = first < 0 ? x : first;
                    last = x;
                }
        // Still -1 if both digits painted the same, in which case there is no centre to check.
        ASSERT_GE(first, 0) << "cell " << cell;
        const int left = qzkeygeometry::cursorLeft(d.width(), d.textsize, cell);
        // The columns are device pixels and the cell edges logical ones. At ratio 2, columns 40 to
        // 46 give a centre of 43, which becomes 21.5.
        const double centre = (first + last) / 2.0 / eight.devicePixelRatio();
        EXPECT_GE(centre, left) << "cell " << cell;
        EXPECT_LT(centre, left + cw) << "cell " << cell;
    }
}

TEST_F(KeypadWindow, everyActivationPutsTheCursorOnCellThreeClearsKvalidAndFocusesTheDisplay)
{
    ASSERT_TRUE(runModal(*k, [&] {
        EXPECT_FALSE(k->kvalid);
        EXPECT_EQ(k->cursor, 3);
        EXPECT_EQ(k->poz->kursor, 3);
        EXPECT_TRUE(blockOn(*k, 3));
        EXPECT_EQ(QApplication::focusWidget(), k->poz);
        // Five steps from cell 3 pass 4, 6, 7 and 9 and end on 10; without skipping the colons
        // they would end on 8.
        type({Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right});
        EXPECT_EQ(k->poz->kursor, 10);
        type({Qt::Key_Return});
    }));
    EXPECT_TRUE(k->kvalid);

    // The second show starts with the cursor left on cell 10 and the flag true, so both must be
    // reset by this activation and not just by construction.
    ASSERT_TRUE(runModal(*k, [&] {
        EXPECT_FALSE(k->kvalid);
        EXPECT_EQ(k->poz->kursor, 3);
        EXPECT_TRUE(blockOn(*k, 3));
        type({Qt::Key_Return});
    }));

    // Activated again while shown, after another window was active.
    k->show();
    QWidget other;
    other.show();
    other.activateWindow();
    // The other window must really be active first, or activating the keypad would be no change
    // and would trigger nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // Moves all three values away from what an activation sets, so the checks below cannot pass on
    // leftovers.
    k->kvalid = true;
    k->poz->setkursor(10);
    k->cursor = 10;
    k->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(k.get()));
    EXPECT_FALSE(k->kvalid);
    EXPECT_EQ(k->cursor, 3);
    EXPECT_EQ(k->poz->kursor, 3);
    EXPECT_EQ(QApplication::focusWidget(), k->poz);
}

TEST_F(KeypadWindow, theDisplayShowsAFocusRingWhileItHoldsTheKeyboardFocus)
{
    auto* ring = k->findChild<QFocusFrame*>();
    ASSERT_NE(ring, nullptr);
    // The ring exists from construction but is attached to the display only while that has the
    // focus, and is detached again once the keypad hides.
    EXPECT_EQ(ring->widget(), nullptr);
    ASSERT_TRUE(runModal(*k, [&] {
        EXPECT_TRUE(ring->isVisible());
        EXPECT_EQ(ring->widget(), k->poz);
        EXPECT_TRUE(ring->geometry().contains(k->poz->geometry()));
        // Drawn outside the display: the pixel left of its face is dark.
        EXPECT_LT(qGray(k->grab().toImage().pixel(k->poz->x() - 1, k->poz->y() + 14)), 100);
        type({Qt::Key_Return});
    }));
    EXPECT_EQ(ring->widget(), nullptr);
}

TEST_F(KeypadWindow, theTwoUntitledMenuItemsAreHandledByTheKeypadAndDoNothing)
{
    for (const char* item : {"Untitled1", "Untitled"}) {
        EXPECT_TRUE(platform::MenuHandlers::hasWindowHandler(k.get(), item)) << item;
        EXPECT_TRUE(platform::MenuHandlers::dispatch(item, k.get())) << item;
    }
    EXPECT_EQ(shown(*k), "00:00:00:00");
    // They are the keypad's own: with another window in front nothing handles them.
    QWidget other;
    for (const char* item : {"Untitled1", "Untitled"}) {
        EXPECT_FALSE(platform::MenuHandlers::hasAppHandler(item)) << item;
        EXPECT_FALSE(platform::MenuHandlers::dispatch(item, &other)) << item;
    }
}

TEST_F(KeypadWindow, typedDigitsFillTheCellsAndSkipTheColons)
{
    ASSERT_TRUE(runModal(*k, [&] {
        // Starting on cell 3, the digits land in cells 3, 4, 6 and 7, and the cursor then passes
        // the colon at 8 to stand on 9.
        type({Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4});
        EXPECT_EQ(shown(*k), "00:12:34:00");
        EXPECT_EQ(k->poz->kursor, 9);
        EXPECT_TRUE(blockOn(*k, 9));
        // On cell 10 every further digit replaces the last frame digit.
        type({Qt::Key_5, Qt::Key_6, Qt::Key_7, Qt::Key_8});
        EXPECT_EQ(shown(*k), "00:12:34:58");
        EXPECT_EQ(k->poz->kursor, 10);
        type({Qt::Key_Return});
    }));
    EXPECT_TRUE(k->kvalid);
    EXPECT_EQ(shown(*k), "00:12:34:58");
}

TEST_F(KeypadWindow, theCursorKeysAndTheArrowButtonsStopAtCellsZeroAndTen)
{
    ASSERT_TRUE(runModal(*k, [&] {
        // The first press goes from 3 over the colon to 1, the second to 0, and the third has
        // nowhere to go.
        type({Qt::Key_Left, Qt::Key_Left, Qt::Key_Left});
        EXPECT_EQ(k->poz->kursor, 0);
        QTest::mouseClick(k->BevelButton6, Qt::LeftButton);
        EXPECT_EQ(k->poz->kursor, 0);
        // Seven steps lead from cell 0 to cell 10, so the last two clicks test the stop at the
        // end.
        for (int i = 0; i < 9; ++i)
            QTest::mouseClick(k->BevelButton7, Qt::LeftButton);
        EXPECT_EQ(k->poz->kursor, 10);
        type({Qt::Key_Right});
        EXPECT_EQ(k->poz->kursor, 10);
        QTest::mouseClick(k->BevelButton6, Qt::LeftButton);
        EXPECT_EQ(k->poz->kursor, 9);
        EXPECT_EQ(shown(*k), "00:00:00:00");
        type({Qt::Key_Escape});
    }));
}

TEST_F(KeypadWindow, theFrameStepsWrapTheDayAndNeverMoveTheCursor)
{
    ASSERT_TRUE(runModal(*k, [&] {
        QTest::mouseClick(k->decpoz, Qt::LeftButton);
        // One frame before zero is frame 24, so a second has 25 frames, numbered 0 to 24.
        EXPECT_EQ(shown(*k), "23:59:59:24");
        QTest::mouseClick(k->incpoz, Qt::LeftButton);
        EXPECT_EQ(shown(*k), "00:00:00:00");
        type({Qt::Key_Down});
        EXPECT_EQ(shown(*k), "23:59:59:24");
        // The first step wraps from 23:59:59:24 to zero, the second reaches frame 1.
        type({Qt::Key_Up, Qt::Key_Up});
        EXPECT_EQ(shown(*k), "00:00:00:01");
        EXPECT_EQ(k->poz->kursor, 3);
        // Typed out of range, a field comes back in range with the next step.
        type({Qt::Key_9, Qt::Key_9, Qt::Key_Up});
        EXPECT_EQ(shown(*k), "01:39:00:02");
        type({Qt::Key_Return});
    }));
}

TEST_F(KeypadWindow, resetPutsTheBlockOnCellZeroAlsoWhenTheTextIsAlreadyZero)
{
    ASSERT_TRUE(runModal(*k, [&] {
        ASSERT_EQ(shown(*k), "00:00:00:00");
        ASSERT_TRUE(blockOn(*k, 3));
        // The caption stays the same here, so the block moves only if the reset repaints the
        // display for the cursor as well.
        QTest::mouseClick(k->BevelButton4, Qt::LeftButton);
        EXPECT_EQ(k->cursor, 0);
        EXPECT_EQ(k->poz->kursor, 0);
        EXPECT_TRUE(blockOn(*k, 0));
        EXPECT_FALSE(blockOn(*k, 3));

        // Typed on cell 0, the 2 gives "20:00:00:00" and the step makes it "20:00:00:01", so this
        // reset has both text and cursor to restore.
        type({Qt::Key_2, Qt::Key_Up});
        QTest::mouseClick(k->BevelButton4, Qt::LeftButton);
        EXPECT_EQ(shown(*k), "00:00:00:00");
        EXPECT_EQ(k->poz->kursor, 0);
        type({Qt::Key_Return});
    }));
}

TEST_F(KeypadWindow, aDigitKeyClickedWithTheMouseEntersItsDigitLikeATypedOne)
{
    ASSERT_TRUE(runModal(*k, [&] {
        for (int i : {9, 8, 7, 6, 5, 4, 3, 2, 1, 0})
            QTest::mouseClick(k->numk[i], Qt::LeftButton);
        // Cells 3 to 10 take 9 8 7 6 5 4 and then 3 2 1 0 in the last cell.
        EXPECT_EQ(shown(*k), "00:98:76:50");
        EXPECT_EQ(k->poz->kursor, 10);
        type({Qt::Key_Return});
    }));
}

TEST_F(KeypadWindow, keysOutsideTheTableDoNothingAndKeepTheKeypadUp)
{
    ASSERT_TRUE(runModal(*k, [&] {
        // Sent in one run from cell 3: a key that typed, moved the cursor, moved the focus or
        // closed the keypad would show in the checks below.
        type({Qt::Key_A, Qt::Key_Backspace, Qt::Key_Space, Qt::Key_Tab, Qt::Key_Delete});
        EXPECT_EQ(shown(*k), "00:00:00:00");
        EXPECT_EQ(k->poz->kursor, 3);
        EXPECT_TRUE(k->isVisible());
        EXPECT_FALSE(k->kvalid);
        type({Qt::Key_Escape});
    }));
    EXPECT_FALSE(k->kvalid);
}

TEST_F(KeypadWindow, eachWayOfEndingTheEntryReturnsFromTheModalShowWithItsResult)
{
    struct Case { const char* name; std::function<void(keybd&)> end; bool kvalid; };
    const Case cases[] = {
        {"Return", [](keybd&) { type({Qt::Key_Return}); }, true},
        {"Enter", [](keybd&) { type({Qt::Key_Enter}); }, true},
        {"Escape", [](keybd&) { type({Qt::Key_Escape}); }, false},
        {"OK", [](keybd& kb) { QTest::mouseClick(kb.kok, Qt::LeftButton); }, true},
        {"Abort", [](keybd& kb) { QTest::mouseClick(kb.kabort, Qt::LeftButton); }, false},
        // It has no close box; a window manager's close ends the entry as Abort does.
        {"window manager's close", [](keybd& kb) { EXPECT_TRUE(closeFromWindowSystem(kb)); }, false},
    };
    for (const Case& c : cases) {
        // One keypad serves all cases, so the text is set anew for each. Activation returns the
        // cursor to cell 3, where the typed 9 turns "12:34" into "12:94", and clears the flag left
        // by the case before.
        k->poz->setcaption("12:34:56:07");
        EXPECT_TRUE(runModal(*k, [&] {
            type({Qt::Key_9});
            c.end(*k);
        })) << c.name;
        EXPECT_EQ(k->kvalid, c.kvalid) << c.name;
        // The caller reads the text whatever the result; Abort only tells it not to.
        EXPECT_EQ(shown(*k), "12:94:56:07") << c.name;
    }
}

TEST_F(KeypadWindow, thePositionIsReadAndStoredUnderKeyboardLeftAndTop)
{
    // The default position, taken while the store has neither key.
    const QPoint unplaced = keybd().pos();

    config::putconfig("Keyboard_left", 123);
    // Each coordinate is read on its own: a missing top keeps its default while the stored left is
    // used.
    keybd leftOnly;
    EXPECT_EQ(leftOnly.pos(), QPoint(123, unplaced.y()));

    // A negative coordinate is a valid stored position and is not treated as missing.
    config::putconfig("Keyboard_top", -5);
    keybd both;
    EXPECT_EQ(both.pos(), QPoint(123, -5));

    both.show();
    both.move(210, 150);
    both.close();
    EXPECT_EQ(config::getint("Keyboard_left"), 210);
    EXPECT_EQ(config::getint("Keyboard_top"), 150);
}

TEST_F(KeypadWindow, itsOwnersStoreThePositionOfAHiddenOrNeverShownKeypadAtQuit)
{
    // As after an entry: shown, moved by the user, hidden again.
    k->show();
    k->move(64, 48);
    k->hide();
    k->storePosition();
    EXPECT_EQ(config::getint("Keyboard_left"), 64);
    EXPECT_EQ(config::getint("Keyboard_top"), 48);

    config::putconfig("Keyboard_left", 30);
    config::putconfig("Keyboard_top", 40);
    keybd neverShown;
    // Emptied after the keypad has read 30 and 40, so the values found below can only have been
    // written by `storePosition`.
    config::parray.fill(std::string());
    neverShown.storePosition();
    EXPECT_EQ(config::getint("Keyboard_left"), 30);
    EXPECT_EQ(config::getint("Keyboard_top"), 40);
}

TEST(KeypadFixture, itsKeypadIsMadeAfterTheSettingsStoreIsCleared)
{
    config::putconfig("Keyboard_left", 321);  // left over by an earlier test
    // Built by hand, outside the test runner, so that the store can be filled before `SetUp` runs.
    // `TestBody` is there because a test class without it is abstract, and the using lines make
    // the protected members reachable.
    struct Fixture : KeypadWindow {
        void TestBody() override {}
        using KeypadWindow::SetUp;
        using KeypadWindow::k;
    } fixture;
    fixture.SetUp();
    EXPECT_NE(fixture.k->x(), 321);
    // The whole store is still empty, so making a keypad also writes nothing to it.
    EXPECT_EQ(config::parray, decltype(config::parray){});
}

TEST(KeypadInstance, theKeypadExistsOnceAndIsMadeOnFirstReference)
{
    // Holds only if no earlier test left the shared instance behind.
    EXPECT_FALSE(keybd::exists());
    keybd& first = keybd::instance();
    EXPECT_TRUE(keybd::exists());
    EXPECT_EQ(&keybd::instance(), &first);
    // Deleting the instance resets `exists`, which also leaves a clean start for later tests.
    delete &first;
    EXPECT_FALSE(keybd::exists());
}

TEST(ModalShow, theModalShowReturnsWhenTheWindowHidesOrIsDeleted)
{
    QWidget hides;
    QTimer::singleShot(0, &hides, [&] {
        // The modality is checked from inside the loop because it lasts only as long as the show;
        // afterwards the window is non-modal again.
        EXPECT_EQ(hides.windowModality(), Qt::ApplicationModal);
        hides.hide();
    });
    platform::showModal(hides);
    EXPECT_FALSE(hides.isVisible());
    EXPECT_EQ(hides.windowModality(), Qt::NonModal);

    // On the heap, since it is destroyed while the modal show is still waiting on it. Nothing is
    // read from it afterwards because the pointer is dangling by then.
    auto* deleted = new QWidget;
    QTimer::singleShot(0, [deleted] { delete deleted; });
    platform::showModal(*deleted);  // returns: nothing left to wait for

    // A window already visible is shown again, modally.
    QWidget visible;
    visible.show();
    QTimer::singleShot(0, &visible, [&] { visible.hide(); });
    platform::showModal(visible);
    EXPECT_FALSE(visible.isVisible());
}
