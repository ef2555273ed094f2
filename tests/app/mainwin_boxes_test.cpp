// The transport, revision, GPIO and download boxes, and the window's menu
// handlers.

#include "tests/app/mainwin_fixture.h"

#include "platform/menuhandlers.h"
#include "platform/qtdesktop.h"
#include "tests/support/hangguard.h"
#include "tests/support/notafile.h"
#include "tests/support/privatehome.h"
#include "tests/support/windowsystem.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <random>

namespace {

// Drives the main window's boxes by clicks and menu names, and compares the exact bytes sent to
// the unit and the texts shown afterwards. Each test opens the ports when it needs traffic, acts
// through the helpers here, and reads sent(), which gives the messages since its last call; a bare
// sent() therefore discards what a setup step produced. fromUnit plays the unit's side. Data
// travels in groups of up to seven bytes, low seven bits first, followed by one byte with their
// high bits, so 25 01 stands for A5.
class MainBoxes : public MainWindowTest {
protected:
    MainBoxes() : w(window()) {}

    // Presses "Locate" and answers the modal keypad once it shows: with keys,
    // or as answer does. Gives what the keypad showed when it came up.
    QString locate(std::initializer_list<Qt::Key> keys)
    {
        // Copying the list does not copy its keys: they live in the caller's array until the
        // locate call ends. That is long enough because the keypad is answered before locate
        // returns.
        return locate([keys](keybd& keypad) {
            for (Qt::Key key : keys)
                QTest::keyClick(keypad.poz, key);
        });
    }
    QString locate(const std::function<void(keybd&)>& answer)
    {
        QString shown;
        // Set before the click, because the click blocks in the keypad's modal loop until answer
        // ends the entry. An answer that leaves the keypad open would keep the test waiting.
        QTimer::singleShot(0, &w, [&shown, answer] {
            keybd& keypad = keybd::instance();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&keypad));
            // Read before answer runs, since the keys change the caption.
            shown = keypad.poz->caption;
            answer(keypad);
        });
        click(w.locatek);
        return shown;
    }

    void clickLamp(led8h* strip, int bit) { click(strip->bit[static_cast<std::size_t>(bit)]); }

    // Runs the item's handler by name with this window as the target, without going through the
    // menu bar; false would mean that nothing handled it.
    bool menu(const char* item) { return platform::MenuHandlers::dispatch(QString::fromLatin1(item), &w); }

    QString firmware(const QByteArray& bytes)
    {
        // The name is the same for each call, so a new image overwrites the last one. The file is
        // closed, and its bytes written out, when f goes out of scope at the return.
        const QString path = QDir(folder.path()).filePath("unit.bin");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

    mainwin& w;
};

// The unit's reply that moves a running download on to its next block.
const std::string kAck = "F0 7E 7F 7F 00 F7";

}  // namespace

TEST_F(MainBoxes, locate_sends_the_time_confirmed_on_the_keypad_and_an_abort_sends_nothing)
{
    openPorts();
    // The first press shows midnight; confirming it sends it and lights the key.
    EXPECT_EQ(locate({Qt::Key_Return}), "00:00:00:00");
    // A MIDI Machine Control locate. The hour byte 20 is hour 0 with the 25 frames per second code
    // in its upper bits; minutes, seconds, frames and subframes follow.
    EXPECT_EQ(sent(), std::vector<std::string>{"F0 7F 7F 06 44 06 01 20 00 00 00 00 F7"});
    EXPECT_TRUE(w.locatek->lit);

    EXPECT_EQ(locate({Qt::Key_1, Qt::Key_2, Qt::Key_Up, Qt::Key_Return}), "00:00:00:00");
    // The digits 1 and 2 fill the minutes and Up adds one frame, so the message below carries 0C
    // for 12 minutes and 01 for the frame.
    EXPECT_EQ(w.lastlocate, "00:12:00:01");
    EXPECT_EQ(sent(), std::vector<std::string>{"F0 7F 7F 06 44 06 01 20 0C 00 01 00 F7"});

    // Aborted: nothing sent, the time and the lamp stay, and the next press
    // shows the last confirmed time.
    EXPECT_EQ(locate({Qt::Key_5, Qt::Key_Escape}), "00:12:00:01");
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(w.lastlocate, "00:12:00:01");
    EXPECT_TRUE(w.locatek->lit);
    EXPECT_EQ(locate({Qt::Key_Return}), "00:12:00:01");
    EXPECT_EQ(sent(), std::vector<std::string>{"F0 7F 7F 06 44 06 01 20 0C 00 01 00 F7"});
}

