#include "controls/keybd.h"

#include "controls/qzkey.h"
#include "controls/qzkeygeometry.h"
#include "link/config.h"
#include "platform/menuhandlers.h"
#include "platform/modalshow.h"

#include <QApplication>
#include <QFocusFrame>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Shows the keypad the way the main window does (modally) and runs `during`
// once it is active; the modal show must end by the keypad hiding itself.
// Gives whether the modal show returned.
bool runModal(keybd& k, const std::function<void()>& during)
{
    bool ran = false;
    QTimer::singleShot(0, &k, [&] {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&k));
        during();
        ran = true;
    });
    // Guards the test run against a modal show that never ends.
    QTimer::singleShot(5000, &k, [&] {
        if (k.isVisible()) {
            ADD_FAILURE() << "the keypad stayed up";
            k.hide();
        }
    });
    platform::showModal(k);
    return ran && !k.isVisible();
}

void type(const QList<Qt::Key>& keys)
{
    for (Qt::Key key : keys)
        QTest::keyClick(QApplication::focusWidget(), key);
}

QString shown(const keybd& k) { return k.poz->caption; }

// Whether the display's face shows the cursor block over `cell`.
bool blockOn(const keybd& k, int cell)
{
    const int cw = qzkeygeometry::cellWidth(k.poz->textsize);
    const int x = qzkeygeometry::cursorLeft(k.poz->width(), k.poz->textsize, cell) + cw / 2;
    return k.poz->face().pixel(x, 2) == QColor(0x80, 0xFF, 0x80).rgb();
}

class KeypadWindow : public ::testing::Test {
protected:
    void SetUp() override { config::parray.fill(std::string()); }
    keybd k;
};

}  // namespace

TEST_F(KeypadWindow, aNewKeypadShowsZerosItsDigitCaptionsAndLitAbortAndOkKeys)
{
    EXPECT_EQ(k.windowTitle(), "Keyboard");
    EXPECT_EQ(k.size(), QSize(182, 257));
    EXPECT_EQ(shown(k), "00:00:00:00");
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(k.numk[i]->text(), QString::number(i));
    EXPECT_EQ(k.numk[5]->geometry(), QRect(68, 134, 45, 30));
    EXPECT_EQ(k.numk[0]->geometry(), QRect(67, 217, 45, 30));
    EXPECT_TRUE(k.poz->highlight);
    EXPECT_EQ(k.poz->offcolor, 0xFFFFFFu);
    EXPECT_EQ(k.poz->textsize, 16);
    EXPECT_EQ(k.kabort->caption, "Abort");
    EXPECT_TRUE(k.kabort->lit);
    EXPECT_EQ(k.kabort->litcolor, 0xFF0000u);
    EXPECT_EQ(k.kok->caption, "OK");
    EXPECT_TRUE(k.kok->lit);
    EXPECT_EQ(k.kok->textsize, 12);
    EXPECT_EQ(k.kabort->textsize, 12);
}

TEST_F(KeypadWindow, theCursorBlockStandsBehindTheDigitOfItsCell)
{
    // Where a digit is drawn: the columns that change when only that cell's
    // digit changes.
    qzkey& d = *k.poz;
    d.highlight = false;
    const auto faceWith = [&](int cell, char digit) {
        QString text = QStringLiteral("00:00:00:00");
        text[cell] = QLatin1Char(digit);
        d.setcaption(text);
        return d.face();
    };
    const int cw = qzkeygeometry::cellWidth(d.textsize);
    for (int cell : {0, 1, 3, 4, 6, 7, 9, 10}) {
        const QImage eight = faceWith(cell, '8');
        const QImage one = faceWith(cell, '1');
        int first = -1, last = -1;
        for (int x = 0; x < eight.width(); ++x)
            for (int y = 0; y < eight.height(); ++y)
                if (eight.pixel(x, y) != one.pixel(x, y)) {
                    first = first < 0 ? x : first;
                    last = x;
                }
        ASSERT_GE(first, 0) << "cell " << cell;
        const int left = qzkeygeometry::cursorLeft(d.width(), d.textsize, cell);
        const double centre = (first + last) / 2.0;
        EXPECT_GE(centre, left) << "cell " << cell;
        EXPECT_LT(centre, left + cw) << "cell " << cell;
    }
}

