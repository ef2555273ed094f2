/*
 * Feeds whole MIDI messages straight into a SimulatedUnit and compares the replies that feed()
 * returns, with no ports or JACK between. The tests cover payload packing, requests, configuration
 * blocks, firmware download, time code and input that must be ignored. A unit keeps its state from
 * one feed() to the next, so within a test the order of the messages matters. Where replies go
 * through hex(), a failure prints both exchanges as readable text.
 */
#include "sim/simulatedunit.h"
#include "tests/sim/messagehex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Message = SimulatedUnit::Message;
using Replies = std::vector<Message>;


// One row of a table test. An empty out means that the unit must stay silent.
struct Case {
    const char* rule;
    std::vector<Message> setup;  // fed first, replies ignored
    Message in;
    Replies out;
};

// Runs the rows in order on the one unit given, so what a row writes is still there for the rows
// after it. A mismatch is reported with its rule and the remaining rows still run.
void runCases(SimulatedUnit& unit, const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        for (const Message& m : c.setup)
            unit.feed(m);
        EXPECT_EQ(hex(unit.feed(c.in)), hex(c.out)) << c.rule;
    }
}

}  // namespace

// Data bytes carry seven bits, so the top bits of up to seven payload bytes follow them in one
// extra byte. For 81 02 83 04 85 06 87 the top bits 1010101 give 55; the eighth byte, 08, starts a
// new group with 00. A short group uses only the low bits: A5 alone becomes 25 01.
TEST(SimulatedUnit, packsPayloadGroupsWithTheFirstByteInTheHighestUsedBit)
{
    struct Pack {
        std::vector<std::uint8_t> payload;
        Message message;
    };
    const Pack cases[] = {
        {{}, {0xF0, 0x7E, 0x7F, 0x04, 0x00, 0xF7}},
        {{0xA5}, {0xF0, 0x7E, 0x7F, 0x24, 0x01, 0x25, 0x01, 0xF7}},
        {{0x81, 0x02, 0x83, 0x04, 0x85, 0x06, 0x87, 0x08},
         {0xF0, 0x7E, 0x7F, 0x24, 0x08, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x55, 0x08, 0x00, 0xF7}},
        {{0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, {0xF0, 0x7E, 0x7F, 0x24, 0x07, 0, 0, 0, 0, 0, 0, 0, 0x40, 0xF7}},
    };
    for (const Pack& c : cases) {
        // message[3] is the type byte. Taking it from the expected message lets one table check
        // both building and unpacking.
        const Message built = SimulatedUnit::unitMessage(c.message[3], c.payload);
        EXPECT_EQ(hex({built}), hex({c.message}));
        EXPECT_EQ(SimulatedUnit::payloadOf(c.message), c.payload);
    }
    // Every length a firmware block can have comes back unchanged.
    for (std::size_t n = 0; n <= 28; ++n) {
        std::vector<std::uint8_t> payload;
        // Steps of 37 from 80 mix bytes with and without bit 7: 80, A5, CA, EF, 14.
        for (std::size_t i = 0; i < n; ++i)
            payload.push_back(static_cast<std::uint8_t>(0x80 + i * 37));
        const Message m = SimulatedUnit::unitMessage(0x04, payload);
        // Six bytes frame the payload: F0 7E 7F, type, count, F7. Each group that was begun adds
        // one: n = 8 gives 8 + 2 + 6 = 16, n = 28 gives 28 + 4 + 6 = 38.
        EXPECT_EQ(m.size(), n + (n + 6) / 7 + 6);
        EXPECT_EQ(SimulatedUnit::payloadOf(m), payload) << n;
    }
}

TEST(SimulatedUnit, answersRevisionAndGpioRequests)
{
    SimulatedUnit unit;
    unit.setRevision({0x81, 0x02, 0x83, 0x04, 0x85, 0x06, 0x87, 0x08, 0x89, 0x0A});
    unit.setGpioInputs(0xA5);
    // A reply's type is the request's plus 10 hex, here 11 to 21 and 14 to 24. In the revision
    // reply the last group is 08 89 0A: the set bit is the middle one of three, hence 02. The
    // reply carries 7F even when the request named device 10.
    runCases(unit, {
        {"the revision request gets a ten-byte revision reply",
         {},
         {0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7},
         {{0xF0, 0x7E, 0x7F, 0x21, 0x0A, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x55, 0x08, 0x09, 0x0A, 0x02,
           0xF7}}},
        {"the GPIO input request gets one byte of inputs",
         {},
         {0xF0, 0x7E, 0x7F, 0x14, 0x00, 0xF7},
         {{0xF0, 0x7E, 0x7F, 0x24, 0x01, 0x25, 0x01, 0xF7}}},
        {"a request to another device id is answered too",
         {},
         {0xF0, 0x7E, 0x10, 0x14, 0x00, 0xF7},
         {{0xF0, 0x7E, 0x7F, 0x24, 0x01, 0x25, 0x01, 0xF7}}},
    });
}

// Blocks hold 33 values, at offsets 0 to 32. The low digit of the type is the block: 06 writes
// block 6, 16 asks for it, 26 answers. A reply holds its start offset and up to eight values.
TEST(SimulatedUnit, keepsConfigurationWritesAndRepliesFromTheRequestedOffset)
{
    SimulatedUnit unit;
    SimulatedUnit::Block b12{};
    // The last value has bit 7 set, so the row near the end checks both the cut and the packing:
    // from 1C, which is 28, only offsets 28 to 32 are left. With the offset that makes six bytes,
    // and the 90 in last place sends 10 with bit 0 set.
    b12[32] = 0x90;
    unit.setBlock(12, b12);
    runCases(unit, {
        {"a write is stored and a request from its offset gives it back with seven more values",
         {{0xF0, 0x7E, 0x7F, 0x06, 0x02, 0x08, 0x01, 0x00, 0xF7}, {0xF0, 0x7E, 0x7F, 0x06, 0x02, 0x09, 0x02, 0x00, 0xF7}},
         {0xF0, 0x7E, 0x7F, 0x16, 0x01, 0x08, 0x00, 0xF7},
         {{0xF0, 0x7E, 0x7F, 0x26, 0x09, 0x08, 0x01, 0x02, 0, 0, 0, 0, 0x00, 0, 0, 0x00, 0xF7}}},
        {"a written value with bit 7 set arrives packed and is stored whole",
         {{0xF0, 0x7E, 0x7F, 0x05, 0x02, 0x03, 0x05, 0x01, 0xF7}},
         {0xF0, 0x7E, 0x7F, 0x15, 0x01, 0x00, 0x00, 0xF7},
         {{0xF0, 0x7E, 0x7F, 0x25, 0x09, 0x00, 0, 0, 0, 0x05, 0, 0, 0x04, 0, 0, 0x00, 0xF7}}},
        {"near the end only the values that fit in 33 are sent",
         {},
         {0xF0, 0x7E, 0x7F, 0x1C, 0x01, 0x1C, 0x00, 0xF7},
         {{0xF0, 0x7E, 0x7F, 0x2C, 0x06, 0x1C, 0, 0, 0, 0, 0x10, 0x01, 0xF7}}},
        {"a start offset past the block gives the offset alone",
         {},
         {0xF0, 0x7E, 0x7F, 0x1C, 0x01, 0x21, 0x00, 0xF7},
         {{0xF0, 0x7E, 0x7F, 0x2C, 0x01, 0x21, 0x00, 0xF7}}},
        {"a write past the block changes nothing and gets no reply",
         {},
         {0xF0, 0x7E, 0x7F, 0x06, 0x02, 0x21, 0x07, 0x00, 0xF7},
         {}},
        {"the configuration-written notice gets no reply",
         {},
         {0xF0, 0x7E, 0x7F, 0x07, 0x00, 0xF7},
         {}},
    });
    // Looks at the stored blocks directly, since the write past the end gives no reply to judge
    // by. Block 7 must still be all zeros: type 07 with count 00 is the notice, not a write.
    EXPECT_EQ(unit.block(6)[8], 1);
    EXPECT_EQ(unit.block(6)[9], 2);
    EXPECT_EQ(unit.block(5)[3], 0x85);
    EXPECT_EQ(unit.block(12)[32], 0x90);
    EXPECT_EQ(unit.block(7), SimulatedUnit::Block{});
}

TEST(SimulatedUnit, storesFirmwareBlocksAndAnswersEachAsToldUntilTheEmptyBlock)
{
    SimulatedUnit unit;
    // A block of the largest size, 1C or 28 bytes: four groups of seven, with 7F after each
    // because every byte from 80 to 9B has its top bit set.
    Message full{0xF0, 0x7E, 0x7F, 0x04, 0x1C};
    std::vector<std::uint8_t> bytes;
    for (int g = 0; g < 4; ++g) {
        for (int i = 0; i < 7; ++i) {
            bytes.push_back(static_cast<std::uint8_t>(0x80 + g * 7 + i));
            full.push_back(static_cast<std::uint8_t>(g * 7 + i));
        }
        full.push_back(0x7F);
    }
    full.push_back(0xF7);
    const Message four{0xF0, 0x7E, 0x7F, 0x04, 0x04, 0x01, 0x02, 0x03, 0x04, 0x00, 0xF7};
    const Message end{0xF0, 0x7E, 0x7F, 0x04, 0x00, 0xF7};

    EXPECT_EQ(unit.feed(full), Replies{SimulatedUnit::kAck});
    unit.setFirmwareReply(SimulatedUnit::FirmwareReply::nak);
    EXPECT_EQ(unit.feed(four), Replies{SimulatedUnit::kNak});
    unit.setFirmwareReply(SimulatedUnit::FirmwareReply::silent);
    EXPECT_EQ(unit.feed(four), Replies{});
    EXPECT_FALSE(unit.firmwareComplete());
    unit.setFirmwareReply(SimulatedUnit::FirmwareReply::ack);
    EXPECT_EQ(unit.feed(end), Replies{SimulatedUnit::kAck});

    // The block of four was fed twice, once answered with NAK and once not at all, and is stored
    // both times: the reply setting changes only the answer. The count of four blocks includes the
    // empty one.
    bytes.insert(bytes.end(), {1, 2, 3, 4, 1, 2, 3, 4});
    EXPECT_TRUE(unit.firmwareComplete());
    EXPECT_EQ(unit.firmware(), bytes);
    EXPECT_EQ(unit.firmwareBlocks(), 4);

    // The next block begins another download.
    unit.feed(four);
    EXPECT_FALSE(unit.firmwareComplete());
    EXPECT_EQ(unit.firmware(), (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

// In the Locate, 2C holds the hours and the rate together: 0C is 12 hours and 20 marks 25 frames a
// second. 22 38 07 are 34, 56 and 7. The full frame in reply leaves out the subframe byte that
// ends the Locate.
TEST(SimulatedUnit, answersLocateWithAFullFrameAndPlayWithQuarterFrames)
{
    SimulatedUnit unit;
    EXPECT_EQ(hex(unit.feed(Message{0xF0, 0x7F, 0x7F, 0x06, 0x44, 0x06, 0x01, 0x2C, 0x22, 0x38, 0x07, 0x00, 0xF7})),
              hex({{0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x2C, 0x22, 0x38, 0x07, 0xF7}}));

    const Replies play = unit.feed(Message{0xF0, 0x7F, 0x7F, 0x06, 0x02, 0xF7});
    // Play answers at once with kPlayFrames time codes, eight two-byte quarter frames for each,
    // and one frame later each time.
    ASSERT_EQ(play.size(), std::size_t(8 * SimulatedUnit::kPlayFrames));
    // 12:34:56:07, then 12:34:56:08; hours' high piece carries the 25-frame rate bits.
    EXPECT_EQ(hex(Replies(play.begin(), play.begin() + 16)),
              hex({{0xF1, 0x07}, {0xF1, 0x10}, {0xF1, 0x28}, {0xF1, 0x33}, {0xF1, 0x42}, {0xF1, 0x52},
                   {0xF1, 0x6C}, {0xF1, 0x72}, {0xF1, 0x08}, {0xF1, 0x10}, {0xF1, 0x28}, {0xF1, 0x33},
                   {0xF1, 0x42}, {0xF1, 0x52}, {0xF1, 0x6C}, {0xF1, 0x72}}));

    // Frames carry into seconds and minutes at 25 a second.
    unit.feed(Message{0xF0, 0x7F, 0x7F, 0x06, 0x44, 0x06, 0x01, 0x37, 0x3B, 0x3B, 0x18, 0x00, 0xF7});
    // This Locate is 23:59:59:24 (37 is 17 hex, or 23, plus the rate bits 20). The second group of
    // eight must therefore read 00:00:00:00, so the hours wrap as well, while the last piece stays
    // 72 because the rate bits survive the carry.
    const Replies wrap = unit.feed(Message{0xF0, 0x7F, 0x7F, 0x06, 0x02, 0xF7});
    EXPECT_EQ(hex(Replies(wrap.begin() + 8, wrap.begin() + 16)),
              hex({{0xF1, 0x00}, {0xF1, 0x10}, {0xF1, 0x20}, {0xF1, 0x30}, {0xF1, 0x40}, {0xF1, 0x50},
                   {0xF1, 0x60}, {0xF1, 0x72}}));
}

// One unit takes the whole list, so the checks after the loop show that no entry was stored as
// firmware, not even the block of type 04 with a bad data byte.
TEST(SimulatedUnit, ignoresMalformedAndForeignMessages)
{
    SimulatedUnit unit;
    const std::vector<Message> ignored = {
        {},
        {0xF0},
        {0xF8},
        {0x90, 0x40, 0x7F},
        {0xF0, 0x7E, 0x7F, 0x11, 0x00},               // no F7
        {0xF0, 0x7E, 0x7F, 0x11, 0x01, 0xF7},         // count promises a payload that is missing
        {0xF0, 0x7E, 0x7F, 0x14, 0x00, 0x00, 0xF7},   // a byte more than the count
        {0xF0, 0x7E, 0x7F, 0x04, 0x01, 0x81, 0x00, 0xF7},  // a data byte with bit 7 set
        {0xF0, 0x00, 0x20, 0x33, 0x11, 0x00, 0xF7},   // another manufacturer
        {0xF0, 0x7F, 0x7F, 0x06, 0x44, 0x06, 0x01, 0x2C, 0x22, 0xF7},  // Locate cut short
        {0xF0, 0x7F, 0x7F, 0x06, 0x01, 0xF7},         // MMC Stop
    };
    for (const Message& m : ignored)
        EXPECT_EQ(hex(unit.feed(m)), "") << hex({m});
    EXPECT_TRUE(unit.firmware().empty());
    EXPECT_EQ(unit.firmwareBlocks(), 0);
}
