// Closing the main window: the ports window and the keypad go first, the
// settings are written, and the program quits, also when the write fails.

#include "tests/app/mainwin_fixture.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/hangguard.h"
#include "tests/support/notafile.h"
#include "tests/support/windowsystem.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace {

// Closes the main window in the ways a program or a window manager can, and checks which windows
// are left, what the settings file holds and which quit was recorded. Each test closes the window,
// lets settle() carry out the pending deletions, and only then asks ifExists() or a QPointer;
// asked earlier, a window waiting for deletion could still seem alive. The settings tests put
// something at iniPath() before window() is called, so that the window meets it when it opens.
class MainClose : public MainWindowTest {
protected:
    QString iniPath() const { return QDir(folder.path()).filePath("zovodod.ini"); }

    QByteArray ini() const
    {
        QFile f(iniPath());
        // The marker tells a file that was never written, or cannot be opened, from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // Objects given to deleteLater() go only when their event is handled, and these tests run no
    // event loop after a close.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

}  // namespace

TEST_F(MainClose, closing_closes_the_ports_window_and_the_keypad_then_saves_and_quits)
{
    mainwin& w = window();
    // Use the keypad once and move it.
    QTimer::singleShot(0, &w, [] {
        keybd& keypad = keybd::instance();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&keypad));
        // Values unlikely to arise by chance, so finding 123 and 77 in the file shows that the
        // keypad's position was taken before it went.
        keypad.move(123, 77);
        QTest::keyClick(keypad.poz, Qt::Key_Escape);
    });
    click(w.locatek);
    ASSERT_TRUE(keybd::exists());

    EXPECT_TRUE(w.close());
    settle();
    EXPECT_EQ(mainwin::ifExists(), nullptr);
    EXPECT_EQ(midiio::ifExists(), nullptr);
    EXPECT_TRUE(desktop.messages.isEmpty());
    EXPECT_EQ(desktop.quits, std::vector<int>{0});
    const QByteArray saved = ini();
    // The file alternates a line with the key and a line with its value.
    EXPECT_TRUE(saved.startsWith("Keyboard_left\n123\nKeyboard_top\n77\n")) << saved.left(80).toStdString();

    // Gone from the protocol module and the ports layer too.
    fromUnit("F0 7E 7F 24 01 25 01 F7");
    // Neither call has a result to check: the test passes if nothing here still reaches for the
    // deleted windows.
    MidiStatus::reportMidiOk(true);
}

TEST_F(MainClose, a_close_from_the_window_manager_runs_the_close_sequence)
{
    mainwin& w = window();
    ASSERT_NE(midiio::ifExists(), nullptr);
    EXPECT_TRUE(closeFromWindowSystem(w));
    settle();
    EXPECT_EQ(mainwin::ifExists(), nullptr);
    EXPECT_EQ(midiio::ifExists(), nullptr);
    EXPECT_EQ(desktop.quits, std::vector<int>{0});
    EXPECT_NE(ini(), "<missing>");
}

TEST_F(MainClose, a_close_of_the_ports_window_from_the_window_manager_only_hides_it)
{
    mainwin& w = window();
    openPorts();
    // Becomes null if the window is deleted, which a plain pointer would not show.
    QPointer<midiio> p = &ports();
    ASSERT_EQ(w.showmidi->caption, "Show Midi I/O");

    // False means that the window refused the close; settle() then brings out any deletion that
    // was scheduled all the same.
    EXPECT_FALSE(closeFromWindowSystem(*p));
    settle();
    ASSERT_FALSE(p.isNull());
    EXPECT_FALSE(p->isVisible());
    // Stop still reaches the unit, and the key still says MIDI is ready.
    click(w.kcmd[1]);
    EXPECT_EQ(sent(), std::vector<std::string>{"F0 7F 7F 06 01 F7"});
    EXPECT_EQ(w.showmidi->caption, "Show Midi I/O");
    EXPECT_TRUE(desktop.quits.empty());

    // As after "Hide": the key's first press records the window hidden, the
    // second shows the same window with its lamps lit.
    click(w.showmidi);
    EXPECT_FALSE(p->isVisible());
    click(w.showmidi);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(midiio::ifExists(), p.data());
    EXPECT_TRUE(p->minopen->lit);
    EXPECT_TRUE(p->moutopen->lit);
}