TEST_F(MainBoxes, a_window_manager_close_of_the_keypad_ends_the_entry_as_abort_does)
{
    openPorts();
    EXPECT_EQ(locate({Qt::Key_1, Qt::Key_Return}), "00:00:00:00");
    sent();
    // The 5 is typed but never confirmed, so the close must drop it and leave ten minutes, 0A in
    // the last message, as the time.
    EXPECT_EQ(locate([](keybd& keypad) {
                  QTest::keyClick(keypad.poz, Qt::Key_5);
                  EXPECT_TRUE(closeFromWindowSystem(keypad));
              }),
              "00:10:00:00");
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(w.lastlocate, "00:10:00:00");
    // The next press shows the keypad again, with the last confirmed time.
    EXPECT_EQ(locate({Qt::Key_Return}), "00:10:00:00");
    EXPECT_EQ(sent(), std::vector<std::string>{"F0 7F 7F 06 44 06 01 20 0A 00 00 00 F7"});
}

TEST_F(MainBoxes, play_and_stop_send_their_commands_and_never_light)
{
    openPorts();
    click(w.kcmd[0]);
    click(w.kcmd[1]);
    // The key index is not the command: key 0 sends 02 for play, key 1 sends 01 for stop.
    EXPECT_EQ(sent(), std::vector<std::string>({"F0 7F 7F 06 02 F7", "F0 7F 7F 06 01 F7"}));
    EXPECT_FALSE(w.kcmd[0]->lit);
    EXPECT_FALSE(w.kcmd[1]->lit);
}

TEST_F(MainBoxes, a_press_anywhere_on_the_revision_box_requests_the_revision)
{
    openPorts();
    // One press on the box itself and one on each label inside it must give the same request,
    // hence three equal messages.
    click(w.revbox, QPoint(5, 5));
    click(w.corerev);
    click(w.mainrev);
    EXPECT_EQ(sent(), std::vector<std::string>(3, "F0 7E 7F 11 00 F7"));
    // Ten data bytes, 01 to 0A, with a zero high-bits byte after the seventh and after the last.
    // Bytes 1 and 2 are the hardware, 3 to 6 the core, 7 to 10 the main revision.
    fromUnit("F0 7E 7F 21 0A 01 02 03 04 05 06 07 00 08 09 0A 00 F7");
    EXPECT_EQ(w.corerev->text(), "Core 03.04 Build 05.06 HW 01.02");
    EXPECT_EQ(w.mainrev->text(), "Main 07.08 Build 09.0A");
}

TEST_F(MainBoxes, gpio_out_is_sent_on_every_display_only_while_the_output_is_open)
{
    // Closed output: the strip changes, nothing is built or sent.
    clickLamp(w.gpout, 0);
    EXPECT_EQ(w.gpout->databyte, 1);
    EXPECT_EQ(ports().eListout->logModel()->log().size(), 0u);

    openPorts();
    // Bit 0 is still set from the click made while closed, so the clicks toggle 01 to 00, 04, 24
    // and 25. Each message carries the whole byte, not the changed bit.
    for (int bit : {0, 2, 5, 0})
        clickLamp(w.gpout, bit);
    EXPECT_EQ(sent(), std::vector<std::string>({"F0 7E 7F 0A 01 00 00 F7", "F0 7E 7F 0A 01 04 00 F7",
                                                "F0 7E 7F 0A 01 24 00 F7", "F0 7E 7F 0A 01 25 00 F7"}));
    clickLamp(w.gpout, 7);
    // Bit 7 does not fit a seven-bit data byte: A5 goes out as 25 with 01 in the high-bits byte.
    EXPECT_EQ(sent(), std::vector<std::string>{"F0 7E 7F 0A 01 25 01 F7"});
    EXPECT_EQ(w.gpout->gb->title(), "GPIO Output = $A5");
}

