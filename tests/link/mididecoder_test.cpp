/*
 * Feeds hex-written packets into the midisr decoder and compares the ordered list of calls that
 * reach the recording views with the expected list. The decoder keeps its reassembly buffer, byte
 * count and quarter-frame values outside the fixture, so each test starts from reset() followed by
 * init(). One table of cases is replayed three ways: delivered as written, with its system
 * exclusive messages cut in two, and with the views disconnected. The remaining tests cover what
 * depends on earlier packets, such as continuation pieces, buffer overflow and time code built up
 * over several messages.
 */
#include "link/midisr.h"
#include "tests/support/hexbytes.h"
#include "tests/support/recordingviews.h"

#include <gtest/gtest.h>

namespace {

using Calls = std::vector<std::string>;

class MidiDecoder : public ::testing::Test {
protected:
    // Runs once per test, not once per table case, so the cases of a loop share decoder state and
    // none may leave behind something that changes the next.
    void SetUp() override
    {
        midisr::reset();
        midisr::init();
    }
    void TearDown() override { midisr::reset(); }

    // Each string is one received packet.
    Calls receive(const std::vector<std::string>& packets)
    {
        // Discards calls left over from earlier steps, so the result holds only what these packets
        // caused. Decoder state is kept, which lets a test continue one message over several
        // receive() calls.
        views.take();
        for (const std::string& p : packets)
            midisr::parsemidimb3(hexbytes(p));
        return views.take();
    }
    // Built with the fixture, before SetUp runs, so calls must still reach it after reset() and
    // init().
    RecordingViews views;
};

struct DecodeCase {
    const char* rule;
    std::vector<std::string> packets;
    // Expected calls in order. Rows show the bytes as received, while decoded calls show values
    // with bit 7 restored: in the GPIO case 25 followed by the high-bit byte 01 becomes A5,
    // because bit 0 of 01 supplies the top bit of the first value.
    Calls calls;
};

// Cases whose outcome is the same whether a message arrives whole or not.
const std::vector<DecodeCase> wholeMessages = {
    {"note on gives no row", {"90 40 7F"}, {}},
    {"note off is logged", {"80 40 00"}, {"row: note off: 80 40 00 "}},
    {"poly key pressure is logged", {"A1 40 10"}, {"row: poly key pressure: A1 40 10 "}},
    {"program change is logged", {"C0 05"}, {"row: program change: C0 05 "}},
    {"channel pressure is logged", {"D3 20"}, {"row: Channel Pressure: D3 20 "}},
    {"pitch wheel is logged", {"E0 00 40"}, {"row: Pitch Wheel: E0 00 40 "}},
    {"a real-time byte is logged and nothing else", {"F8"}, {"row: realtime: F8 "}},
    {"active sensing is logged like any real-time byte", {"FE"}, {"row: realtime: FE "}},
    {"only the first message of a packet is decoded, its row shows all bytes",
     {"B0 07 64 C0 05"}, {"row: control change: B0 07 64 C0 05 "}},
    {"system common messages give no row", {"F2 10 20", "F3 01", "F6"}, {}},
    {"a revision reply with six payload bytes empties the Main text",
     {"F0 7E 7F 21 06 01 02 03 04 05 06 00 F7"},
     {"row: parsesysx: F0 7E 7F 21 06 01 02 03 04 05 06 00 F7 ",
      "corerev Core 03.04 Build 05.06 HW 01.02", "mainrev "}},
    {"a revision reply with ten payload bytes sets both texts",
     {"F0 7E 7F 21 0A 01 02 03 04 05 06 0A 00 0B 0C 0D 00 F7"},
     {"row: parsesysx: F0 7E 7F 21 0A 01 02 03 04 05 06 0A 00 0B 0C 0D 00 F7 ",
      "corerev Core 03.04 Build 05.06 HW 01.02", "mainrev Main 0A.0B Build 0C.0D"}},
    {"revision bytes with bit 7 set come back from the high-bit byte",
     {"F0 7E 7F 21 06 01 02 03 04 05 06 3F F7"},
     {"row: parsesysx: F0 7E 7F 21 06 01 02 03 04 05 06 3F F7 ",
      "corerev Core 83.84 Build 85.86 HW 81.82", "mainrev "}},
    {"a revision reply with N of 7 to 9 reads the Main part at the offsets of ten bytes",
     {"F0 7E 7F 21 08 01 02 03 04 05 06 07 00 08 00 0A 0B F7"},
     {"row: parsesysx: F0 7E 7F 21 08 01 02 03 04 05 06 07 00 08 00 0A 0B F7 ",
      "corerev Core 03.04 Build 05.06 HW 01.02", "mainrev Main 07.08 Build 08.00"}},
    {"a revision reply with N below 6 is only logged",
     {"F0 7E 7F 21 05 01 02 03 04 05 00 F7"},
     {"row: parsesysx: F0 7E 7F 21 05 01 02 03 04 05 00 F7 "}},
    {"a revision reply announcing more than it holds is only logged",
     {"F0 7E 7F 21 0A 01 02 03 04 05 06 00 F7"},
     {"row: parsesysx: F0 7E 7F 21 0A 01 02 03 04 05 06 00 F7 "}},
    {"a GPIO input reply reaches the input strip",
     {"F0 7E 7F 24 01 25 01 F7"}, {"row: parsesysx: F0 7E 7F 24 01 25 01 F7 ", "gpin A5"}},
    {"a GPIO input reply without its byte is only logged",
     {"F0 7E 7F 24 01 F7"}, {"row: parsesysx: F0 7E 7F 24 01 F7 "}},
    {"a configuration reply stores its values then updates once",
     {"F0 7E 7F 26 03 08 01 02 00 F7"},
     {"row: parsesysx: F0 7E 7F 26 03 08 01 02 00 F7 ", "updconf"}},
    {"a configuration reply with only a start offset still updates",
     {"F0 7E 7F 25 01 04 00 F7"}, {"row: parsesysx: F0 7E 7F 25 01 04 00 F7 ", "updconf"}},
    {"a NAK is only logged", {"F0 7E 7F 7E 00 F7"}, {"row: parsesysx: F0 7E 7F 7E 00 F7 "}},
    {"an ACK with no download running sends nothing",
     {"F0 7E 7F 7F 00 F7"}, {"row: parsesysx: F0 7E 7F 7F 00 F7 "}},
    {"an unknown unit message code is only logged",
     {"F0 7E 7F 33 00 F7"}, {"row: parsesysx: F0 7E 7F 33 00 F7 "}},
    {"an MTC full frame shows its time without the rate bits",
     {"F0 7F 7F 01 01 61 02 03 04 F7"},
     {"row: parsesysx: F0 7F 7F 01 01 61 02 03 04 F7 ", "updpoz 01:02:03:04"}},
    {"an MTC full frame cut short is only logged",
     {"F0 7F 7F 01 01 61 02 03 F7"}, {"row: parsesysx: F0 7F 7F 01 01 61 02 03 F7 "}},
    {"an MMC command from the unit is only logged",
     {"F0 7F 7F 06 02 F7"}, {"row: parsesysx: F0 7F 7F 06 02 F7 "}},
    {"another manufacturer's message is only logged",
     {"F0 41 10 42 12 F7"}, {"row: parsesysx: F0 41 10 42 12 F7 "}},
    {"a message with a three-byte manufacturer id gives no row",
     {"F0 00 20 33 01 02 F7"}, {}},
    {"a unit message of four bytes is only logged", {"F0 7E 7F 21"}, {"row: parsesysx: F0 7E 7F 21 "}},
    {"a unit message of five bytes is only logged",
     {"F0 7E 7F 26 F7"}, {"row: parsesysx: F0 7E 7F 26 F7 "}},
};

TEST_F(MidiDecoder, each_message_is_dispatched_logged_and_decoded)
{
    for (const DecodeCase& c : wholeMessages)
        EXPECT_EQ(receive(c.packets), c.calls) << c.rule;
}

// A head of one to three bytes has to be held back silently, and the row must appear once, for the
// joined message. Longer heads are not tried: the table shows that F0 7E 7F 21, four bytes without
// F7, is logged at once as a message of its own.
TEST_F(MidiDecoder, each_system_exclusive_message_decodes_the_same_when_split_after_its_first_bytes)
{
    for (const DecodeCase& c : wholeMessages) {
        const ByteBuffer whole = hexbytes(c.packets[0]);
        // Only single packets framed by F0 and F7 qualify. Without the closing F7 a split message
        // would never be completed, so its row would not come.
        if (c.packets.size() != 1 || whole.get(0) != 0xF0 || whole.get(whole.size() - 1) != 0xF7)
            continue;
        for (std::size_t cut = 1; cut <= 3; ++cut) {
            std::string head, tail;
            for (std::size_t i = 0; i < whole.size(); ++i) {
                // Two hex digits, a space and the terminating null fill the four bytes exactly.
                char b[4];
                std::snprintf(b, sizeof b, "%02X ", whole.get(static_cast<std::ptrdiff_t>(i)));
                (i < cut ? head : tail) += b;
            }
            EXPECT_EQ(receive({head, tail}), c.calls) << c.rule << " (cut after " << cut << ")";
        }
    }
}

TEST_F(MidiDecoder, a_split_message_is_decoded_once_when_its_F7_arrives)
{
    EXPECT_EQ(receive({"F0 7E 7F", "24 01", "25 01"}), Calls{});
    EXPECT_EQ(receive({"F7"}), (Calls{"row: parsesysx: F0 7E 7F 24 01 25 01 F7 ", "gpin A5"}));
}

TEST_F(MidiDecoder, bytes_after_a_completed_split_message_are_appended_after_it)
{
    // The count is reset only by a start piece, so the next pieces follow the
    // message just decoded.
    receive({"F0 7E", "7F 24 01 25 01 F7 00"});
    // Two bytes from the start piece plus seven from the next make 9: the eight-byte message and
    // the 00 that followed its F7.
    EXPECT_EQ(midisr::sysxlen, 9);
}

TEST_F(MidiDecoder, configuration_values_go_into_the_mirror_of_their_block)
{
    // The low half of the code names the block (26 is block 6, 2C is block 12). The count 03
    // covers the start offset 08 and two values, which therefore land at 8 and 9.
    receive({"F0 7E 7F 26 03 08 01 02 00 F7"});
    EXPECT_EQ(views.mirrors[6][8], 1);
    EXPECT_EQ(views.mirrors[6][9], 2);

    receive({"F0 7E 7F 25 03 00 07 09 00 F7", "F0 7E 7F 2C 02 05 01 00 F7"});
    EXPECT_EQ(views.mirrors[5][0], 7);
    EXPECT_EQ(views.mirrors[5][1], 9);
    EXPECT_EQ(views.mirrors[12][5], 1);
    EXPECT_EQ(views.mirrors[6][0], 0);
}

TEST_F(MidiDecoder, configuration_values_past_the_end_of_the_mirror_are_dropped)
{
    const auto before = views.mirrors;
    // Offset 1F is 31, so the values 1, 2 and 3 aim at 31, 32 and 33. The update call still comes
    // although the last one is dropped.
    EXPECT_EQ(receive({"F0 7E 7F 26 04 1F 01 02 03 00 F7"}).back(), "updconf");
    EXPECT_EQ(views.mirrors[6][31], 1);
    EXPECT_EQ(views.mirrors[6][32], 2);
    EXPECT_EQ(views.mirrors[5], before.at(5));
    EXPECT_EQ(views.mirrors[12], before.at(12));

    // Offset 7F is 127, so both values fall outside and the 1 stored at 31 must survive.
    receive({"F0 7E 7F 26 03 7F 05 06 00 F7"});
    EXPECT_EQ(views.mirrors[6][31], 1);
}

TEST_F(MidiDecoder, a_count_announcing_more_values_than_the_reply_holds_stores_only_those_it_holds)
{
    EXPECT_EQ(receive({"F0 7E 7F 26 10 00 01 02 F7"}),
              (Calls{"row: parsesysx: F0 7E 7F 26 10 00 01 02 F7 ", "updconf"}));
    EXPECT_EQ(views.mirrors[6][0], 1);
    EXPECT_EQ(views.mirrors[6][1], 2);
    // The count 10 is hexadecimal and announces 16 bytes, but only the offset and two values
    // precede F7. A zero here shows that F7 itself was not stored as a third value.
    EXPECT_EQ(views.mirrors[6][2], 0);
}

TEST_F(MidiDecoder, quarter_frames_show_the_position_after_piece_seven)
{
    // The high digit is the piece number and the low digit its value, low half first. Pieces 2 and
    // 3 carry 4 and 3, giving hex 34, or 52 seconds. Piece 7 carries 2, which holds only rate
    // bits, so the hour stays 01.
    const Calls calls = receive({"F1 05", "F1 10", "F1 24", "F1 33", "F1 46", "F1 50", "F1 61", "F1 72"});
    EXPECT_EQ(calls, (Calls{"mtc 5", "mtc 10", "mtc 24", "mtc 33", "mtc 46", "mtc 50", "mtc 61", "mtc 72",
                            "updpoz 01:06:52:05"}));
    // The rate bits stay dropped; the next eight pieces build on the values as they stand.
    EXPECT_EQ(receive({"F1 06"}), Calls{"mtc 6"});
    // Piece 7 alone triggers the position, even though only piece 0 was renewed since the last
    // one; the other values are reused.
    EXPECT_EQ(receive({"F1 72"}).back(), "updpoz 01:06:52:06");
    // Piece numbers 8 and 15 are passed on as received but change no position.
    EXPECT_EQ(receive({"F1 80", "F1 F3"}), (Calls{"mtc 80", "mtc F3"}));
    EXPECT_EQ(receive({"F1"}), Calls{});
}

TEST_F(MidiDecoder, a_full_frame_leaves_the_quarter_frame_values_alone)
{
    receive({"F1 05", "F0 7F 7F 01 01 61 02 03 04 F7"});
    // The full frame carried hour 01 and frame 04, yet the value 5 from piece 0 and the untouched
    // hour remain.
    EXPECT_EQ(midisr::qff, 5);
    EXPECT_EQ(midisr::qfh, 0);
}

TEST_F(MidiDecoder, a_split_message_that_outgrows_the_reassembly_buffer_is_dropped)
{
    std::string flood;
    for (int i = 0; i < 100; ++i)
        flood += "01 ";
    EXPECT_EQ(receive({"F0 7E 7F", "24 01 25 01 " + flood + "F7"}), Calls{});
    // The pieces add up to 108 bytes, but the count stops at the buffer size of 64.
    EXPECT_EQ(midisr::sysxlen, 64);
    EXPECT_EQ(midisr::sysxmb->size(), 64u);
    // A late F7 must not complete the truncated message; it stays dropped until a new start piece
    // or a reset.
    EXPECT_EQ(receive({"F7"}), Calls{});
    // The next start piece begins afresh.
    EXPECT_EQ(receive({"F0 7E 7F", "24 01 25 01 F7"}),
              (Calls{"row: parsesysx: F0 7E 7F 24 01 25 01 F7 ", "gpin A5"}));

    // Going back to the state at program start forgets an overflow too.
    receive({"F0 7E 7F", flood});
    midisr::reset();
    midisr::init();
    // These bytes have no start piece, so they decode only if both the overflow and the old count
    // are gone.
    EXPECT_EQ(receive({"7E 7F 11 00 F7"}), Calls{"row: parsesysx: 7E 7F 11 00 F7 "});
}

TEST_F(MidiDecoder, continuation_bytes_without_a_start_piece_fill_the_buffer_from_offset_zero)
{
    EXPECT_EQ(receive({"7E 7F 11 00 F7"}), Calls{"row: parsesysx: 7E 7F 11 00 F7 "});
}

TEST_F(MidiDecoder, messages_as_strings_and_three_byte_short_messages_decode_like_packets)
{
    views.take();
    midisr::parsemidistr(std::string("\xF0\x7E\x7F\x24\x01\x25\x01\xF7", 8));
    midisr::parsemidistr("");
    midisr::parsemidi(hexbytes("90 40 7F"));
    // The first byte is below 80 and so is no status byte. Neither this nor the note on before it
    // gives a row, which leaves the note off as the only short message in the result.
    midisr::parsemidi(hexbytes("40 00 00"));
    midisr::parsemidi(hexbytes("80 40 00"));
    EXPECT_EQ(views.take(), (Calls{"row: parsesysx: F0 7E 7F 24 01 25 01 F7 ", "gpin A5",
                                   "row: note off: 80 40 00 "}));
}

TEST_F(MidiDecoder, nothing_happens_for_empty_packets_or_before_anything_is_connected)
{
    midisr::parsemidimb3(ByteBuffer());
    EXPECT_TRUE(views.calls.empty());
    midisr::setSendEntry(nullptr);
    midisr::setPortsView(nullptr);
    midisr::setMainView(nullptr);
    // Replays the whole table so that each kind of message meets the missing views, not just one.
    for (const DecodeCase& c : wholeMessages)
        for (const std::string& p : c.packets)
            midisr::parsemidimb3(hexbytes(p));
    EXPECT_TRUE(views.calls.empty());
}

}  // namespace
