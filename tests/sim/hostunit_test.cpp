// The host's protocol module and the simulated unit, each with its own packing,
// talking to each other: what one builds, the other must read.
#include "sim/simulatedunit.h"

#include "link/midisr.h"
#include "tests/support/recordingviews.h"
#include "tests/support/scripteddesktop.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

class HostAndUnit : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The module keeps its state in globals, so it is reset before and after each test to keep
        // one from affecting the next.
        midisr::reset();
        midisr::init();
        midisr::update = false;
    }
    void TearDown() override { midisr::reset(); }

    // Hands every message the host sent to the unit, and every reply back to
    // the host's decoder, until neither side has anything more to say.
    void exchange()
    {
        while (!views.sent.empty()) {
            // The queue is emptied before the messages are fed in, because decoding a reply can
            // make the host send more, as an ack releases the next firmware block. The outer loop
            // picks those up.
            const std::vector<ByteBuffer> sent = std::move(views.sent);
            views.sent.clear();
            for (const ByteBuffer& m : sent)
                for (const auto& reply : unit.feed(m.bytes()))
                    midisr::parsemidimb3(ByteBuffer(std::span<const std::uint8_t>(reply)));
        }
    }
    // The calls into the windows, without the sends and the input rows.
    Calls effects()
    {
        Calls out;
        // rfind with position 0 matches only at the start of the string, so it drops entries by
        // prefix and not by a word further in.
        for (auto& c : views.take())
            if (c.rfind("send ", 0) != 0 && c.rfind("row: ", 0) != 0 && c.rfind("mtc ", 0) != 0)
                out.push_back(c);
        return out;
    }

    RecordingViews views;
    SimulatedUnit unit;
};

}  // namespace

TEST_F(HostAndUnit, configurationWrittenByTheHostReadsBackIntoItsMirrors)
{
    SimulatedUnit::Block b12{};
    // The cast keeps the low eight bits: element 4 is 0x84, while element 29 is 0x101 and is
    // stored as 0x01. These values are set in the unit directly, so the host can learn them only
    // by reading.
    for (std::size_t i = 0; i < b12.size(); ++i)
        b12[i] = static_cast<std::uint8_t>(0x70 + i * 5);  // bit 7 set from element 4 on
    unit.setBlock(12, b12);
    midisr::setconfig(6, 8, 1);
    midisr::setconfig(6, 32, 0x7F);
    midisr::setconfig(5, 0, 3);
    midisr::setconfig(12, 10, 4);
    exchange();
    EXPECT_EQ(unit.block(6)[8], 1);
    EXPECT_EQ(unit.block(6)[32], 0x7F);
    EXPECT_EQ(unit.block(12)[10], 4);
    // Drops the calls recorded while writing, so that the check below counts only those caused by
    // the read requests.
    views.take();

    // Eight values a reply: five requests cover a block of 33.
    int requests = 0;
    // The low nibble of each code is the block number: 5, 6 and 12. Offsets 0, 8, 16, 24 and 32
    // make five requests a block and fifteen in all, each expected to cause one "updconf".
    for (const std::uint8_t code : {0x15, 0x16, 0x1C})
        for (std::uint8_t offset = 0; offset <= 32; offset += 8, ++requests)
            midisr::rqconfig(code, offset);
    exchange();
    EXPECT_EQ(effects(), Calls(static_cast<std::size_t>(requests), "updconf"));
    for (const std::uint8_t b : {5, 6, 12})
        EXPECT_EQ(views.mirrors[b], unit.block(b)) << int(b);
}

