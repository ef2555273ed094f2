// The menu bar: built once, shared by every window that shows a bar, with the
// program's texts, names, shortcuts and quit item; its shortcuts work in those
// windows.

#include "tests/app/app_fixture.h"

#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace {

// Compares the menu bar the application holds with the bars its windows really show, and tries its
// shortcuts in those windows. barMenus collects the menus of a window's QMenuBar as pointers, so a
// match with korvaMenu's list proves that the menus are shared, not merely alike. The shortcut
// tests bring a window to the front, send it a key and read sentCodes() or the quits recorded by
// the scripted desktop. Windows under test share that quit record, so it has to be emptied between
// them.
QList<QMenu*> barMenus(const QWidget& window)
{
    QList<QMenu*> out;
    const auto* bar = window.findChild<QMenuBar*>();
    // A window without a bar gives an empty list, which then fails the comparison with the shared
    // menus.
    if (bar)
        for (QAction* a : bar->actions())
            out << a->menu();
    return out;
}

struct Row {
    const char* menuName;
    const char* menuText;
    QStringList items;  // "Name|Text|shortcut"
};

}  // namespace

using MenuBar = AppTest;

TEST_F(MenuBar, holds_the_five_menus_with_their_texts_names_shortcuts_and_the_quit_item)
{
    // Order counts, since the items are compared as lists. Nothing after the second bar means no
    // shortcut: "ViewAdvanced|Advanced|".
    const Row table[] = {
        {"FileMenu", "&File", {"FileQuit|Quit|Ctrl+Q"}},
        {"PortsMenu", "&View", {"ViewMidiPorts|Midi Ports|", "ViewAdvanced|Advanced|", "ViewTrackArm|Track Arm|"}},
        {"RefreshMenu", "Refresh", {"RefreshUPDConfig|Update Config|", "RefreshRevision|Revision|"}},
        {"TestMenu", "Test", {"TestGPout|GP Out|Ctrl+F2", "TestRQGPIO|RQ GPIO|Ctrl+F3", "TestRqRevision|Rq Revision|Ctrl+F10"}},
        {"HelpMenu", "Help", {"HelpManuals|Manuals|"}},
    };
    const QList<QMenu*>& menus = app->menuBar().menus();
    ASSERT_EQ(menus.size(), 5);
    for (int m = 0; m < 5; ++m) {
        const Row& row = table[m];
        SCOPED_TRACE(row.menuName);
        QAction* menuAction = menus[m]->menuAction();
        EXPECT_EQ(menuAction->objectName(), row.menuName);
        EXPECT_EQ(menus[m]->title(), row.menuText);
        EXPECT_TRUE(menuAction->shortcut().isEmpty());
        QStringList items;
        for (QAction* a : menus[m]->actions()) {
            items << a->objectName() + "|" + a->text() + "|" + a->shortcut().toString(QKeySequence::PortableText);
            EXPECT_TRUE(a->isEnabled());
            // The equality works both ways: FileQuit must have the quit role, and no other item
            // may have it.
            EXPECT_EQ(a->menuRole() == QAction::QuitRole, a->objectName() == "FileQuit");
            // Quit from any window; the others where a window shows the bar.
            EXPECT_EQ(a->shortcutContext(),
                      a->objectName() == "FileQuit" ? Qt::ApplicationShortcut : Qt::WindowShortcut);
        }
        EXPECT_EQ(items, row.items);
    }
}

TEST_F(MenuBar, is_built_once_and_the_main_and_ports_windows_show_its_menus)
{
    korvaMenu& menu = korvaMenu::instance();
    EXPECT_EQ(&menu, &app->menuBar());
    EXPECT_EQ(barMenus(main()), menu.menus());
    EXPECT_EQ(barMenus(ports()), menu.menus());
    // The windows' accessors find the one set of items.
    EXPECT_EQ(main().FileQuit(), menu.item("FileQuit"));
    EXPECT_EQ(ports().TestGPout(), menu.item("TestGPout"));
    EXPECT_EQ(main().UntitledMenu1(), nullptr);
}

TEST_F(MenuBar, its_shortcuts_work_in_each_window_that_shows_it)
{
    // Qt matches a window shortcut only in the active window, so the key must wait for the
    // activation.
    main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
    QTest::keyClick(&main(), Qt::Key_F10, Qt::ControlModifier);
    EXPECT_EQ(sentCodes(), QStringList{"sent 11"});

    // The ports window in front: the main window's item still runs.
    ports().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ports()));
    QTest::keyClick(&ports(), Qt::Key_F3, Qt::ControlModifier);
    // Only this key's code is expected, without the earlier "sent 11", so the check relies on
    // sentCodes() leaving out what it has already returned.
    EXPECT_EQ(sentCodes(), QStringList{"sent 14"});
    QTest::keyClick(&ports(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(desktop.quits, std::vector<int>{0});
}

TEST_F(MenuBar, its_quit_shortcut_quits_from_every_window_but_under_the_modal_keypad)
{
    item("ViewTrackArm").trigger();
    struct Front {
        const char* name;
        QWidget* window;
    };
    const Front fronts[] = {{"main", &main()}, {"ports", &ports()}, {"track arm", &trackarmf::instance()}};
    for (const Front& front : fronts) {
        SCOPED_TRACE(front.name);
        front.window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(front.window));
        QTest::keyClick(front.window, Qt::Key_Q, Qt::ControlModifier);
        EXPECT_EQ(desktop.quits, std::vector<int>{0});
        // Without this the next window would find two quits, or pass on the quit of the one
        // before.
        desktop.quits.clear();
    }

    // The keypad shown modally over them takes the key itself.
    QTimer::singleShot(0, [this] {
        keybd& keypad = keybd::instance();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&keypad));
        QTest::keyClick(keypad.poz, Qt::Key_Q, Qt::ControlModifier);
        EXPECT_TRUE(desktop.quits.empty());
        QTest::keyClick(keypad.poz, Qt::Key_Escape);
    });
    // The click returns only once the keypad has closed, so the timer that answers it has to be
    // set beforehand; it fires in the keypad's own event loop.
    QTest::mouseClick(main().locatek, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(desktop.quits.empty());
}
