/*
 * Checks the functions that keep arm bits in ten bytes and turn them into messages, without any
 * widget. Bit n lies in byte n / 8; V is bit 4 and track t is bit 7 + t, so track 24 is bit 31,
 * byte 3 mask 0x80. The tests go from single bits through command, status reply, loading and
 * copying to the MIDI forms. Loading and copying start each table row from a fresh bitmap, so no
 * row leans on the one before.
 */
#include "controls/trackbitmap.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tb = trackbitmap;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes bytesOf(const ByteBuffer& mb) { return Bytes(mb.bytes().begin(), mb.bytes().end()); }

// "V", track 1 and track 24 armed.
tb::Bitmap vOneAndTwentyFour() { return {0x10, 0x01, 0x00, 0x80, 0, 0, 0, 0, 0, 0}; }

// Ten different bytes, 0xA0 to 0xA9, so a byte that was overwritten, shifted or left alone shows
// at once.
tb::Bitmap numbered()
{
    tb::Bitmap b{};
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<std::uint8_t>(0xA0 + i);
    return b;
}

}  // namespace

TEST(TrackBitmap, aBitLiesInByteNDivEightLowestBitFirstAndBitsOutsideAreIgnored)
{
    tb::Bitmap b{};
    // toggle returns the bit's new state. Bit 9 is byte 9 / 8 = 1, bit 9 % 8 = 1, hence mask 0x02.
    EXPECT_TRUE(tb::toggle(b, 9));
    EXPECT_EQ(b[1], 0x02);
    EXPECT_TRUE(tb::isset(b, 9));
    EXPECT_FALSE(tb::toggle(b, 9));
    EXPECT_EQ(b[1], 0x00);

    EXPECT_TRUE(tb::toggle(b, 79));
    EXPECT_EQ(b[9], 0x80);
    for (int n : {-1, 80, 1000}) {
        EXPECT_FALSE(tb::toggle(b, n)) << n;
        EXPECT_FALSE(tb::isset(b, n)) << n;
    }
    EXPECT_EQ(b, (tb::Bitmap{0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80}));
}

TEST(TrackBitmap, theTrackArmCommandCarriesBytesZeroToThreeAndTheirChecksum)
{
    // The last byte is the sum of the others modulo 256: 0x44 + 0x30 + 0x10 + 0x01 + 0x00 + 0x80 =
    // 0x105, kept as 0x05.
    EXPECT_EQ(bytesOf(tb::buildcmd(vOneAndTwentyFour())), (Bytes{0x44, 0x30, 0x10, 0x01, 0x00, 0x80, 0x05}));
    EXPECT_EQ(bytesOf(tb::buildcmd(tb::Bitmap{})), (Bytes{0x44, 0x30, 0, 0, 0, 0, 0x74}));
}

