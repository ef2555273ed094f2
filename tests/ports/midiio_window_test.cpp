// The MIDI ports window itself: its controls, the send entry, the traffic
// logs and their file, visibility and resizing.

#include "platform/menuhandlers.h"
#include "ports/midithread.h"
#include "tests/ports/midiio_fixture.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/notafile.h"
#include "tests/support/windowsystem.h"

#include "platform/menubar.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <cerrno>
#include <cstring>

namespace {

// Design coordinates: from the top left of the content, below the menu bar.
QRect inWindow(const QWidget* w)
{
    // Mapping the widget's origin to the content area gives coordinates that don't depend on its
    // direct parent, so a control nested in a group box compares on the same scale as the box.
    // mapTo() needs the content area to be an ancestor of the widget.
    return QRect(w->mapTo(platform::contentArea(*w->window()), QPoint(0, 0)), w->size());
}

// A file that can't be opened yields a marker text rather than an empty string, so a missing file
// can't pass for an empty one.
QString readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    return QString::fromUtf8(f.readAll());
}

// The banners are spelled out here so that a change in the saved text shows up as a failed
// comparison. Each is expected on a line of its own, even when its log has no rows.
const QString kInBanner = QStringLiteral("***************** Midi In ***********************");
const QString kOutBanner = QStringLiteral("***************** Midi Out ***********************");

}  // namespace

using PortsWindow = PortsTest;

