// End to end over a real MIDI transport: a private JACK server with the dummy
// driver, the simulated unit program on its own ports, and the MIDI ports
// window opened on them with lamp clicks. Two thru clients stand for the
// cable: the host sends to korvatounit:in, which the unit hears on
// korvatounit:out; the unit answers to korvafromunit:in, which the host hears
// on korvafromunit:out.

#include "jackrig.h"
#include "unitprogram.h"
#include "waituntil.h"

#include "sim/simulatedunit.h"
#include "tests/ports/midiio_fixture.h"
#include "tests/support/firmwarefile.h"

#include <QFile>
#include <QTest>

#include <algorithm>
#include <unistd.h>

namespace {

// Generous: these only stop a stalled run, they time nothing.
constexpr int kReplyWaitMs = 30000;
constexpr int kDownloadWaitMs = 180000;

int rowOf(const QComboBox* box, const QString& text) { return box->findText(text, Qt::MatchExactly); }

std::string hex2(std::uint8_t b) { return qzsr::byte2hex(b); }

std::size_t count(const std::vector<std::string>& calls, const std::string& call)
{
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
}

class EndToEnd : public PortsTest {
protected:
    EndToEnd() : PortsTest(false) {}

    void SetUp() override
    {
        if (const std::string why = JackServer::whyUnusable(); !why.empty())
            GTEST_SKIP() << why;
        cable_ = std::make_unique<JackRig>("korva-e2e-" + std::to_string(::getpid()));
        ASSERT_EQ(cable_->problem(), "");
        unitFirmware_ = folder.filePath("unit.bin");
        unit_ = std::make_unique<UnitProgram>(QStringLiteral(KORVA_SIM_UNIT),
                                              QString::fromStdString(cable_->unitSource()),
                                              QString::fromStdString(cable_->unitDestination()),
                                              QStringList{"--firmware", unitFirmware_});
        ASSERT_TRUE(unit_->started()) << "korva_sim_unit did not start";
        ASSERT_TRUE(unit_->waitForLine("ready", kReplyWaitMs)) << "the simulated unit found no ports";
    }

    // Runs after a failed test too, so no server or program outlives it.
    void TearDown() override
    {
        delete midiio::ifExists();
        unit_.reset();
        cable_.reset();
    }

    std::string xrunText() const { return cable_ ? cable_->xrunText() : std::string(); }

    bool waitForCall(const std::string& call, std::size_t times = 1, int ms = kReplyWaitMs)
    {
        return waitUntil([&] { return count(main.calls, call) >= times; }, ms);
    }

    std::unique_ptr<JackRig> cable_;
    std::unique_ptr<UnitProgram> unit_;
    QString unitFirmware_;
};

}  // namespace

TEST_F(EndToEnd, the_unit_answers_revision_and_configuration_and_takes_a_firmware_file_byte_for_byte)
{
    midiio& w = window();
    const int in = rowOf(w.midiin, QString::fromStdString(cable_->hostSource()));
    const int out = rowOf(w.MidiOut, QString::fromStdString(cable_->hostDestination()));
    ASSERT_GE(in, 0) << "no source row for the unit in: " << items(w.midiin).join(", ").toStdString();
    ASSERT_GE(out, 0) << "no destination row for the unit in: " << items(w.MidiOut).join(", ").toStdString();
    w.midiin->setCurrentIndex(in);
    w.MidiOut->setCurrentIndex(out);
    QTest::mouseClick(w.minopen, Qt::LeftButton);
    QTest::mouseClick(w.moutopen, Qt::LeftButton);
    ASSERT_TRUE(w.minopen->lit && w.moutopen->lit);
    EXPECT_EQ(status.calls, std::vector<std::string>({"midiok false", "midiok true"}));

    // Revision.
    const SimulatedUnit::Revision r = SimulatedUnit().revision();
    midisr::cmd7e(0x11);
    ASSERT_TRUE(waitUntil([&] { return main.calls.size() >= 2; }, kReplyWaitMs)) << "no revision" << xrunText();
    EXPECT_EQ(main.calls[0], "corerev Core " + hex2(r[2]) + "." + hex2(r[3]) + " Build " + hex2(r[4]) + "."
                                 + hex2(r[5]) + " HW " + hex2(r[0]) + "." + hex2(r[1]));
    EXPECT_EQ(main.calls[1], "mainrev Main " + hex2(r[6]) + "." + hex2(r[7]) + " Build " + hex2(r[8]) + "."
                                 + hex2(r[9]));

    // Configuration: write three values, then read back what the main window's
    // read-back asks for, over mirrors that start with a marker value.
    for (auto& [block, mirror] : main.mirrors)
        mirror.fill(0x55);
    midisr::setconfig(5, 3, 2);
    midisr::setconfig(6, 9, 3);
    midisr::setconfig(12, 14, 1);
    const std::pair<std::uint8_t, std::uint8_t> requests[] = {{0x15, 0}, {0x16, 0}, {0x16, 8},
                                                             {0x16, 0x10}, {0x1C, 0}, {0x1C, 8}};
    for (const auto& [code, offset] : requests)
        midisr::rqconfig(code, offset);
    ASSERT_TRUE(waitForCall("updconf", 6)) << count(main.calls, "updconf") << " of 6 replies" << xrunText();
    MainView::ConfigMirror expected5, expected6, expected12;
    expected5.fill(0x55);
    expected6.fill(0x55);
    expected12.fill(0x55);
    std::fill_n(expected5.begin(), 8, 0);
    std::fill_n(expected6.begin(), 24, 0);
    std::fill_n(expected12.begin(), 16, 0);
    expected5[3] = 2;
    expected6[9] = 3;
    expected12[14] = 1;
    EXPECT_EQ(main.mirrors[5], expected5);
    EXPECT_EQ(main.mirrors[6], expected6);
    EXPECT_EQ(main.mirrors[12], expected12);

    // Firmware: every byte value, a length that is not a multiple of 28.
    const QByteArray firmware = firmwareBytes(2 * 1024 + 13);
    const QString path = folder.filePath("korva.bin");
    ASSERT_TRUE(writeFile(path, firmware));
    desktop.answer = path;
    midisr::initdownfware();
    ASSERT_TRUE(midisr::downfw);
    midisr::binsend();  // ACKs drive the rest
    ASSERT_TRUE(unit_->waitForLine(QStringLiteral("firmware %1").arg(firmware.size()), kDownloadWaitMs))
        << "download stalled at " << midisr::sentlen << " bytes" << xrunText();
    ASSERT_TRUE(waitForCall("reset enabled"));
    EXPECT_FALSE(midisr::downfw);
    EXPECT_EQ(midisr::sentlen, firmware.size());
    QFile copy(unitFirmware_);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_TRUE(copy.readAll() == firmware) << "the unit's copy differs from the file";
    EXPECT_TRUE(desktop.messages.isEmpty()) << desktop.messages.join("; ").toStdString();
}
