#include "link/midisr.h"
#include "link/qzsr.h"
#include "tests/support/hangguard.h"
#include "tests/support/notafile.h"
#include "tests/support/recordingviews.h"
#include "tests/support/scripteddesktop.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace {

using Calls = std::vector<std::string>;

// The two answers differ in the fourth byte alone: 0x7F for ack, 0x7E for nak.
const ByteBuffer ack{0xF0, 0x7E, 0x7F, 0x7F, 0x00, 0xF7};
const ByteBuffer nak{0xF0, 0x7E, 0x7F, 0x7E, 0x00, 0xF7};

class FirmwareDownload : public ::testing::Test {
protected:
    void SetUp() override
    {
        midisr::reset();
        midisr::init();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { midisr::reset(); }

    QString file(const QByteArray& bytes, const QString& name = "unit.bin")
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    static QByteArray counting(int n, int first = 0)
    {
        // The bytes count up from first, so a block that is lost, repeated or out of order changes
        // the joined result.
        QByteArray b;
        for (int i = 0; i < n; ++i)
            b.append(static_cast<char>(first + i));
        return b;
    }
    // What the download box does on "Select File" with no download running.
    void selectFile(const QString& path)
    {
        // The answer has to be in place before initdownfware(), which asks for the file. After a
        // cancelled or failed choice downfw stays false and no block is sent.
        desktop.answer = path;
        midisr::initdownfware();
        if (midisr::downfw)
            midisr::binsend();
    }
    // The firmware bytes carried by every block sent, unpacked.
    static QByteArray carried(const ByteBuffer& block)
    {
        // Unpacking changes the buffer in place, so it works on a copy and leaves the recorded
        // block as it was sent. Afterwards byte 4 holds the count and the file bytes start at byte
        // 5.
        ByteBuffer mb = block;
        midisr::m72h8(mb);
        QByteArray out;
        for (int k = 0; k < mb.get(4); ++k)
            out.append(static_cast<char>(mb.get(5 + k)));
        return out;
    }

    QTemporaryDir dir;
    ScriptedDesktop desktop;
    RecordingViews views;
};

TEST_F(FirmwareDownload, a_60_byte_file_goes_out_in_blocks_of_28_28_and_4_then_the_empty_block)
{
    const QString path = file(counting(60));
    selectFile(path);
    EXPECT_TRUE(midisr::downfw);
    // The first block went out with the choice itself. These two acks release bytes 28 to 55 and
    // 56 to 59, and the third releases the empty block.
    midisr::parsemidimb3(ack);
    midisr::parsemidimb3(ack);
    EXPECT_TRUE(midisr::downfw);
    midisr::parsemidimb3(ack);
    EXPECT_FALSE(midisr::downfw);
    midisr::parsemidimb3(ack);  // releases nothing any more

    ASSERT_EQ(views.sent.size(), 4u);
    // A full block is 5 leading bytes, 28 data bytes, 4 high-bit bytes (one for every 7 data
    // bytes) and the closing F7: 38 in all.
    EXPECT_EQ(views.sent[0].size(), 38u);
    EXPECT_EQ(views.sent[1].size(), 38u);
    // The last four bytes of the file are 56 to 59, or 38 to 3B in hex. The 00 behind them is
    // their high-bit byte, as all are below 0x80.
    EXPECT_EQ(qzsr::mb2hex(views.sent[2], 11), "F0 7E 7F 04 04 38 39 3A 3B 00 F7 ");
    EXPECT_EQ(qzsr::mb2hex(views.sent[3], 6), "F0 7E 7F 04 00 F7 ");
    EXPECT_EQ(carried(views.sent[0]) + carried(views.sent[1]) + carried(views.sent[2]), counting(60));

    Calls shown;
    // Leaves out sent messages and traffic rows, so the order of the remaining display calls can
    // be compared as a whole.
    for (const std::string& c : views.calls)
        if (c.rfind("send", 0) != 0 && c.rfind("row", 0) != 0)
            shown.push_back(c);
    EXPECT_EQ(shown, (Calls{"desc clear", "desc " + QFileInfo(path).absoluteFilePath().toStdString(),
                            "desc unit.bin", "dcount 28", "dcount 56", "dcount 60", "reset enabled"}));
    EXPECT_EQ(desktop.dialogs.at(0).title, "Select a Bin file");
}

TEST_F(FirmwareDownload, a_file_of_whole_blocks_ends_with_the_empty_block_after_the_last_ack)
{
    selectFile(file(counting(56)));
    midisr::parsemidimb3(ack);
    ASSERT_EQ(views.sent.size(), 2u);
    // All 56 bytes are out after two blocks, yet the download counts as running until the next ack
    // has released the empty block.
    EXPECT_TRUE(midisr::downfw);
    midisr::parsemidimb3(ack);
    ASSERT_EQ(views.sent.size(), 3u);
    EXPECT_EQ(views.sent[2], (ByteBuffer{0xF0, 0x7E, 0x7F, 0x04, 0x00, 0xF7}));
    EXPECT_FALSE(midisr::downfw);
}

TEST_F(FirmwareDownload, an_empty_file_sends_only_the_empty_block_and_ends_at_once)
{
    selectFile(file({}));
    // No ack is needed here: with nothing to read, the first binsend() already sends the closing
    // block.
    ASSERT_EQ(views.sent.size(), 1u);
    EXPECT_EQ(views.sent[0], (ByteBuffer{0xF0, 0x7E, 0x7F, 0x04, 0x00, 0xF7}));
    EXPECT_FALSE(midisr::downfw);
    EXPECT_EQ(views.calls.back(), "send F0 7E 7F 04 00 F7 ");
    EXPECT_NE(std::find(views.calls.begin(), views.calls.end(), "reset enabled"), views.calls.end());
    for (const std::string& c : views.calls)
        EXPECT_NE(c.rfind("dcount", 0), 0u) << c;
}

TEST_F(FirmwareDownload, high_bits_of_file_bytes_travel_in_the_high_bit_bytes)
{
    // The file holds 0x80 to 0x9B: low seven bits 0 to 27, high bit always set. Each group has
    // seven low parts and then a byte with their high bits. For g = 1, bytes 13 to 19 hold 7 to
    // 13, and byte 20 is 0x7F, seven set bits.
    selectFile(file(counting(28, 0x80)));
    const ByteBuffer& block = views.sent.at(0);
    for (int g = 0; g < 4; ++g) {
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(block.get(5 + 8 * g + i), 7 * g + i);
        EXPECT_EQ(block.get(12 + 8 * g), 0x7F);
    }
}

TEST_F(FirmwareDownload, every_ack_releases_one_block_and_a_nak_releases_none)
{
    selectFile(file(counting(200)));
    midisr::parsemidimb3(nak);
    EXPECT_EQ(views.sent.size(), 1u);
    midisr::parsemidimb3(ack);
    midisr::parsemidimb3(ack);
    EXPECT_EQ(views.sent.size(), 3u);
    // "Select File" pressed while the download runs sends the next block at once.
    midisr::binsend();
    EXPECT_EQ(views.sent.size(), 4u);
    // Four blocks of 28 bytes have gone out, the one sent without an ack included.
    EXPECT_EQ(midisr::sentlen, 112);
}

TEST_F(FirmwareDownload, a_cancelled_choice_starts_nothing_and_leaves_the_description)
{
    // A dialog answer without a value stands for a cancelled choice.
    desktop.answer.reset();
    midisr::initdownfware();
    EXPECT_FALSE(midisr::downfw);
    midisr::binsend();
    midisr::parsemidimb3(ack);
    EXPECT_TRUE(views.sent.empty());
    for (const std::string& c : views.calls)
        EXPECT_NE(c.rfind("desc", 0), 0u) << c;
}

TEST_F(FirmwareDownload, a_file_that_cannot_be_opened_starts_nothing_and_says_why)
{
    selectFile(dir.filePath("gone.bin"));
    EXPECT_FALSE(midisr::downfw);
    // Neither a direct call nor an ack may send anything while no download is running.
    midisr::binsend();
    midisr::parsemidimb3(ack);
    EXPECT_TRUE(views.sent.empty());
    ASSERT_EQ(desktop.messages.size(), 1);
    EXPECT_TRUE(desktop.messages[0].contains("gone.bin"));
}

TEST_F(FirmwareDownload, only_a_regular_file_starts_a_download_and_anything_else_is_named_with_why)
{
    const QString held = dir.filePath("held.bin");
    ASSERT_TRUE(makeFifo(held));
    // A writer that never writes: a plain open no longer waits, and the pipe
    // has no bytes yet.
    const int writer = ::open(QFile::encodeName(held).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    struct Case {
        const char* what;
        std::function<bool(const QString&)> make;
        const char* why;
    };
    const Case cases[] = {
        {"a named pipe with no writer", makeFifo, "it is a named pipe, not a regular file"},
        {"a named pipe that a writer holds open", [&](const QString& p) { return makeLink(p, held); },
         "it is a named pipe, not a regular file"},
        {"a link to /dev/zero", [](const QString& p) { return makeLink(p, "/dev/zero"); },
         "it is a device, not a regular file"},
        {"a folder", [](const QString& p) { return QDir().mkdir(p); }, "it is a folder, not a regular file"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("case%1.bin").arg(n++));
        ASSERT_TRUE(c.make(path)) << c.what;
        desktop.messages.clear();
        desktop.answer = path;
        midisr::FirmwareChoice choice{};
        {
            const HangGuard guard(std::string("choosing ") + c.what);
            choice = midisr::initdownfware();
            if (midisr::downfw)
                midisr::binsend();
        }
        EXPECT_EQ(choice, midisr::FirmwareChoice::refused) << c.what;
        EXPECT_FALSE(midisr::downfw) << c.what;
        midisr::parsemidimb3(ack);
        EXPECT_TRUE(views.sent.empty()) << c.what;
        EXPECT_EQ(desktop.messages, QStringList{"Couldn't open the firmware file " + path + ": " + c.why}) << c.what;
    }
    ::close(writer);
    // Neither the description nor the count nor "Reset" was touched.
    for (const std::string& c : views.calls)
        EXPECT_EQ(c.rfind("row", 0), 0u) << c;
}

TEST_F(FirmwareDownload, a_new_choice_starts_again_from_byte_zero)
{
    selectFile(file(counting(30)));
    midisr::parsemidimb3(ack);
    // The 30 bytes need a block of 28 and one of 2. The first ack releases the second block, and
    // this one the empty block, which ends the download.
    midisr::parsemidimb3(ack);
    ASSERT_FALSE(midisr::downfw);
    views.sent.clear();
    selectFile(file(counting(10, 5), "second.bin"));
    // The count starts over: 10, not 30 + 10. The second file begins with 5 and not 0, so bytes of
    // the first file could not pass for its own.
    EXPECT_EQ(midisr::sentlen, 10);
    EXPECT_EQ(carried(views.sent.at(0)), counting(10, 5));
}

}  // namespace
