// A session from start-up to quit over JACK, against the simulated unit.

#include "tests/app/app_e2e_fixture.h"

#include "controls/led8h.h"
#include "controls/mselect.h"
#include "link/config.h"
#include "link/midisr.h"
#include "tests/sim/messagehex.h"
#include "tests/support/firmwarefile.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kDownloadWaitMs = 240000;
constexpr int kFirmwareBytes = 50 * 1024 + 13;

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
