/*
 * Tests how midisr builds and reads system exclusive messages. A builder fills a buffer, the
 * framing step packs the payload into 7-bit bytes and cuts the buffer to its length, and the
 * result goes out through the views, where RecordingViews keeps it for comparison. The later tests
 * call packing, unpacking and the track bitmap conversion directly on buffers. midisr keeps its
 * state at namespace level, so the fixture resets it around each test.
 */
#include "link/midisr.h"
#include "link/qzsr.h"
#include "tests/support/hexbytes.h"
#include "tests/support/recordingviews.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// The views member is constructed before SetUp runs, so it is in place when midisr starts. The
// update flag is cleared because setconfig sends nothing while it is set.
class UnitCodec : public ::testing::Test {
protected:
    void SetUp() override
    {
        midisr::reset();
        midisr::init();
        midisr::update = false;
    }
    void TearDown() override { midisr::reset(); }
    RecordingViews views;
};

// Shows the whole buffer, so a wrong length shows up as well as a wrong byte.
std::string hex(const ByteBuffer& mb) { return qzsr::mb2hex(mb, static_cast<int>(mb.size())); }

struct BuilderCase {
    const char* rule;
    std::function<void()> build;
    // The messages expected, in order of sending; the "send " that the recorder puts in front is
    // added when comparing.
    std::vector<std::string> sent;
};

// Payload bytes travel without bit 7, which moves to an extra byte after them. For setconfig(6,
// 0x81, 0x90) the values go as 01 10, and the extra byte is 03 because both lost their top bit.
TEST_F(UnitCodec, every_builder_sends_exactly_the_bytes_of_its_message)
{
    // Locate adds 0x20 to the hours: 12 is 0x0C and goes out as 2C. With 99 hours, 0x63 + 0x20 =
    // 0x83 is cut to 7 bits and gives 03. In "xx:5" the minutes read 5, while the frames are the
    // last two characters, ":5", and read 0.
    const std::vector<BuilderCase> cases = {
        {"a revision request has no payload", [] { midisr::cmd7e(0x11); }, {"F0 7E 7F 11 00 F7 "}},
        {"a configuration request carries its start offset",
         [] { midisr::rqconfig(0x16, 8); }, {"F0 7E 7F 16 01 08 00 F7 "}},
        {"a configuration write is followed by the written notice",
         [] { midisr::setconfig(5, 3, 2); },
         {"F0 7E 7F 05 02 03 02 00 F7 ", "F0 7E 7F 07 00 F7 "}},
        {"a configuration value of 0x80 or more travels in the high-bit byte",
         [] { midisr::setconfig(6, 0x81, 0x90); },
         {"F0 7E 7F 06 02 01 10 03 F7 ", "F0 7E 7F 07 00 F7 "}},
        {"stop", [] { midisr::midicmd1(1); }, {"F0 7F 7F 06 01 F7 "}},
        {"pause", [] { midisr::midicmd1(2); }, {"F0 7F 7F 06 09 F7 "}},
        {"play", [] { midisr::midicmd1(3); }, {"F0 7F 7F 06 02 F7 "}},
        {"reverse play has no MMC command", [] { midisr::midicmd1(4); }, {"F0 7F 7F 06 00 F7 "}},
        {"fast forward", [] { midisr::midicmd1(5); }, {"F0 7F 7F 06 04 F7 "}},
        {"rewind", [] { midisr::midicmd1(6); }, {"F0 7F 7F 06 05 F7 "}},
        {"cue has no MMC command", [] { midisr::midicmd1(11); }, {"F0 7F 7F 06 00 F7 "}},
        {"locate adds the 25 fps type bits to the hours",
         [] { midisr::midilocate("12:34:56:07"); },
         {"F0 7F 7F 06 44 06 01 2C 22 38 07 00 F7 "}},
        {"locate to zero sends hours 0x20", [] { midisr::midilocate("00:00:00:00"); },
         {"F0 7F 7F 06 44 06 01 20 00 00 00 00 F7 "}},
        {"locate to the last frame of the day", [] { midisr::midilocate("23:59:59:24"); },
         {"F0 7F 7F 06 44 06 01 37 3B 3B 18 00 F7 "}},
        {"locate reads fields by position and non-numeric ones as 0", [] { midisr::midilocate("xx:5"); },
         {"F0 7F 7F 06 44 06 01 20 05 00 00 00 F7 "}},
        {"locate keeps every field a data byte", [] { midisr::midilocate("99:99:99:99"); },
         {"F0 7F 7F 06 44 06 01 03 63 63 63 00 F7 "}},
    };
    for (const BuilderCase& c : cases) {
        // Drops what earlier calls recorded, so that each case is compared with its own messages
        // alone.
        views.take();
        c.build();
        EXPECT_EQ(views.take(), [&] {
            std::vector<std::string> want;
            for (const std::string& s : c.sent)
                want.push_back("send " + s);
            return want;
        }()) << c.rule;
    }
}