TEST(TrackBitmap, theStatusSendsCountBytesFromTheStartByteAndNeverPastTheBitmap)
{
    // sel holds the start byte in its high nibble and the count in its low one. 0x94 asks for four
    // bytes from byte 9, but one is left, so the reply begins with 0x71.
    struct Case { std::uint8_t sel; Bytes expected; };
    const Case cases[] = {
        {0x00, {0x70, 0x30}},
        {0x14, {0x74, 0x30, 0x01, 0x00, 0x80, 0x00}},
        {0x01, {0x71, 0x30, 0x10}},
        {0x0A, {0x7A, 0x30, 0x10, 0x01, 0x00, 0x80, 0, 0, 0, 0, 0, 0}},
        // Past the end the count says what is actually sent.
        {0x0F, {0x7A, 0x30, 0x10, 0x01, 0x00, 0x80, 0, 0, 0, 0, 0, 0}},
        {0x94, {0x71, 0x30, 0x00}},
        {0xA3, {0x70, 0x30}},
        {0xFF, {0x70, 0x30}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bytesOf(tb::buildrectally(vOneAndTwentyFour(), c.sel)), c.expected) << "sel " << int(c.sel);
}

TEST(TrackBitmap, aReceivedMessageLoadsItsDataBytesUpToTheBitmapsTenAndNothingOutsideIt)
{
    Bytes fifteen{0x4F, 0x00};
    for (int i = 0; i < 15; ++i)
        fifteen.push_back(static_cast<std::uint8_t>(i + 1));

    // result is true when a byte changed, false when a complete message changed nothing, and
    // nullopt when the message is shorter than its count claims. Ten bytes under a count of
    // fifteen are therefore refused, though they would fill the bitmap.
    struct Case { const char* name; Bytes msg; std::optional<bool> result; tb::Bitmap after; };
    const tb::Bitmap start = numbered();
    const Case cases[] = {
        {"command", {0x44, 0x30, 0x10, 0x01, 0x00, 0x80, 0x05}, true,
         {0x10, 0x01, 0x00, 0x80, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9}},
        {"same bytes", {0x42, 0xEE, 0xA0, 0xA1}, false, start},
        {"no data", {0x40, 0x30}, false, start},
        {"ten data bytes", {0x4A, 0x30, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"count fifteen", fifteen, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"shorter than its count", {0x44, 0x30, 0x10, 0x01}, std::nullopt, start},
        {"count fifteen, ten given", {0x4F, 0x30, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, std::nullopt, start},
        {"command byte only", {0x41}, std::nullopt, start},
        {"empty", {}, std::nullopt, start},
    };
    for (const Case& c : cases) {
        tb::Bitmap b = start;
        EXPECT_EQ(tb::load(b, c.msg), c.result) << c.name;
        EXPECT_EQ(b, c.after) << c.name;
    }
}

TEST(TrackBitmap, copyingTakesAtMostNineBytesAndNeverMoreThanGiven)
{
    // The copied length is the smallest of n, nine and the source size, and a negative n copies
    // nothing.
    const Bytes twelve{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    struct Case { Bytes src; std::int32_t n; tb::Bitmap after; };
    const Case cases[] = {
        {twelve, 12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0xA9}},
        {twelve, 9, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0xA9}},
        {twelve, 2, {1, 2, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9}},
        {twelve, 0, numbered()},
        {twelve, -3, numbered()},
        {{7, 8}, 9, {7, 8, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9}},
        {{}, 5, numbered()},
    };
    for (const Case& c : cases) {
        tb::Bitmap b = numbered();
        tb::copyfrom(b, c.src, c.n);
        EXPECT_EQ(b, c.after) << "n " << c.n << " of " << c.src.size();
    }
}

TEST(TrackBitmap, theMidiFormsAreTrackRecordReadyMessagesWithTheMmcBitmap)
{
    // V and track 1 in r0 (bits 0 and 5), track 24 in r4 bit 0.
    EXPECT_EQ(bytesOf(tb::midicmd(vOneAndTwentyFour(), 0x7F)),
              (Bytes{0xF0, 0x7F, 0x7F, 0x06, 0x40, 0x0C, 0x4F, 0x0A,
                     0x21, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF7}));
    // The tally carries the same bitmap but lacks the command's 0x40 and its length 0x0C, which
    // counts 0x4F, 0x0A and the ten bitmap bytes.
    EXPECT_EQ(bytesOf(tb::miditally(vOneAndTwentyFour(), 0x05)),
              (Bytes{0xF0, 0x7F, 0x05, 0x07, 0x4F, 0x0A,
                     0x21, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF7}));

    // Everything armed; byte 9 of the bitmap is not part of the panel.
    tb::Bitmap all{};
    tb::fillpanel(all, 0xFF);
    all[9] = 0xFF;
    EXPECT_EQ(bytesOf(tb::miditally(all, 0x7F)),
              (Bytes{0xF0, 0x7F, 0x7F, 0x07, 0x4F, 0x0A,
                     0x7D, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x1F, 0xF7}));
}