TEST_F(PortsWindow, every_control_stands_at_its_design_place_with_its_caption)
{
    midiio& w = window();
    struct Case {
        const char* name;
        QWidget* widget;
        QRect geometry;
        QString caption;
    };
    // Combo boxes have no caption and expect an empty one. The text of mtcstr is a single blank
    // until time code arrives, which is not the same as empty.
    const Case cases[] = {
        {"GroupBox1", w.GroupBox1, {5, 0, 231, 79}, "Midi Input"},
        {"midiin", w.midiin, {20, 22, 210, 20}, {}},
        {"minopen", w.minopen, {20, 52, 80, 21}, "open"},
        {"GroupBox2", w.GroupBox2, {248, 0, 231, 79}, "Midi Output"},
        {"MidiOut", w.MidiOut, {263, 22, 210, 20}, {}},
        {"moutopen", w.moutopen, {263, 52, 65, 21}, "open"},
        {"krefresk", w.krefresk, {494, 7, 80, 20}, "Refresh"},
        {"khide", w.khide, {484, 414, 80, 20}, "Hide"},
        {"eListin", w.eListin, {5, 94, 572, 152}, "Input Events"},
        {"eListout", w.eListout, {5, 258, 572, 152}, "Output Events"},
        {"kclear", w.kclear, {216, 414, 80, 20}, "Clear"},
        {"kinfo", w.kinfo, {372, 414, 75, 20}, "Info"},
        {"GroupBox3", w.GroupBox3, {494, 39, 80, 43}, "mtc"},
        {"mtcstr", w.mtcstr, {504, 60, 60, 13}, " "},
        {"PushButton1", w.PushButton1, {29, 414, 161, 20}, "Save to midiio.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(inWindow(c.widget), c.geometry);
        // Each kind of widget keeps its caption elsewhere, so the casts below pick the place by
        // type, and a log's caption is the header of its first column. A combo box matches none of
        // them and leaves this empty.
        QString caption;
        if (auto* box = qobject_cast<QGroupBox*>(c.widget))
            caption = box->title();
        else if (auto* button = qobject_cast<QPushButton*>(c.widget))
            caption = button->text();
        else if (auto* label = qobject_cast<QLabel*>(c.widget))
            caption = label->text();
        else if (auto* lamp = qobject_cast<qzkey*>(c.widget))
            caption = lamp->caption;
        else if (auto* log = qobject_cast<TrafficLogView*>(c.widget))
            caption = log->model()->headerData(0, Qt::Horizontal).toString();
        EXPECT_EQ(caption, c.caption);
    }
    EXPECT_EQ(w.windowTitle(), "Select Midi Input and Output Ports");
    EXPECT_EQ(w.size(), QSize(584, 442));
    EXPECT_EQ(w.minimumSize(), QSize(64, 64));
    EXPECT_EQ(w.maximumSize(), QSize(32000, 32000));
    EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(w.GroupBox1->font().pointSize(), 12);
    // The list text follows the application's font size, whereas the group box is fixed at 12
    // points.
    EXPECT_EQ(w.midiin->font().pointSize(), QApplication::font().pointSize());
    // Both lamps carry the design of every placed lamp; the text size follows the height.
    for (qzkey* lamp : {w.minopen, w.moutopen}) {
        EXPECT_EQ(lamp->litcolor, 0x80FF80u);
        EXPECT_EQ(lamp->textsize, 12);
        EXPECT_FALSE(lamp->lit);
    }
    EXPECT_TRUE(w.isVisible());
    // The window is on screen although fvisible is false: the flag records what setvisible() and
    // togvisible() last asked for, not what is shown.
    EXPECT_FALSE(w.fvisible);
    EXPECT_FALSE(w.midithread1->isRunning());
    EXPECT_EQ(w.midithread1->priority(), 5);
}

TEST_F(PortsWindow, the_window_exists_once_and_a_reference_after_close_makes_a_new_one)
{
    midiio* first = &window();
    EXPECT_EQ(&window(), first);
    // The call comes back to the test with the thread reported as running, which gives the close
    // below something to stop.
    first->midithread1->run();
    ASSERT_TRUE(first->midithread1->isRunning());
    EXPECT_TRUE(first->close());
    // Closing kills the polling thread and releases the window.
    EXPECT_FALSE(first->midithread1->isRunning());
    // Closing leaves the deletion to a posted event. No event loop runs here, so the test delivers
    // that event itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // ifExists() only looks, while window() creates the window when there is none, so the order of
    // these two checks matters.
    EXPECT_EQ(midiio::ifExists(), nullptr);
    EXPECT_NE(&window(), nullptr);
}

TEST_F(PortsWindow, a_reference_straight_after_close_gets_a_new_window_that_keeps_the_send_path)
{
    // A QPointer turns null when its object is destroyed, which lets the test tell a closed window
    // from a deleted one.
    QPointer<midiio> first = &window();
    ASSERT_TRUE(first->close());
    EXPECT_FALSE(midiio::ifExists());
    midiio* second = &window();
    EXPECT_NE(second, first.data());
    second->setvisible(true);

    // The old window is deleted while the new one is already in use. Its end must not wipe the
    // record of its successor, or ifExists() would return null here and sends would lose their
    // window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(midiio::ifExists(), second);
    EXPECT_TRUE(second->isVisible());
    midisr::cmd7e(0x11);  // still reaches the window that took over
    // The argument of cmd7e() becomes the fourth byte of the message: 0x11 gives F0 7E 7F 11 00
    // F7.
    EXPECT_EQ(rows(second->eListout).value(0), "Output: Long Data F0 7E 7F 11 00 F7 ");
}

TEST_F(PortsWindow, a_close_from_the_window_manager_hides_the_window_as_hide_does_and_keeps_its_ports)
{
    // Both ports are added before the window is first asked for, because the lamps are opened
    // below without a refresh and the lists must already offer them.
    const auto unitOut = service.addSource("Unit Out", "Korva");
    const auto unitIn = service.addDestination("Unit In", "Korva");
    QPointer<midiio> w = &window();
    for (qzkey* lamp : {w->minopen, w->moutopen})
        QTest::mouseClick(lamp, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(w->minopen->lit && w->moutopen->lit);
    w->setvisible(true);
    midisr::cmd7e(0x11);
    const QStringList logged = rows(w->eListout);
    ASSERT_EQ(logged.value(0), "Output: Long Data F0 7E 7F 11 00 F7 ");
    // From here on the service and the status recorder count afresh, so the checks after the close
    // see only what the close and the later sends cause.
    service.clearSent();
    status.calls.clear();

    // False means the window did not accept the close. Delivering deferred deletions right after
    // it shows that none was posted for the window either.
    EXPECT_FALSE(closeFromWindowSystem(*w));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(midiio::ifExists(), w.data());
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->fvisible);  // as the Hide button leaves it
    EXPECT_TRUE(w->minopen->lit);
    EXPECT_TRUE(w->moutopen->lit);
    EXPECT_EQ(rows(w->eListout), logged);
    EXPECT_TRUE(status.calls.empty());

    // Hidden, it still sends (without a row) and still logs what arrives.
    midisr::cmd7e(0x14);
    ASSERT_EQ(service.sentTo(unitIn).size(), 1u);
    EXPECT_EQ(service.sentTo(unitIn)[0], (ByteBuffer{0xF0, 0x7E, 0x7F, 0x14, 0x00, 0xF7}));
    EXPECT_EQ(rows(w->eListout), logged);
    service.inject(unitOut, ByteBuffer{0x80, 0x40, 0x00});
    EXPECT_EQ(rows(w->eListin).value(0), "note off: 80 40 00 ");
    // The single report comes from the send and is true with both lamps lit. The injected note off
    // adds no report of its own.
    EXPECT_EQ(status.calls, std::vector<std::string>{"midiok true"});

    // Shown again (View > Midi Ports), the same window logs its sends again;
    // the program's own close still closes it.
    w->show();
    midisr::cmd7e(0x11);
    EXPECT_EQ(rows(w->eListout).size(), logged.size() + 1);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(midiio::ifExists(), nullptr);
}

TEST_F(PortsWindow, the_send_entry_reports_readiness_then_logs_then_sends)
{
    midiio& w = window();
    const ByteBuffer revision{0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7};
    // The row is not there yet when the state is reported.
    std::vector<qsizetype> rowsAtReport;
    // The callback notes the number of rows at the moment of the report. It sees 0 while the log
    // holds one row afterwards, which proves that the report comes before the row.
    status.onMidiOk = [&](bool) { rowsAtReport.push_back(rows(w.eListout).size()); };

    midisr::cmd7e(0x11);
    // No lamp was opened, so the state reported is false. The row is logged all the same, and only
    // the transmission is left out.
    EXPECT_EQ(status.calls, std::vector<std::string>{"midiok false"});
    EXPECT_EQ(rowsAtReport, std::vector<qsizetype>{0});
    EXPECT_EQ(rows(w.eListout), QStringList{"Output: Long Data F0 7E 7F 11 00 F7 "});
    EXPECT_TRUE(service.sent().empty());  // output lamp unlit: nothing leaves
    EXPECT_TRUE(desktop.messages.isEmpty());

    // Hidden: no row, and a main window that shows the ports window when MIDI
    // is not ready gets the row logged after all.
    w.setvisible(false);
    // With no reaction to the report the window stays hidden, so this send adds no row and the
    // count remains 1.
    status.onMidiOk = nullptr;
    w.outlong(revision);
    EXPECT_EQ(rows(w.eListout).size(), 1);
    // This callback shows the window from within the report. The second row appears only if
    // outlong() checks visibility after reporting; a check made earlier would still find the
    // window hidden and skip the row.
    status.onMidiOk = [&](bool ok) {
        if (!ok)
            w.setvisible(true);
    };
    w.setvisible(false);
    w.outlong(revision);
    EXPECT_EQ(rows(w.eListout).size(), 2);
}

TEST_F(PortsWindow, the_short_send_logs_its_row_without_reporting_readiness)
{
    midiio& w = window();
    // The window is visible at this point while fvisible is still false, so the row depends on
    // real visibility and not on the flag. The plain hide() below then suppresses the next row.
    w.outshort(ByteBuffer{0x90, 0x40, 0x7F});
    EXPECT_EQ(rows(w.eListout), QStringList{"Output: Short Data 90 40 7F "});
    EXPECT_TRUE(status.calls.empty());
    w.hide();
    w.outshort(ByteBuffer{0x80, 0x40, 0x00});
    EXPECT_EQ(rows(w.eListout).size(), 1);
}

TEST_F(PortsWindow, input_rows_follow_the_input_list_own_setting_not_the_window)
{
    midiio& w = window();
    w.setvisible(false);
    // In Qt a child's isVisible() is false whenever its window is hidden, so a check made with it
    // would drop this row. What counts is whether the list itself has been hidden, as it is next.
    midisr::parsemidi(ByteBuffer{0x80, 0x40, 0x00});
    EXPECT_EQ(rows(w.eListin), QStringList{"note off: 80 40 00 "});
    w.eListin->hide();
    midisr::parsemidi(ByteBuffer{0xF8});
    EXPECT_EQ(rows(w.eListin).size(), 1);

    midisr::parseMTC(0x72);
    // The value is shown in hexadecimal, since 0x72 would read 114 in decimal. There is no leading
    // zero: 0x05 appears as "5".
    EXPECT_EQ(w.mtcstr->text(), "72");
}

TEST_F(PortsWindow, clear_empties_both_logs_and_keeps_the_mtc_text)
{
    midiio& w = window();
    midisr::parsemidi(ByteBuffer{0x80, 0x40, 0x00});
    midisr::parseMTC(0x05);
    midisr::cmd7e(0x11);
    QTest::mouseClick(w.kclear, Qt::LeftButton);
    EXPECT_TRUE(rows(w.eListin).isEmpty());
    EXPECT_TRUE(rows(w.eListout).isEmpty());
    // rows() reads the log behind the model, while this asks the model the view draws from. Both
    // have to be empty, or the view would show rows that no longer exist.
    EXPECT_EQ(w.eListin->model()->rowCount(), 0);
    EXPECT_EQ(w.mtcstr->text(), "5");
}

TEST_F(PortsWindow, save_writes_both_banners_and_the_rows_newest_first_replacing_the_file)
{
    midiio& w = window();
    const QString path = QDir(folder.path()).filePath("midiio.txt");
    EXPECT_EQ(midiio::logFilePath(), path);

    w.PushButton1->click();
    EXPECT_EQ(readFile(path), kInBanner + "\n" + kOutBanner + "\n");

    midisr::cmd7e(0x11);
    w.PushButton1->click();
    EXPECT_EQ(readFile(path), kInBanner + "\n" + kOutBanner + "\nOutput: Long Data F0 7E 7F 11 00 F7 \n");

    // The note off arrives first and the control change second, so in the saved file the control
    // change has to come first.
    midisr::parsemidi(ByteBuffer{0x80, 0x40, 0x00});
    midisr::parsemidi(ByteBuffer{0xB0, 0x07, 0x64});
    w.PushButton1->click();
    w.PushButton1->click();  // replaced, not appended to
    EXPECT_EQ(readFile(path), kInBanner + "\ncontrol change: B0 07 64 \nnote off: 80 40 00 \n" + kOutBanner
                                  + "\nOutput: Long Data F0 7E 7F 11 00 F7 \n");
    EXPECT_TRUE(desktop.messages.isEmpty());
    EXPECT_EQ(rows(w.eListin).size(), 2);  // the logs keep their rows
}

TEST_F(PortsWindow, a_failed_save_says_so_and_leaves_the_previous_file_whole)
{
    midiio& w = window();
    const QString path = midiio::logFilePath();
    // This first save, made with empty logs, is the file that must survive the failures below.
    w.PushButton1->click();
    const QString before = readFile(path);

    // Enough rows that the file outgrows a small size limit.
    for (int i = 0; i < 400; ++i)
        midisr::cmd7e(0x11);
    {
        // A row takes 37 bytes with its newline, so 111 of the 400 rows already pass 4096 bytes.
        // The limit lasts only for this block, and the reads and the second save run without it.
        const FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.active());
        w.PushButton1->click();
    }

    EXPECT_EQ(readFile(path).size(), before.size());
    // The old content must be there in full, so writing straight into the existing file would not
    // do: it would be cut short or emptied before the error came up.
    EXPECT_EQ(readFile(path), before);
    ASSERT_EQ(desktop.messages.size(), 1);
    EXPECT_EQ(desktop.messages[0],
              "Couldn't save the traffic logs to " + path + ": " + QString::fromLocal8Bit(std::strerror(EFBIG)));

    // A folder that does not exist is reported the same way.
    platform::setAppFolder(folder.filePath("gone"));
    // The message list is not cleared after the first failure, so one more report makes two.
    w.PushButton1->click();
    EXPECT_EQ(desktop.messages.size(), 2);
}