TEST_F(KeypadWindow, everyActivationPutsTheCursorOnCellThreeClearsKvalidAndFocusesTheDisplay)
{
    ASSERT_TRUE(runModal(k, [&] {
        EXPECT_FALSE(k.kvalid);
        EXPECT_EQ(k.cursor, 3);
        EXPECT_EQ(k.poz->kursor, 3);
        EXPECT_TRUE(blockOn(k, 3));
        EXPECT_EQ(QApplication::focusWidget(), k.poz);
        type({Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right});
        EXPECT_EQ(k.poz->kursor, 10);
        type({Qt::Key_Return});
    }));
    EXPECT_TRUE(k.kvalid);

    ASSERT_TRUE(runModal(k, [&] {
        EXPECT_FALSE(k.kvalid);
        EXPECT_EQ(k.poz->kursor, 3);
        EXPECT_TRUE(blockOn(k, 3));
        type({Qt::Key_Return});
    }));

    // Activated again while shown, after another window was active.
    k.show();
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    k.kvalid = true;
    k.poz->setkursor(10);
    k.cursor = 10;
    k.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&k));
    EXPECT_FALSE(k.kvalid);
    EXPECT_EQ(k.cursor, 3);
    EXPECT_EQ(k.poz->kursor, 3);
    EXPECT_EQ(QApplication::focusWidget(), k.poz);
}

TEST_F(KeypadWindow, theDisplayShowsAFocusRingWhileItHoldsTheKeyboardFocus)
{
    auto* ring = k.findChild<QFocusFrame*>();
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->widget(), nullptr);
    ASSERT_TRUE(runModal(k, [&] {
        EXPECT_TRUE(ring->isVisible());
        EXPECT_EQ(ring->widget(), k.poz);
        EXPECT_TRUE(ring->geometry().contains(k.poz->geometry()));
        // Drawn outside the display: the pixel left of its face is dark.
        EXPECT_LT(qGray(k.grab().toImage().pixel(k.poz->x() - 1, k.poz->y() + 14)), 100);
        type({Qt::Key_Return});
    }));
    EXPECT_EQ(ring->widget(), nullptr);
}

TEST_F(KeypadWindow, theTwoUntitledMenuItemsAreHandledByTheKeypadAndDoNothing)
{
    for (const char* item : {"Untitled1", "Untitled"}) {
        EXPECT_TRUE(platform::MenuHandlers::hasWindowHandler(&k, item)) << item;
        EXPECT_TRUE(platform::MenuHandlers::dispatch(item, &k)) << item;
    }
    EXPECT_EQ(shown(k), "00:00:00:00");
    EXPECT_FALSE(platform::MenuHandlers::hasWindowHandler(&k, "Keyboard"));
}

TEST_F(KeypadWindow, typedDigitsFillTheCellsAndSkipTheColons)
{
    ASSERT_TRUE(runModal(k, [&] {
        type({Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4});
        EXPECT_EQ(shown(k), "00:12:34:00");
        EXPECT_EQ(k.poz->kursor, 9);
        EXPECT_TRUE(blockOn(k, 9));
        // On cell 10 every further digit replaces the last frame digit.
        type({Qt::Key_5, Qt::Key_6, Qt::Key_7, Qt::Key_8});
        EXPECT_EQ(shown(k), "00:12:34:58");
        EXPECT_EQ(k.poz->kursor, 10);
        type({Qt::Key_Return});
    }));
    EXPECT_TRUE(k.kvalid);
    EXPECT_EQ(shown(k), "00:12:34:58");
}

TEST_F(KeypadWindow, theCursorKeysAndTheArrowButtonsStopAtCellsZeroAndTen)
{
    ASSERT_TRUE(runModal(k, [&] {
        type({Qt::Key_Left, Qt::Key_Left, Qt::Key_Left});
        EXPECT_EQ(k.poz->kursor, 0);
        QTest::mouseClick(k.BevelButton6, Qt::LeftButton);
        EXPECT_EQ(k.poz->kursor, 0);
        for (int i = 0; i < 9; ++i)
            QTest::mouseClick(k.BevelButton7, Qt::LeftButton);
        EXPECT_EQ(k.poz->kursor, 10);
        type({Qt::Key_Right});
        EXPECT_EQ(k.poz->kursor, 10);
        QTest::mouseClick(k.BevelButton6, Qt::LeftButton);
        EXPECT_EQ(k.poz->kursor, 9);
        EXPECT_EQ(shown(k), "00:00:00:00");
        type({Qt::Key_Escape});
    }));
}

TEST_F(KeypadWindow, theFrameStepsWrapTheDayAndNeverMoveTheCursor)
{
    ASSERT_TRUE(runModal(k, [&] {
        QTest::mouseClick(k.decpoz, Qt::LeftButton);
        EXPECT_EQ(shown(k), "23:59:59:24");
        QTest::mouseClick(k.incpoz, Qt::LeftButton);
        EXPECT_EQ(shown(k), "00:00:00:00");
        type({Qt::Key_Down});
        EXPECT_EQ(shown(k), "23:59:59:24");
        type({Qt::Key_Up, Qt::Key_Up});
        EXPECT_EQ(shown(k), "00:00:00:01");
        EXPECT_EQ(k.poz->kursor, 3);
        // Typed out of range, a field comes back in range with the next step.
        type({Qt::Key_9, Qt::Key_9, Qt::Key_Up});
        EXPECT_EQ(shown(k), "01:39:00:02");
        type({Qt::Key_Return});
    }));
}

