// korva_sim_unit on a private JACK server: a host client reaches it through
// two JACK thru clients, or through the two ports the program offers itself,
// and gets the unit's answers byte for byte.
#include "jackmidithru.h"
#include "jackserver.h"

#include "platform/midikit/midiclient.h"
#include "platform/midikit/midiport.h"
#include "platform/midikit/rtmidiservice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace midikit;

namespace {

// Polls done() until it holds or ms have passed, running the Qt event loop between tries so that
// work queued for this thread is delivered while the test waits. done() is asked once more after
// the loop, so a condition met during the last round still counts. It therefore runs at least
// twice even when it holds at once, and has to bear repeated calls.
template <typename F>
bool waitFor(F done, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return done();
}

// Looks an endpoint up by its full JACK name, "client:port", among what the client lists at this
// moment. The result is null when no name matches, so callers check it or the error of the call
// they pass it to.
MidiEndpointPtr endpoint(const MidiClient& client, MidiService::Direction direction, const QString& fullName)
{
    const bool source = direction == MidiService::Direction::source;
    const int n = source ? client.numberOfSources() : client.numberOfDestinations();
    for (int i = 0; i < n; ++i) {
        auto e = source ? client.getSource(i) : client.getDestination(i);
        if (e && e->deviceName() == fullName)
            return e;
    }
    return nullptr;
}

class SimProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a usable JACK the test is reported as skipped, not failed. The body is then left
        // out, but TearDown still runs, with the pointers below still null.
        if (const std::string why = JackServer::whyUnusable(); !why.empty())
            GTEST_SKIP() << why;
        // The process id in the name keeps test programs that run at the same time on servers of
        // their own.
        server_ = std::make_unique<JackServer>("korva-sim-test-" + std::to_string(QCoreApplication::applicationPid()));
        ASSERT_TRUE(server_->running()) << "jackd did not come up";
    }

    void makeThruClients()
    {
        toUnit_ = std::make_unique<JackMidiThru>("korva-to-unit");
        toHost_ = std::make_unique<JackMidiThru>("korva-to-host");
        ASSERT_TRUE(toUnit_->active() && toHost_->active());
    }

    // Takes things down from the outside in: the program first, then the host and the thru
    // clients, and last the server that they are connected to.
    void TearDown() override
    {
        if (sim_.state() != QProcess::NotRunning) {
            // A test that stopped early can leave the program running. It gets five seconds to end
            // by itself before it is killed, and the second wait collects the killed process.
            sim_.terminate();
            if (!sim_.waitForFinished(5000))
                sim_.kill();
            sim_.waitForFinished(5000);
        }
        host_.reset();
        toUnit_.reset();
        toHost_.reset();
        server_.reset();
    }

    // Through the thru clients, with the extra options.
    void startSimOnThru(const QStringList& extra)
    {
        makeThruClients();
        startSim(QStringList{"--input", "korva-to-unit:out", "--output", "korva-to-host:in"} + extra);
    }

    void startSim(const QStringList& arguments)
    {
        sim_.setProgram(KORVA_SIM_UNIT_PATH);
        sim_.setArguments(arguments);
        sim_.start();
        ASSERT_TRUE(sim_.waitForStarted(5000));
        ASSERT_TRUE(waitForLine("ready")) << "the program did not get ready";
    }

    // Waits until the program has printed exactly this line. Output gathers in out_ and is kept,
    // so a line that came in with an earlier read is found too, and a test can look back at what
    // was printed before "ready".
    bool waitForLine(const QByteArray& line)
    {
        return waitFor([&] {
            sim_.waitForReadyRead(10);
            out_ += sim_.readAllStandardOutput();
            return out_.split('\n').contains(line);
        });
    }

    // Opens the host side: source is where the unit's replies come from, destination is where
    // requests go. The names default to the far ends of the thru clients. Replies are recorded
    // from the connect() at the end onward, so a test sends only after this has returned.
    void openHost(const QString& source = "korva-to-host:out", const QString& destination = "korva-to-unit:in")
    {
        host_ = std::make_unique<Host>();
        host_->client.init("korva-host");
        ASSERT_NE(host_->client.handle(), 0u);
        host_->client.createInputPort("inport", host_->in);
        host_->client.createOutputPort("outport", host_->out);
        host_->in.connectSource(endpoint(host_->client, MidiService::Direction::source, source));
        ASSERT_EQ(host_->in.lastError(), 0);
        host_->destination = endpoint(host_->client, MidiService::Direction::destination, destination);
        ASSERT_TRUE(host_->destination);
        QObject::connect(&host_->in, &MidiPort::read, [this](const MidiEndpointPtr&, const MidiPacketList& list) {
            // One entry per packet: the tests count packets as messages, so size() == 1 means one
            // reply.
            for (const MidiPacket& p : list.packets())
                received_.push_back(p.dataMemory());
        });
    }

    void send(const ByteBuffer& message)
    {
        MidiPacketList list;
        ASSERT_TRUE(list.fillList({MidiPacket(message)}));
        host_->client.send(host_->out, host_->destination, list);
        ASSERT_EQ(host_->client.lastError(), 0);
    }

    // The client is declared first, so it is destroyed last, after the ports created on it.
    struct Host {
        MidiClient client;
        MidiPort in;
        MidiPort out;
        MidiEndpointPtr destination;
    };

    std::unique_ptr<JackServer> server_;
    std::unique_ptr<JackMidiThru> toUnit_, toHost_;
    std::unique_ptr<Host> host_;
    QProcess sim_;
    QByteArray out_;
    std::vector<ByteBuffer> received_;
};

}  // namespace