TEST_F(MainBoxes, test_gp_out_walks_the_bit_and_sends_it_only_while_the_output_is_open)
{
    // Closed: the bit still walks.
    EXPECT_TRUE(menu("TestGPout"));
    EXPECT_EQ(w.gpout->databyte, 1);
    EXPECT_EQ(ports().eListout->logModel()->log().size(), 0u);

    openPorts();
    // Seven steps carry the bit from 01 to 80. The eighth, below, pushes it out of the byte, and
    // the resulting 00 is sent too.
    for (int i = 0; i < 7; ++i)
        menu("TestGPout");
    sent();
    EXPECT_EQ(w.gpout->databyte, 0x80);
    EXPECT_TRUE(menu("TestGPout"));
    EXPECT_EQ(w.gpout->databyte, 0);
    EXPECT_EQ(sent(), std::vector<std::string>{"F0 7E 7F 0A 01 00 00 F7"});
}

TEST_F(MainBoxes, the_windows_menu_items_request_what_they_say)
{
    openPorts();
    EXPECT_TRUE(menu("TestRQGPIO"));
    EXPECT_TRUE(menu("TestRqRevision"));
    EXPECT_EQ(sent(), std::vector<std::string>({"F0 7E 7F 14 00 F7", "F0 7E 7F 11 00 F7"}));
    EXPECT_TRUE(menu("RefreshUPDConfig"));
    const std::vector<std::string> all = sent();
    // Stops here on a wrong count, since front() and back() need a list that is not empty.
    ASSERT_EQ(all.size(), 7u);
    EXPECT_EQ(all.front(), "F0 7E 7F 15 01 00 00 F7");
    EXPECT_EQ(all.back(), "F0 7E 7F 11 00 F7");
    EXPECT_EQ(platform::contentArea(w)->width(), 187);  // the view stays
    EXPECT_FALSE(platform::MenuHandlers::hasWindowHandler(&w, "ViewAdvanced"));
}

TEST_F(MainBoxes, gpio_inputs_show_on_the_input_strip_which_ignores_clicks)
{
    openPorts();
    fromUnit("F0 7E 7F 24 01 25 01 F7");
    EXPECT_EQ(w.gpin->databyte, 0xA5);
    EXPECT_EQ(w.gpin->gb->title(), "GPIO Input = $A5");
    clickLamp(w.gpin, 0);
    EXPECT_EQ(w.gpin->databyte, 0xA5);
    EXPECT_TRUE(sent().empty());
}