TEST_F(PortsWindow, a_save_over_a_link_to_a_device_leaves_the_device_and_names_the_reason)
{
    midiio& w = window();
    const QString path = midiio::logFilePath();
    // A private node: a save that replaced it must not cost the machine a device.
    const QString node = QDir(folder.path()).filePath("node");
    ASSERT_TRUE(makeZeroNode(node));
    ASSERT_TRUE(makeLink(path, node));
    // The helper may leave either a device or a named pipe, and the expected reason follows the
    // kind that is really there.
    const QString kind = isDeviceNode(node) ? "it is a device" : "it is a named pipe";

    w.PushButton1->click();
    EXPECT_EQ(desktop.messages,
              QStringList{"Couldn't save the traffic logs to " + path + ": " + kind + ", not a regular file"});
    // The link must still point to the node, so the refused save has not put a regular file in the
    // link's place.
    EXPECT_EQ(QFileInfo(path).symLinkTarget(), node);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(node).constData(), &st), 0);
    // The node is examined under its own name, apart from the link. Had the save followed the link
    // and replaced the target, a regular file would be found here.
    EXPECT_FALSE(S_ISREG(st.st_mode));
}

TEST_F(PortsWindow, info_shows_the_loss_counters_and_zeros_without_a_device_list)
{
    midiio& w = window();
    // Info is asked once before the refresh, which must give zeros, and once after it, when one
    // lost data block and two lost events have been counted.
    w.kinfo->click();
    w.winRefreshmidi();
    service.countDataLost();
    service.countEventLost();
    service.countEventLost();
    w.kinfo->click();
    EXPECT_EQ(desktop.messages,
              QStringList({"0 data blocks lost and 0 events lost.", "1 data blocks lost and 2 events lost."}));
}