TEST_F(MainClose, a_ports_window_closed_already_is_not_made_again)
{
    mainwin& w = window();
    // As the application's close does it: the ports window, then this one,
    // with no event loop between them.
    EXPECT_TRUE(ports().close());
    EXPECT_TRUE(w.close());
    settle();
    EXPECT_EQ(midiio::ifExists(), nullptr);
    // Closing must not create the keypad just to close it or to read its position.
    EXPECT_FALSE(keybd::exists());
    EXPECT_EQ(desktop.quits, std::vector<int>{0});
    EXPECT_NE(ini(), "<missing>");
}

TEST_F(MainClose, a_failing_settings_write_is_reported_keeps_the_old_file_and_still_quits)
{
    {
        QFile f(iniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("midiin\nOld\n");
    }
    mainwin& w = window();
    // A file size limit makes the write fail, also for root.
    config::putconfig("big", std::string(config::kMaxLine, 'x'));
    bool closed = false;
    {
        // Lasts only for the close, so the limit is lifted again before the results are read.
        const FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.active());
        closed = w.close();
    }

    EXPECT_TRUE(closed);
    ASSERT_EQ(desktop.messages.size(), 1);
    EXPECT_TRUE(desktop.messages[0].startsWith("Couldn't save the settings to " + iniPath() + ": "))
        << desktop.messages[0].toStdString();
    // Something must follow the colon: the reason for the failure.
    EXPECT_GT(desktop.messages[0].size(), ("Couldn't save the settings to " + iniPath() + ": ").size());
    EXPECT_EQ(desktop.quits, std::vector<int>{0});
    EXPECT_EQ(ini(), "midiin\nOld\n");
    // A partly written temporary file left beside the settings would show up here.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"zovodod.ini"});
}

TEST_F(MainClose, settings_that_are_not_a_regular_file_open_as_missing_and_are_not_replaced_at_close)
{
    struct Case {
        const char* what;
        std::function<bool(const QString&)> make;
    };
    const Case cases[] = {
        {"a named pipe with no writer", makeFifo},
        {"a link to a device that never ends",
         [](const QString& p) { return makeZeroNode(p + ".dev") && makeLink(p, p + ".dev"); }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.make(iniPath())) << c.what;
        desktop.messages.clear();
        desktop.quits.clear();
        {
            // Covers opening as well as closing, since the settings are read at the one and
            // written at the other.
            const HangGuard guard(std::string("opening and closing the window with ") + c.what);
            mainwin& w = window();
            // Nothing may have been read, so the table of settings equals a newly made one.
            EXPECT_EQ(config::parray, decltype(config::parray){}) << c.what;
            EXPECT_TRUE(w.close()) << c.what;
            settle();
        }
        ASSERT_EQ(desktop.messages.size(), 1) << c.what;
        EXPECT_TRUE(desktop.messages[0].startsWith("Couldn't save the settings to " + iniPath() + ": it is a "))
            << desktop.messages[0].toStdString();
        EXPECT_TRUE(desktop.messages[0].endsWith(", not a regular file")) << desktop.messages[0].toStdString();
        EXPECT_EQ(desktop.quits, std::vector<int>{0}) << c.what;
        EXPECT_FALSE(QFileInfo(iniPath()).isFile()) << c.what;
        // Checks the target of the link too: a save that followed the link could have replaced the
        // device with a regular file.
        EXPECT_FALSE(QFileInfo(iniPath() + ".dev").isFile()) << c.what;
        // Removes the pipe or the link itself, not what the link points to, so the next case can
        // use the same path.
        ASSERT_TRUE(QFile::remove(iniPath())) << c.what;
    }
}
