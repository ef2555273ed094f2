// The whole application over a real MIDI transport: a private JACK server
// with the dummy driver, the simulated unit on two ports of its own (as
// scripts/run offers it), and the program started as its main() starts it.
// Everything a user does goes through clicks, keys and menu items.

#include "jackrig.h"
#include "waituntil.h"

#include "app/mainwin.h"
#include "app/startup.h"
#include "controls/keybd.h"
#include "controls/led8h.h"
#include "controls/mselect.h"
#include "controls/qzkey.h"
#include "controls/trackarmf.h"
#include "link/config.h"
#include "link/midisr.h"
#include "platform/desktop.h"
#include "platform/implicitinstance.h"
#include "platform/menubar.h"
#include "ports/midiio.h"
#include "sim/simulatedunit.h"
#include "sim/virtualunitports.h"
#include "tests/app/unitconfig.h"
#include "tests/sim/messagehex.h"
#include "tests/support/firmwarefile.h"
#include "tests/support/freshprogramstate.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Generous: these only stop a stalled run, they time nothing.
constexpr int kReplyWaitMs = 30000;
constexpr int kDownloadWaitMs = 240000;
constexpr int kFirmwareBytes = 50 * 1024 + 13;

// The Qt desktop, except that the file dialog and the message box are
// answered from the test: quitting goes on to the application's own.
class DialogsFromTest final : public platform::Desktop {
public:
    explicit DialogsFromTest(platform::Desktop& application) : application_(application)
    {
        platform::setDesktop(this);
    }
    ~DialogsFromTest() override { platform::setDesktop(&application_); }

    std::optional<QString> answer;
    QStringList messages;

    std::optional<QString> chooseFile(const QString&, const platform::FileType&, const QString&) override
    {
        return answer;
    }
    QString openWithViewer(const QString&) override { return QStringLiteral("no viewer in this test"); }
    void showMessage(const QString& text) override { messages << text; }
    void quit(int exitCode) override { application_.quit(exitCode); }

private:
    platform::Desktop& application_;
};

class ApplicationOverJack : public ::testing::Test, protected FreshProgramState {
protected:
    void SetUp() override
    {
        if (const std::string why = JackServer::whyUnusable(); !why.empty())
            GTEST_SKIP() << why;
        // Synchronous: a download never sends a block again, so one ACK lost
        // in a cycle that a client missed would stall it.
        rig = std::make_unique<JackRig>("korva-app-e2e-" + std::to_string(::getpid()), 256,
                                        JackRig::Wiring::none, JackServer::Mode::synchronous);
        ASSERT_EQ(rig->problem(), "");

        giveUnitConfig(unit);
        unitPorts = std::make_unique<VirtualUnitPorts>(unit);
        ASSERT_TRUE(unitPorts->open()) << unitPorts->lastProblem().toStdString();

        app = korva::startup();
        dialogs = std::make_unique<DialogsFromTest>(platform::desktop());
    }

    // Runs after a failed test too, so that no server outlives it.
    void TearDown() override
    {
        dialogs.reset();
        delete platform::ImplicitInstance<trackarmf>::ifExists();
        if (keybd::exists())
            delete &keybd::instance();
        delete midiio::ifExists();
        delete mainwin::ifExists();
        app.reset();
        unitPorts.reset();
        rig.reset();
    }

    std::string xruns() const { return rig ? rig->xrunText() : std::string(); }

    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, 4)); }
    static void choose(mainwin& w, const char* item) { platform::menuItem(w, QString::fromLatin1(item))->trigger(); }

    // The ports window's rows for the unit's two ports, chosen and opened with the lamps.
    static bool openUnitPorts()
    {
        midiio& ports = midiio::instance();
        const int in = ports.midiin->findText(VirtualUnitPorts::outputName(), Qt::MatchExactly);
        const int out = ports.MidiOut->findText(VirtualUnitPorts::inputName(), Qt::MatchExactly);
        if (in < 0 || out < 0)
            return false;
        ports.midiin->setCurrentIndex(in);
        ports.MidiOut->setCurrentIndex(out);
        click(ports.minopen);
        click(ports.moutopen);
        return ports.minopen->lit && ports.moutopen->lit;
    }

    // Presses "Locate" and, once the keypad shows, moves it, types the keys and confirms.
    static void locate(mainwin& w, const QString& digits, QPoint keypadAt)
    {
        QTimer::singleShot(0, &w, [digits, keypadAt] {
            keybd& keypad = keybd::instance();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&keypad));
            keypad.move(keypadAt);
            for (QChar c : digits)
                QTest::keyClick(keypad.poz, static_cast<Qt::Key>(Qt::Key_0 + c.digitValue()));
            QTest::keyClick(keypad.poz, Qt::Key_Return);
        });
        click(w.locatek);
    }

    std::unique_ptr<JackRig> rig;
    SimulatedUnit unit;
    std::unique_ptr<VirtualUnitPorts> unitPorts;
    std::unique_ptr<App> app;
    std::unique_ptr<DialogsFromTest> dialogs;
};

}  // namespace