TEST_F(UnitCodec, echo_suppression_stops_configuration_writes_and_their_notice)
{
    midisr::update = true;
    midisr::setconfig(5, 3, 2);
    EXPECT_TRUE(views.calls.empty());
}

// The caller sets byte 3, the payload length in byte 4 and the payload from byte 5; midi8bit
// supplies the rest. 0xA5 splits into 25 and the high-bit byte 01. Without payload there is no
// high-bit byte, and six bytes remain.
TEST_F(UnitCodec, a_prepared_message_is_framed_packed_and_shrunk_to_its_length)
{
    ByteBuffer gpio(40);
    gpio.set(3, 0x0A);
    gpio.set(4, 1);
    gpio.set(5, 0xA5);
    midisr::midi8bit(gpio);
    ASSERT_EQ(views.sent.size(), 1u);
    EXPECT_EQ(hex(views.sent[0]), "F0 7E 7F 0A 01 25 01 F7 ");

    ByteBuffer empty(40);
    empty.set(3, 0x04);
    midisr::midi8bit(empty);
    EXPECT_EQ(hex(views.sent[1]), "F0 7E 7F 04 00 F7 ");
}

// Bit k of the extra byte belongs to byte k of its group. In the second case bytes 0, 2, 4 and 6
// have their top bit set, giving 1 + 4 + 16 + 64 = 0x55; the eighth byte starts a new group with
// 00.
TEST_F(UnitCodec, payloads_pack_in_groups_of_seven_with_the_high_bits_after_each_group)
{
    struct Case {
        std::vector<std::uint8_t> payload;
        std::string packed;
    } cases[] = {
        {{0xA5}, "25 01 "},
        {{0x81, 0x02, 0x83, 0x04, 0x85, 0x06, 0x87, 0x08}, "01 02 03 04 05 06 07 55 08 00 "},
    };
    for (const Case& c : cases) {
        ByteBuffer mb(40);
        mb.set(4, static_cast<std::uint8_t>(c.payload.size()));
        // k / 7 leaves one free place after every seven bytes for the high-bit byte: byte 6 goes
        // to 11, byte 7 to 13, and 12 stays free.
        for (std::size_t k = 0; k < c.payload.size(); ++k)
            mb.set(static_cast<std::ptrdiff_t>(5 + k + k / 7), c.payload[k]);
        midisr::frame8bit(mb);
        const std::string all = hex(mb);
        // Cuts off the five header bytes, 15 characters, and the closing F7 with its blank, 3
        // more.
        EXPECT_EQ(all.substr(15, all.size() - 18), c.packed);
    }
}

TEST_F(UnitCodec, message_length_is_payload_plus_groups_plus_six)
{
    for (int n : {0, 1, 6, 7, 8, 14, 27, 28}) {
        ByteBuffer mb(40);
        mb.set(4, static_cast<std::uint8_t>(n));
        midisr::frame8bit(mb);
        // Rounds up, so a part group still counts: 8 bytes make 2 groups and a message of 16
        // bytes, with F7 at 15.
        const int groups = (n + 6) / 7;
        EXPECT_EQ(mb.size(), static_cast<std::size_t>(n + groups + 6)) << n;
        EXPECT_EQ(mb.get(n + groups + 5), 0xF7) << n;
    }
}

TEST_F(UnitCodec, packing_then_unpacking_gives_back_every_payload_of_0_to_28_bytes)
{
    for (int n = 0; n <= 28; ++n) {
        std::vector<std::uint8_t> payload;
        // The values wrap at 256 and fall on both sides of 0x80, so the high-bit bytes vary.
        for (int k = 0; k < n; ++k)
            payload.push_back(static_cast<std::uint8_t>(0x80 + 37 * k + n));
        ByteBuffer mb(40);
        mb.set(3, 0x04);
        mb.set(4, static_cast<std::uint8_t>(n));
        for (int k = 0; k < n; ++k)
            mb.set(5 + k + k / 7, payload[static_cast<std::size_t>(k)]);
        midisr::frame8bit(mb);
        // Between the opening F0 and the closing F7, every byte must stay below 0x80 to be MIDI
        // data.
        for (std::size_t i = 1; i + 1 < mb.size(); ++i)
            ASSERT_LT(mb.get(static_cast<std::ptrdiff_t>(i)), 0x80) << "n " << n << " at " << i;
        // Unpacking also closes the gaps, so payload byte k is now at 5 + k, not at 5 + k + k / 7.
        midisr::m72h8(mb);
        for (int k = 0; k < n; ++k)
            EXPECT_EQ(mb.get(5 + k), payload[static_cast<std::size_t>(k)]) << "n " << n << " k " << k;
    }
}

