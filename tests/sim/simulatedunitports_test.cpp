/*
 * Checks the two steps between a MIDI port and the simulated unit. MessageSplitter turns packets
 * cut at any place into whole messages; SimulatedUnitPorts feeds what arrives from a source to the
 * unit and sends the replies to a destination. The splitter is tested alone through a callback,
 * the ports on an in-memory MIDI service, so no MIDI system is needed. That service has delivered
 * an injected packet, reply included, by the time inject() returns, which is why these tests do
 * not wait.
 */
#include "sim/messagesplitter.h"
#include "sim/simulatedunitports.h"
#include "tests/sim/messagehex.h"

#include "platform/midikit/memorymidiservice.h"
#include "platform/midikit/scopedmidiservice.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;


// Passes the packets through one new splitter and collects what it gives out. An unfinished
// message can therefore carry over between the packets of a call, but not from one case to the
// next.
std::vector<Bytes> split(const std::vector<Bytes>& packets)
{
    std::vector<Bytes> out;
    MessageSplitter splitter([&out](const Bytes& m) { out.push_back(m); });
    for (const Bytes& p : packets)
        splitter.feed(p);
    return out;
}

}  // namespace

TEST(MessageSplitter, givesWholeMessagesHoweverThePacketsCutThem)
{
    struct Case {
        const char* rule;
        std::vector<Bytes> packets;
        std::vector<Bytes> messages;
    };
    const Bytes revision{0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7};
    // Running status has to outlive the packet too: after 90 40 7F, the 41 opens a second message
    // that only the 00 of the next packet completes, and it comes out with its 90 put in front.
    // Where B0 breaks into a system-exclusive message, the F7 left at the end belongs to nothing
    // and is dropped.
    const Case cases[] = {
        {"a message in one packet", {revision}, {revision}},
        {"a message split over packets comes out once its F7 arrives",
         {{0xF0, 0x7E}, {0x7F}, {0x11, 0x00, 0xF7}},
         {revision}},
        {"a real-time byte inside a system-exclusive message comes out at once and leaves it whole",
         {{0xF0, 0x7E, 0x7F, 0xF8, 0x11}, {0x00, 0xF7}},
         {{0xF8}, revision}},
        {"two messages in one packet come out one by one",
         {{0xB0, 0x07, 0x64, 0xC0, 0x05}},
         {{0xB0, 0x07, 0x64}, {0xC0, 0x05}}},
        {"running status repeats the channel status", {{0x90, 0x40, 0x7F, 0x41}, {0x00}},
         {{0x90, 0x40, 0x7F}, {0x90, 0x41, 0x00}}},
        {"quarter frames are two bytes each", {{0xF1, 0x07, 0xF1, 0x10}}, {{0xF1, 0x07}, {0xF1, 0x10}}},
        {"a status inside a system-exclusive message loses the unfinished message",
         {{0xF0, 0x7E, 0x7F, 0x11, 0xB0, 0x07, 0x64, 0xF7}},
         {{0xB0, 0x07, 0x64}}},
        {"stray data bytes and a lone F7 give nothing", {{0x12, 0x34, 0xF7}}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hex(split(c.packets)), hex(c.messages)) << c.rule;

    // Ten bytes over the limit, correctly framed by F0 and F7. The revision request behind it must
    // still come out, so the splitter has to find its way back after dropping a message.
    Bytes huge(MessageSplitter::kMaxSysex + 10, 0x01);
    huge.front() = 0xF0;
    huge.back() = 0xF7;
    EXPECT_EQ(hex(split({huge, revision})), hex({revision})) << "an oversized message is dropped whole";
}

// ports is built from unit and service, so it is declared after them and destroyed before them.
class SimulatedUnitPortsTest : public ::testing::Test {
protected:
    midikit::MemoryMidiService service;
    midikit::ScopedMidiService scoped{service};
    SimulatedUnit unit;
    SimulatedUnitPorts ports{unit, service};
};

// open() fails while either endpoint is missing, and the same object can be asked again once the
// endpoint has been added.
TEST_F(SimulatedUnitPortsTest, opensOnceBothEndpointsExistAndAnswersOnTheDestination)
{
    EXPECT_FALSE(ports.open("host out", "unit replies"));
    const auto hostOut = service.addSource(QString("host out"), QString("korva"));
    EXPECT_FALSE(ports.open("host out", "unit replies"));
    const auto replies = service.addDestination(QString("unit replies"), QString("korva"));
    ASSERT_TRUE(ports.open("host out", "unit replies")) << ports.lastProblem().toStdString();

    unit.setGpioInputs(0xA5);
    // One request in two packets must give one answer, which shows that the ports join packets
    // before feeding the unit. The notice injected next gets no reply, so exactly one message is
    // expected on the destination.
    service.inject(hostOut, std::vector<ByteBuffer>{ByteBuffer{0xF0, 0x7E, 0x7F}, ByteBuffer{0x14, 0x00, 0xF7}});
    service.inject(hostOut, ByteBuffer{0xF0, 0x7E, 0x7F, 0x07, 0x00, 0xF7});  // no answer
    const auto sent = service.sentTo(replies);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (ByteBuffer{0xF0, 0x7E, 0x7F, 0x24, 0x01, 0x25, 0x01, 0xF7}));
    EXPECT_EQ(ports.sendErrors(), 0);
}

// The signal belongs to the empty block: the count stays at 0 after the block of data and rises to
// 1 with the block that ends the download.
TEST_F(SimulatedUnitPortsTest, signalsTheEndOfEachDownloadAfterAnsweringItsBlocks)
{
    const auto hostOut = service.addSource(QString("host out"));
    const auto replies = service.addDestination(QString("unit replies"));
    ASSERT_TRUE(ports.open("host out", "unit replies"));
    QSignalSpy complete(&ports, &SimulatedUnitPorts::firmwareComplete);

    service.inject(hostOut, ByteBuffer{0xF0, 0x7E, 0x7F, 0x04, 0x04, 0x01, 0x02, 0x03, 0x04, 0x00, 0xF7});
    EXPECT_EQ(complete.count(), 0);
    service.inject(hostOut, ByteBuffer{0xF0, 0x7E, 0x7F, 0x04, 0x00, 0xF7});
    EXPECT_EQ(complete.count(), 1);
    // An empty file is a download of its own.
    service.inject(hostOut, ByteBuffer{0xF0, 0x7E, 0x7F, 0x04, 0x00, 0xF7});
    EXPECT_EQ(complete.count(), 2);

    // Three blocks, three ACKs: the empty ones are answered like the one with data.
    const ByteBuffer ack{0xF0, 0x7E, 0x7F, 0x7F, 0x00, 0xF7};
    EXPECT_EQ(service.sentTo(replies), (std::vector<ByteBuffer>{ack, ack, ack}));
}