TEST_F(MainBoxes, the_download_box_moves_through_its_states)
{
    openPorts();
    const QByteArray image(60, '\x11');
    const QString file = firmware(image);
    // Sums up the box in one string: whether a file can be selected, whether reset is enabled, and
    // whether a download runs.
    auto state = [this] {
        return std::string(w.Firmware->isEnabled() ? "select" : "-") + (w.KReset->isEnabled() ? " reset" : " -")
               + (midisr::downfw ? " running" : "");
    };
    auto block = [](int n) {
        // The count, then n bytes packed in groups of seven.
        std::string s = "F0 7E 7F 04 ";
        char count[4];
        std::snprintf(count, sizeof count, "%02X", n);
        s += count;
        for (int i = 0; i < n; ++i) {
            s += " 11";
            // Closes a full group of seven or the shorter last one. With 28 bytes that is after 6,
            // 13, 20 and 27, with 4 bytes after 3. The byte is 00 because 11 has no high bit.
            if (i % 7 == 6 || i == n - 1)
                s += " 00";
        }
        return s + " F7";
    };

    EXPECT_EQ(state(), "- reset");
    click(w.Firmware);  // disabled: nothing happens
    EXPECT_TRUE(desktop.dialogs.empty());

    click(w.Download);
    EXPECT_EQ(state(), "select reset");
    EXPECT_EQ(sent(), std::vector<std::string>({"F0 7E 7F 09 00 F7", "F0 7E 7F 11 00 F7"}));

    // Cancelled: back to idle.
    desktop.answer.reset();
    click(w.Firmware);
    EXPECT_EQ(desktop.dialogs.size(), 1u);
    EXPECT_EQ(state(), "- reset");
    EXPECT_TRUE(sent().empty());

    click(w.Download);
    sent();
    desktop.answer = file;
    click(w.Firmware);
    EXPECT_EQ(state(), "select - running");
    EXPECT_EQ(rows(w.Desc), QStringList({QFileInfo(file).absoluteFilePath(), "unit.bin"}));
    // The first block goes out without waiting for the unit. The 60 bytes split into 28, 28 and 4,
    // and the count shows the bytes sent so far: 28, 56, 60.
    EXPECT_EQ(sent(), std::vector<std::string>{block(28)});
    EXPECT_EQ(w.DCount->text(), "28");

    // Pressed again while running: no dialog, the next block at once.
    click(w.Firmware);
    // Still two, the cancelled dialog and the accepted one.
    EXPECT_EQ(desktop.dialogs.size(), 2u);
    EXPECT_EQ(sent(), std::vector<std::string>{block(28)});
    EXPECT_EQ(w.DCount->text(), "56");

    fromUnit(kAck);
    EXPECT_EQ(sent(), std::vector<std::string>{block(4)});
    EXPECT_EQ(w.DCount->text(), "60");
    fromUnit("F0 7E 7F 7E 00 F7");  // a NAK sends nothing
    EXPECT_TRUE(sent().empty());
    fromUnit(kAck);
    // An acknowledgement with no bytes left sends a block of count 0, which ends the download and
    // enables both buttons again.
    EXPECT_EQ(sent(), std::vector<std::string>{"F0 7E 7F 04 00 F7"});
    EXPECT_EQ(state(), "select reset");
    EXPECT_EQ(w.DCount->text(), "60");

    click(w.KReset);
    EXPECT_EQ(state(), "- reset");
    EXPECT_EQ(sent(), std::vector<std::string>{"F0 7E 7F 03 00 F7"});

    // An empty file ends at once with the empty block; the count stays.
    desktop.answer = firmware(QByteArray());
    click(w.Download);
    sent();
    click(w.Firmware);
    EXPECT_EQ(sent(), std::vector<std::string>{"F0 7E 7F 04 00 F7"});
    EXPECT_EQ(state(), "select reset");
    EXPECT_EQ(w.DCount->text(), "60");
}