TEST_F(ApplicationOverJack, a_session_from_start_up_to_quit_reaches_the_unit_and_shows_what_it_answers)
{
    // 1. Start-up: the main window and the ports window, and the lamps lit on the unit's ports.
    mainwin& w = mainwin::instance();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.width(), 187);
    EXPECT_EQ(w.showmidi->caption, "Midi Not Enabled");
    ASSERT_TRUE(openUnitPorts()) << "the ports window lists no unit ports";
    EXPECT_EQ(w.showmidi->caption, "Show Midi I/O");

    // 2. View > Advanced reads the configuration back onto every selector, and the revision.
    choose(w, "ViewAdvanced");
    EXPECT_EQ(w.width(), 538);
    ASSERT_TRUE(waitUntil([&] { return selectorItems(w) == unitConfigItems(); }, kReplyWaitMs))
        << selectorItems(w).join(", ").toStdString() << xruns();
    ASSERT_TRUE(waitUntil([&] { return w.mainrev->text() != "mainrev"; }, kReplyWaitMs)) << xruns();
    EXPECT_EQ(w.corerev->text(), "Core 02.05 Build 00.1F HW 01.00");
    EXPECT_EQ(w.mainrev->text(), "Main 01.03 Build 00.AA");

    // 3. A choice in a selector changes the unit's configuration.
    QTest::keyClick(w.tcgstd->Cb1, Qt::Key_Down);
    EXPECT_EQ(w.tcgstd->Cb1->currentText(), "FILM 24i");
    ASSERT_TRUE(waitUntil([&] { return unit.block(5)[2] == 2; }, kReplyWaitMs)) << xruns();

    // 4. Locate through the keypad, then Play and Stop.
    locate(w, "1234", QPoint(321, 123));
    ASSERT_EQ(w.lastlocate, "00:12:34:00");
    const QString keypadTitle = keybd::instance().windowTitle();  // its position is stored under it
    EXPECT_TRUE(w.locatek->lit);
    click(w.kcmd[0]);
    click(w.kcmd[1]);
    ASSERT_TRUE(waitUntil([&] { return unit.transport().size() >= 3; }, kReplyWaitMs)) << xruns();
    EXPECT_EQ(hex(unit.transport()),
              hex({{0xF0, 0x7F, 0x7F, 0x06, 0x44, 0x06, 0x01, 0x20, 0x0C, 0x22, 0x00, 0x00, 0xF7},
                   {0xF0, 0x7F, 0x7F, 0x06, 0x02, 0xF7},
                   {0xF0, 0x7F, 0x7F, 0x06, 0x01, 0xF7}}));

    // 5. GPIO out reaches the unit; GPIO in shows on gpin.
    click(w.gpout->bit[0]);
    click(w.gpout->bit[7]);
    ASSERT_TRUE(waitUntil([&] { return unit.gpioOutputs() == w.gpout->databyte; }, kReplyWaitMs)) << xruns();
    EXPECT_NE(w.gpout->databyte, 0);
    unit.setGpioInputs(0xA6);
    choose(w, "TestRQGPIO");
    ASSERT_TRUE(waitUntil([&] { return w.gpin->databyte == 0xA6; }, kReplyWaitMs)) << xruns();

    // 6. A firmware file arrives byte for byte, DCount showing the count.
    const QByteArray firmware = firmwareBytes(kFirmwareBytes);
    const QString path = folder.filePath("korva.bin");
    ASSERT_TRUE(writeFile(path, firmware));
    click(w.Download);
    ASSERT_TRUE(w.Firmware->isEnabled());
    dialogs->answer = path;
    click(w.Firmware);
    EXPECT_FALSE(w.KReset->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return unit.downloadsCompleted() == 1; }, kDownloadWaitMs))
        << "the download stalled at " << midisr::sentlen << " bytes" << xruns();
    EXPECT_TRUE(QByteArray(reinterpret_cast<const char*>(unit.firmware().data()),
                           static_cast<qsizetype>(unit.firmware().size()))
                == firmware)
        << "the unit's copy differs from the file";
    EXPECT_EQ(w.DCount->text(), QString::number(kFirmwareBytes));
    EXPECT_TRUE(w.KReset->isEnabled());

    // 7. File > Quit writes "zovodod.ini" with the keypad's position, and ends the program.
    QTimer::singleShot(kReplyWaitMs, qApp, [] { QCoreApplication::exit(1); });  // a quit that never comes
    choose(w, "FileQuit");
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(mainwin::ifExists(), nullptr);
    EXPECT_EQ(midiio::ifExists(), nullptr);
    QFile ini(folder.filePath("zovodod.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(ini.readAll()).split('\n');
    const auto value = [&](const QString& key) {
        const qsizetype at = lines.indexOf(key);
        return at >= 0 && at + 1 < lines.size() ? lines[at + 1] : QString();
    };
    EXPECT_EQ(value(keypadTitle + "_left"), "321") << lines.join(" | ").toStdString();
    EXPECT_EQ(value(keypadTitle + "_top"), "123");
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join("; ").toStdString();
}