TEST_F(HostAndUnit, revisionGpioAndPositionRepliesAreShownAsTheUnitMeantThem)
{
    // Each pair of bytes forms one number: 01 02 is shown as HW 01.02 and 05 86 as Build 05.86.
    // The values 0x86, 0xFA and 0xA5 have bit 7 set, so they show whether that bit survives the
    // packing.
    unit.setRevision({0x01, 0x02, 0x03, 0x04, 0x05, 0x86, 0x07, 0x08, 0x09, 0xFA});
    unit.setGpioInputs(0xA5);
    midisr::cmd7e(0x11);
    midisr::cmd7e(0x14);
    midisr::midilocate("12:34:56:24");
    midisr::midicmd1(3);
    exchange();
    // Frame 24 of second 56 is followed by frame 00 of second 57, so the position advances at 25
    // frames a second.
    EXPECT_EQ(effects(), (Calls{
                             "corerev Core 03.04 Build 05.86 HW 01.02",
                             "mainrev Main 07.08 Build 09.FA",
                             "gpin A5",
                             "updpoz 12:34:56:24",
                             "updpoz 12:34:56:24",
                             "updpoz 12:34:57:00",
                             "updpoz 12:34:57:01",
                             "updpoz 12:34:57:02",
                         }));
}

TEST_F(HostAndUnit, aFirmwareFileArrivesWholeBlockByBlockReleasedByAcks)
{
    ScriptedDesktop desktop;
    QTemporaryDir dir;
    struct Case {
        int size;
        int blocks;  // the empty block included
    };
    // A block carries 28 bytes and an empty one ends the transfer. 56 bytes fill two blocks
    // exactly, which makes three; 61 need three and make four; 1000 need 36 and make 37. An empty
    // file sends just the closing block.
    for (const Case c : {Case{0, 1}, Case{1, 2}, Case{56, 3}, Case{61, 4}, Case{1000, 37}}) {
        QByteArray bytes;
        // The factor 151 is odd, so all 256 byte values occur before the pattern repeats, and a
        // lost or swapped block changes the result.
        for (int i = 0; i < c.size; ++i)
            bytes.append(static_cast<char>((i * 151 + 7) & 0xFF));
        const QString path = dir.filePath(QString("fw%1.bin").arg(c.size));
        {
            // The inner scope closes the file, which flushes the bytes to disk before the host
            // reads them.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        desktop.answer = path;
        midisr::initdownfware();
        ASSERT_TRUE(midisr::downfw);
        midisr::binsend();
        exchange();

        EXPECT_FALSE(midisr::downfw) << c.size;
        EXPECT_TRUE(unit.firmwareComplete()) << c.size;
        EXPECT_EQ(unit.firmwareBlocks(), c.blocks) << c.size;
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(unit.firmware().data()),
                             static_cast<qsizetype>(unit.firmware().size())),
                  bytes)
            << c.size;
    }
}

TEST_F(HostAndUnit, aNakOrSilenceHoldsTheDownloadUntilTheNextAck)
{
    ScriptedDesktop desktop;
    QTemporaryDir dir;
    const QString path = dir.filePath("fw.bin");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(60, '\x81'));
    }
    for (const auto reply : {SimulatedUnit::FirmwareReply::nak, SimulatedUnit::FirmwareReply::silent}) {
        // A fresh unit for each reply kind, so that the firmware stored in the first pass does not
        // count in the second.
        unit = SimulatedUnit{};
        unit.setFirmwareReply(reply);
        desktop.answer = path;
        midisr::initdownfware();
        midisr::binsend();
        exchange();
        EXPECT_TRUE(midisr::downfw);
        // The unit has stored the first block of 28 bytes, but without an ack the host sends no
        // more and the download stays open.
        EXPECT_EQ(unit.firmware().size(), 28u);

        unit.setFirmwareReply(SimulatedUnit::FirmwareReply::ack);
        midisr::binsend();  // "Select File" pressed again while the download runs
        exchange();
        EXPECT_FALSE(midisr::downfw);
        // Exactly 60 bytes, so the block that was held up appears once in the result and not
        // twice.
        EXPECT_EQ(unit.firmware(), std::vector<std::uint8_t>(60, 0x81));
    }
}