TEST_F(KeypadWindow, resetPutsTheBlockOnCellZeroAlsoWhenTheTextIsAlreadyZero)
{
    ASSERT_TRUE(runModal(k, [&] {
        ASSERT_EQ(shown(k), "00:00:00:00");
        const int before = k.poz->redrawCount;
        QTest::mouseClick(k.BevelButton4, Qt::LeftButton);
        EXPECT_EQ(k.cursor, 0);
        EXPECT_EQ(k.poz->kursor, 0);
        EXPECT_GT(k.poz->redrawCount, before);
        EXPECT_TRUE(blockOn(k, 0));
        EXPECT_FALSE(blockOn(k, 3));

        type({Qt::Key_2, Qt::Key_Up});
        QTest::mouseClick(k.BevelButton4, Qt::LeftButton);
        EXPECT_EQ(shown(k), "00:00:00:00");
        EXPECT_EQ(k.poz->kursor, 0);
        type({Qt::Key_Return});
    }));
}

TEST_F(KeypadWindow, aDigitKeyClickedWithTheMouseEntersItsDigitLikeATypedOne)
{
    ASSERT_TRUE(runModal(k, [&] {
        for (int i : {9, 8, 7, 6, 5, 4, 3, 2, 1, 0})
            QTest::mouseClick(k.numk[i], Qt::LeftButton);
        // Cells 3 to 10 take 9 8 7 6 5 4 and then 3 2 1 0 in the last cell.
        EXPECT_EQ(shown(k), "00:98:76:50");
        EXPECT_EQ(k.poz->kursor, 10);
        type({Qt::Key_Return});
    }));
}

TEST_F(KeypadWindow, keysOutsideTheTableDoNothingAndKeepTheKeypadUp)
{
    ASSERT_TRUE(runModal(k, [&] {
        type({Qt::Key_A, Qt::Key_Backspace, Qt::Key_Space, Qt::Key_Tab, Qt::Key_Delete});
        EXPECT_EQ(shown(k), "00:00:00:00");
        EXPECT_EQ(k.poz->kursor, 3);
        EXPECT_TRUE(k.isVisible());
        EXPECT_FALSE(k.kvalid);
        type({Qt::Key_Escape});
    }));
    EXPECT_FALSE(k.kvalid);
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
    };
    for (const Case& c : cases) {
        k.poz->setcaption("12:34:56:07");
        EXPECT_TRUE(runModal(k, [&] {
            type({Qt::Key_9});
            c.end(k);
        })) << c.name;
        EXPECT_EQ(k.kvalid, c.kvalid) << c.name;
        // The caller reads the text whatever the result; Abort only tells it not to.
        EXPECT_EQ(shown(k), "12:94:56:07") << c.name;
    }
}

TEST_F(KeypadWindow, thePositionIsReadAndStoredUnderKeyboardLeftAndTop)
{
    const QPoint unplaced = keybd().pos();

    config::putconfig("Keyboard_left", 123);
    keybd leftOnly;
    EXPECT_EQ(leftOnly.pos(), QPoint(123, unplaced.y()));

    config::putconfig("Keyboard_top", -5);
    keybd both;
    EXPECT_EQ(both.pos(), QPoint(123, -5));

    both.show();
    both.move(210, 150);
    both.close();
    EXPECT_EQ(config::getint("Keyboard_left"), 210);
    EXPECT_EQ(config::getint("Keyboard_top"), 150);
}

TEST(KeypadInstance, theKeypadExistsOnceAndIsMadeOnFirstReference)
{
    EXPECT_FALSE(keybd::exists());
    keybd& first = keybd::instance();
    EXPECT_TRUE(keybd::exists());
    EXPECT_EQ(&keybd::instance(), &first);
    delete &first;
    EXPECT_FALSE(keybd::exists());
}

TEST(ModalShow, theModalShowReturnsWhenTheWindowHidesOrIsDeleted)
{
    QWidget hides;
    QTimer::singleShot(0, &hides, [&] {
        EXPECT_EQ(hides.windowModality(), Qt::ApplicationModal);
        hides.hide();
    });
    platform::showModal(hides);
    EXPECT_FALSE(hides.isVisible());
    EXPECT_EQ(hides.windowModality(), Qt::NonModal);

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