TEST_F(MainBoxes, a_firmware_file_that_is_not_regular_leaves_the_download_box_as_it_was)
{
    openPorts();
    // A finished download leaves its rows and its count.
    click(w.Download);
    desktop.answer = firmware(QByteArray(30, '\x11'));
    click(w.Firmware);
    // The 30 bytes went as 28 at the click and 2 at this acknowledgement; the next one brings the
    // empty block that clears downfw.
    fromUnit(kAck);
    fromUnit(kAck);
    ASSERT_FALSE(midisr::downfw);
    const QStringList desc = rows(w.Desc);
    ASSERT_EQ(desc.size(), 2);
    ASSERT_EQ(w.DCount->text(), "30");
    sent();

    struct Case {
        const char* what;
        std::function<bool(const QString&)> make;
    };
    const Case cases[] = {
        {"a named pipe with no writer", makeFifo},
        {"a link to /dev/zero", [](const QString& p) { return makeLink(p, "/dev/zero"); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new name for each case, as the pipe or link of the case before is still in the folder.
        const QString path = QDir(folder.path()).filePath(QStringLiteral("case%1.bin").arg(n++));
        ASSERT_TRUE(c.make(path)) << c.what;
        desktop.answer = path;
        desktop.messages.clear();
        {
            // Opening a pipe without a writer can block, and reading /dev/zero never reaches an
            // end. The inner scope ends the guard right after the click.
            const HangGuard guard(std::string("Select File on ") + c.what);
            click(w.Firmware);
        }
        ASSERT_EQ(desktop.messages.size(), 1) << c.what;
        EXPECT_TRUE(desktop.messages[0].startsWith("Couldn't open the firmware file " + path + ": "))
            << desktop.messages[0].toStdString();
        EXPECT_TRUE(desktop.messages[0].endsWith(", not a regular file")) << desktop.messages[0].toStdString();
        EXPECT_TRUE(w.Firmware->isEnabled()) << c.what;
        EXPECT_TRUE(w.KReset->isEnabled()) << c.what;
        EXPECT_FALSE(midisr::downfw) << c.what;
        EXPECT_EQ(rows(w.Desc), desc) << c.what;
        EXPECT_EQ(w.DCount->text(), "30") << c.what;
        EXPECT_TRUE(sent().empty()) << c.what;
    }

    // Another file can be chosen at once.
    desktop.answer = firmware(QByteArray(3, '\x11'));
    click(w.Firmware);
    // The whole file fits one block: count 03, three bytes, and the high-bits byte of the short
    // group.
    EXPECT_EQ(sent(), std::vector<std::string>{"F0 7E 7F 04 03 11 11 11 00 F7"});
    EXPECT_EQ(w.DCount->text(), "3");
}

TEST_F(MainBoxes, the_firmware_dialog_opens_in_documents_or_else_at_home_with_no_file_name_typed)
{
    const PrivateHome home;
    ASSERT_TRUE(home.valid());
    platform::QtDesktop qt;
    platform::setDesktop(&qt);
    // Puts the scripted desktop back however the test is left. Being declared after qt it is
    // destroyed first, so the platform layer does not keep a pointer to a dead desktop.
    struct Restore {
        ScriptedDesktop& scripted;
        ~Restore() { platform::setDesktop(&scripted); }
    } restore{desktop};
    // The order matters: the first pass needs a home without Documents, and the second creates it.
    for (bool documents : {false, true}) {
        if (documents) {
            ASSERT_TRUE(QDir(home.path()).mkdir("Documents"));
        }
        // Start values that no dialog would give, so a dialog that never came up or has no name
        // field fails the checks below.
        QString shown = "<no dialog>";
        QString typed = "<no name field>";
        QTimer::singleShot(0, &w, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            shown = dialog->directory().absolutePath();
            // The object name belongs to Qt's own file dialog; a native one would not offer this
            // field.
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                typed = name->text();
            // Rejecting lets the click on Firmware return. It also takes the box back to idle, so
            // each pass presses Download again.
            dialog->reject();
        });
        click(w.Download);
        click(w.Firmware);
        EXPECT_EQ(shown, documents ? home.filePath("Documents") : home.path());
        EXPECT_EQ(typed, "") << documents;
    }
}

TEST_F(MainBoxes, nothing_the_unit_sends_can_make_the_window_fail)
{
    openPorts();
    // The position follows MTC, whatever it holds.
    fromUnit("F0 7F 7F 01 01 21 02 03 04 F7");
    // The hour byte 21 holds the frame rate code above hour 1, and the caption must show only the
    // hour.
    EXPECT_EQ(w.mpoz->caption, "01:02:03:04");
    // A fixed seed gives the same messages on each run, so a failure can be repeated.
    std::mt19937 random(11);
    for (int i = 0; i < 500; ++i) {
        // Lengths run from 2 to 31, so some messages end before the header or the data they
        // announce is complete.
        ByteBuffer mb(2 + random() % 30);
        for (std::size_t k = 0; k < mb.size(); ++k)
            mb.set(static_cast<std::ptrdiff_t>(k), static_cast<std::uint8_t>(random() & 0x7F));
        const std::uint8_t kinds[][4] = {{0xF0, 0x7F, 0x7F, 0x01}, {0xF0, 0x7E, 0x7F, 0x21},
                                         {0xF0, 0x7E, 0x7F, 0x24}, {0xF0, 0x7E, 0x7F, 0x26}};
        const auto& head = kinds[random() % 4];
        for (int k = 0; k < 4 && k < static_cast<int>(mb.size()); ++k)
            mb.set(k, head[k]);
        // Written last, so that it wins over the header in short messages: one of two bytes
        // becomes F0 F7.
        mb.set(static_cast<std::ptrdiff_t>(mb.size() - 1), 0xF7);
        service.inject(unitIn, mb);
        // A quarter frame between the long messages mixes both forms of time code, also with
        // pieces that do not fit together.
        service.inject(unitIn, ByteBuffer{0xF1, static_cast<std::uint8_t>(random() & 0x7F)});
    }
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(midisr::update);
    EXPECT_TRUE(sent().empty());
}