TEST_F(PortsWindow, visibility_follows_setvisible_while_hide_and_a_direct_show_leave_fvisible)
{
    midiio& w = window();
    struct Step {
        const char* what;
        std::function<void()> act;
        bool visible;
        bool fvisible;
    };
    // The steps share one window, and each starts from the state the last one left. togvisible()
    // flips fvisible and applies the result without looking at the screen. After Hide the flag is
    // still true, so the toggle makes it false and hides a hidden window. After a direct show the
    // flag is false, so the toggle makes it true and nothing visible changes.
    const Step steps[] = {
        {"setvisible(true)", [&] { w.setvisible(true); }, true, true},
        {"Hide button", [&] { w.khide->click(); }, false, true},
        {"togvisible hides (no visible change)", [&] { w.togvisible(); }, false, false},
        {"togvisible shows", [&] { w.togvisible(); }, true, true},
        {"togvisible hides", [&] { w.togvisible(); }, false, false},
        {"View > Midi Ports shows directly", [&] { w.show(); }, true, false},
        {"togvisible shows (no visible change)", [&] { w.togvisible(); }, true, true},
        {"togvisible hides", [&] { w.togvisible(); }, false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(w.isVisible(), s.visible);
        EXPECT_EQ(w.fvisible, s.fvisible);
    }
}

TEST_F(PortsWindow, resizing_changes_only_the_width_of_both_logs)
{
    midiio& w = window();
    std::map<QWidget*, QRect> before;
    // Only direct children are recorded, since their geometry is relative to the content area
    // itself.
    for (QWidget* c : platform::contentArea(w)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        before[c] = c->geometry();
    w.resize(300, 500);
    // Each log is 12 narrower than the window: 584 gives 572 and 300 gives 288. The extra height
    // of 500 leaves the logs at 152.
    EXPECT_EQ(inWindow(w.eListin), QRect(5, 94, 288, 152));
    EXPECT_EQ(inWindow(w.eListout), QRect(5, 258, 288, 152));
    for (auto [c, g] : before) {
        if (c != w.eListin && c != w.eListout) {
            EXPECT_EQ(c->geometry(), g) << c->metaObject()->className();
        }
    }
    // Going back to the first size must restore the first width, so repeated resizing may not
    // build up an error.
    w.resize(584, 442);
    EXPECT_EQ(w.eListin->width(), 572);
}

TEST_F(PortsWindow, help_manuals_is_handled_by_the_window_with_the_pdf_chooser)
{
    midiio& w = window();
    // Nothing in this test registers the handler, so it must have come with the creation of the
    // window.
    ASSERT_TRUE(platform::MenuHandlers::hasWindowHandler(&w, "HelpManuals"));
    EXPECT_TRUE(platform::MenuHandlers::dispatch("HelpManuals", &w));
    // The desktop object records the chooser, which lets the test check its title.
    ASSERT_EQ(desktop.dialogs.size(), 1u);
    EXPECT_EQ(desktop.dialogs[0].title, "Select a pdf file");
}