// Four full groups start at 5, 13, 21 and 29, each followed by its extra byte. All 28 top bits are
// set, so each extra byte is 7F, and the length is 28 + 4 + 6 = 38.
TEST_F(UnitCodec, a_full_firmware_block_has_its_high_bit_bytes_at_12_20_28_36)
{
    ByteBuffer mb(40);
    mb.set(3, 0x04);
    mb.set(4, 28);
    for (int k = 0; k < 28; ++k)
        mb.set(5 + k + k / 7, 0x80);
    midisr::frame8bit(mb);
    EXPECT_EQ(mb.size(), 38u);
    for (int at : {12, 20, 28, 36})
        EXPECT_EQ(mb.get(at), 0x7F) << at;
}

// Byte 4 announces ten payload bytes. The first seven get their top bits back from the 7F at 12.
// The other three would have their extra byte at 16, but the buffer ends at 14, so they are left
// as they are.
TEST_F(UnitCodec, a_group_whose_high_bit_byte_lies_outside_the_buffer_stays_packed)
{
    ByteBuffer mb = hexbytes("F0 7E 7F 21 0A 01 02 03 04 05 06 07 7F 08 09");
    midisr::m72h8(mb);
    EXPECT_EQ(hex(mb), "F0 7E 7F 21 0A 81 82 83 84 85 86 87 7F 08 09 ");
    for (int n : {0, 8, -1})
        midisr::m7h8(mb, n, 5, 5);  // nonsense group sizes change nothing
    EXPECT_EQ(hex(mb), "F0 7E 7F 21 0A 81 82 83 84 85 86 87 7F 08 09 ");
}

TEST_F(UnitCodec, nine_pin_track_bitmap_maps_onto_the_mmc_track_bitmap)
{
    ByteBuffer src(11), dst(16);
    for (int i = 2; i <= 10; ++i)
        src.set(i, 0xFF);
    // The filler shows two things: bytes 0 to 5 are not touched, and bytes 6 to 15 are overwritten
    // and not merged, as bit 7 of 0xEE would otherwise remain.
    for (int i = 0; i < 16; ++i)
        dst.set(i, 0xEE);
    midisr::p2midi(src, dst);
    EXPECT_EQ(hex(dst), "EE EE EE EE EE EE 7D 7F 7F 7F 7F 7F 7F 7F 7F 1F ");

    struct Case {
        int ninepinbit;
        // -1 matches no byte, so all bytes from 6 to 15 must then be 0.
        int dstbyte;
        std::uint8_t mask;
    } cases[] = {
        {4, 6, 0x01},   // V
        {2, 6, 0x04},   // A3
        {0, 6, 0x08},   // A1
        {1, 6, 0x10},   // A2
        {8, 6, 0x20},   // track 1
        {10, 7, 0x01},  // track 3
        {16, 7, 0x40},  // track 9
        {31, 10, 0x01}, // track 24
        {70, 15, 0x10}, // track 63
        {3, -1, 0},     // A4 is not carried
        {71, -1, 0},    // nor track 64
    };
    // From nine-pin bit 8 on, tracks run seven to a byte, starting at bit 5 of byte 6. Bit 16 is 8
    // places past track 1, so 5 + 8 = 13 puts it in byte 7 at bit 6, mask 0x40.
    for (const Case& c : cases) {
        ByteBuffer s(11), d(16);
        s.set(2 + c.ninepinbit / 8, static_cast<std::uint8_t>(1 << (c.ninepinbit % 8)));
        midisr::p2midi(s, d);
        for (int i = 6; i < 16; ++i)
            EXPECT_EQ(d.get(i), i == c.dstbyte ? c.mask : 0) << "bit " << c.ninepinbit << " byte " << i;
    }
}

// The source ends after its first bitmap byte, whose bits 0, 1, 2 and 4 give 08 + 10 + 04 + 01 =
// 1D. Tracks that are not in the source read as 0, and the target keeps its 8 bytes.
TEST_F(UnitCodec, track_bitmap_conversion_stays_inside_short_buffers)
{
    ByteBuffer src(3), dst(8);
    src.set(2, 0xFF);
    midisr::p2midi(src, dst);
    EXPECT_EQ(dst.size(), 8u);
    EXPECT_EQ(hex(dst), "00 00 00 00 00 00 1D 00 ");
}

}  // namespace