// Takes one download through the real program: a block of four bytes, then the empty block that
// ends it, with an ACK expected for both.
TEST_F(SimProgram, answersTheHostAndDumpsTheFirmwareWhenTheEmptyBlockArrives)
{
    QTemporaryDir dir;
    const QString dump = dir.filePath("received.bin");
    startSimOnThru({"--firmware", dump});
    openHost();

    // The ten payload bytes of the reply come in two groups. 01 00 02 05 00 1F 01 has the high-bit
    // byte 00; 03 00 2A has 01, whose bit 0 belongs to the third byte and turns 2A into AA, the
    // end of build 00AA.
    send({0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7});
    ASSERT_TRUE(waitFor([&] { return received_.size() == 1; }));
    // HW 1.0, Core 2.5 build 001F, Main 1.3 build 00AA.
    EXPECT_EQ(received_[0], (ByteBuffer{0xF0, 0x7E, 0x7F, 0x21, 0x0A, 0x01, 0x00, 0x02, 0x05, 0x00, 0x1F, 0x01, 0x00,
                                        0x03, 0x00, 0x2A, 0x01, 0xF7}));

    send({0xF0, 0x7E, 0x7F, 0x04, 0x04, 0x01, 0x02, 0x03, 0x04, 0x08, 0xF7});
    send({0xF0, 0x7E, 0x7F, 0x04, 0x00, 0xF7});
    // The 4 is the number of payload bytes, without the high-bit byte. Waiting for this line first
    // keeps the test from opening the dump before the program has reported the download.
    ASSERT_TRUE(waitForLine("firmware 4"));
    ASSERT_TRUE(waitFor([&] { return received_.size() == 3; }));
    const ByteBuffer ack{0xF0, 0x7E, 0x7F, 0x7F, 0x00, 0xF7};
    EXPECT_EQ(received_[1], ack);
    EXPECT_EQ(received_[2], ack);
    QFile f(dump);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // High-bit byte 08 of a group of four belongs to its first byte.
    EXPECT_EQ(f.readAll(), QByteArray("\x81\x02\x03\x04", 4));

    // terminate() sends SIGTERM. A process that the signal itself ended would show as CrashExit,
    // so NormalExit with code 0 shows that the program handles the signal and leaves in order.
    sim_.terminate();
    ASSERT_TRUE(sim_.waitForFinished(5000));
    EXPECT_EQ(sim_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sim_.exitCode(), 0);
}

// Absence of an ACK cannot be awaited, so a GPIO request follows the firmware block as a marker:
// had the block been answered, that answer would be received_[0].
TEST_F(SimProgram, inSilentModeLeavesFirmwareBlocksUnanswered)
{
    startSimOnThru({"--mode", "silent"});
    openHost();
    send({0xF0, 0x7E, 0x7F, 0x04, 0x01, 0x05, 0x00, 0xF7});
    send({0xF0, 0x7E, 0x7F, 0x14, 0x00, 0xF7});
    // The GPIO reply comes back; no ACK came before it.
    ASSERT_TRUE(waitFor([&] { return !received_.empty(); }));
    EXPECT_EQ(received_[0], (ByteBuffer{0xF0, 0x7E, 0x7F, 0x24, 0x01, 0x00, 0x00, 0xF7}));
}

TEST_F(SimProgram, withoutEndpointsOffersTwoPortsOfItsOwnThatAHostListsAndUses)
{
    // No wait is needed for the two lines: startSim() has read the output up to "ready", and they
    // have to be in it by then. They name the ports from the host's side, so the program's "in" is
    // the host's output.
    startSim({});
    EXPECT_TRUE(out_.contains("host output: Korva sim unit in:MIDI In\n")) << out_.toStdString();
    EXPECT_TRUE(out_.contains("host input: Korva sim unit out:MIDI Out\n")) << out_.toStdString();

    // The ports window shows model and name: the parts of the full name around its first colon.
    MidiClient lister;
    // A second client, used only for listing. It is a local of the test, so it is gone before
    // TearDown stops the server.
    lister.init("korva-lister");
    ASSERT_NE(lister.handle(), 0u);
    const auto source = endpoint(lister, MidiService::Direction::source, "Korva sim unit out:MIDI Out");
    const auto destination = endpoint(lister, MidiService::Direction::destination, "Korva sim unit in:MIDI In");
    ASSERT_TRUE(source && destination);
    EXPECT_EQ(source->stringProperty(Property::model), QString("Korva sim unit out"));
    EXPECT_EQ(source->stringProperty(Property::name), QString("MIDI Out"));
    EXPECT_EQ(destination->stringProperty(Property::model), QString("Korva sim unit in"));
    EXPECT_EQ(destination->stringProperty(Property::name), QString("MIDI In"));

    // The directions cross: the host reads from the program's "out" and writes to its "in".
    openHost("Korva sim unit out:MIDI Out", "Korva sim unit in:MIDI In");
    send({0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7});
    ASSERT_TRUE(waitFor([&] { return received_.size() == 1; }));
    EXPECT_EQ(received_[0], (ByteBuffer{0xF0, 0x7E, 0x7F, 0x21, 0x0A, 0x01, 0x00, 0x02, 0x05, 0x00, 0x1F, 0x01, 0x00,
                                        0x03, 0x00, 0x2A, 0x01, 0xF7}));

    sim_.terminate();
    ASSERT_TRUE(sim_.waitForFinished(5000));
    EXPECT_EQ(sim_.exitCode(), 0);
}
