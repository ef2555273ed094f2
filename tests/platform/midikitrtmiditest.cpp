// The RtMidi service over a private JACK server: what one client sends
// reaches another client's input port, byte for byte and in order, on the Qt
// event thread.
#include "bytebufferprint.h"
#include "jackmidithru.h"
#include "jackserver.h"
#include "waituntil.h"

#include "platform/midikit/midiclient.h"
#include "platform/midikit/midikiterror.h"
#include "platform/midikit/midiport.h"
#include "platform/midikit/rtmidiservice.h"
#include "platform/midikit/sysexsendrequest.h"
#include "platform/midikit/windowsmidi.h"
#include "platform/midikit/windowsmidiinput.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "waituntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <unistd.h>

using namespace midikit;

namespace {

// Scans by index in the chosen direction and returns the first endpoint whose model and name both
// match. Both are compared because two thru clients may offer a port with the same name, as
// "korvathru" and "korvathru2" do with "out". A miss gives nullptr, so callers assert on the
// result before they use it.
MidiEndpointPtr findEndpoint(const MidiClient& client, MidiService::Direction direction, const QString& model,
                             const QString& name)
{
    const bool source = direction == MidiService::Direction::source;
    const int n = source ? client.numberOfSources() : client.numberOfDestinations();
    for (int i = 0; i < n; ++i) {
        auto e = source ? client.getSource(i) : client.getDestination(i);
        if (e && e->stringProperty(Property::model) == model && e->stringProperty(Property::name) == name)
            return e;
    }
    return nullptr;
}

// Builds a 300-byte message: F0, 7D, 297 data bytes and F7. The mask keeps each data byte below
// 0x80, since a set top bit would read as a status and cut the sysex off. Element 2 is 14, and
// element 19 is 133 & 0x7F = 5. The varying values let a comparison show lost or swapped bytes.
ByteBuffer longSysex()
{
    ByteBuffer b(300);
    b.set(0, 0xF0);
    b.set(1, 0x7D);
    for (int i = 2; i < 299; ++i)
        b.set(i, static_cast<std::uint8_t>((i * 7) & 0x7F));
    b.set(299, 0xF7);
    return b;
}

// The short messages the unit and the decoder deal in, each sent as one packet.
std::vector<ByteBuffer> shortMessages()
{
    std::vector<ByteBuffer> m{{0x90, 0x40, 0x7F}, {0x80, 0x40, 0x00}, {0xC0, 0x05}, {0xB0, 0x07, 0x64}};
    // The piece number goes in the high nibble and piece + 1 in the low one, so the eight messages
    // all differ: piece 2 gives 0x23 and piece 7 gives 0x78. All stay below 0x80, as a data byte
    // must.
    for (std::uint8_t piece = 0; piece < 8; ++piece)  // a full MTC quarter-frame cycle
        m.push_back({0xF1, static_cast<std::uint8_t>((piece << 4) | (piece + 1))});
    m.push_back({0xF8});  // clock
    m.push_back({0xFE});  // active sensing
    m.push_back({0xFA});  // start
    m.push_back({0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x21, 0x02, 0x03, 0x04, 0xF7});  // MTC full frame
    return m;
}

// Points libjack at a server name for one test and puts the old one back.
class ServerNameGuard {
public:
    explicit ServerNameGuard(const std::string& name)
    {
        // The old value is copied into a string before setenv runs, because the pointer from
        // getenv may no longer be valid once the variable changes.
        if (const char* old = std::getenv("JACK_DEFAULT_SERVER"))
            previous_ = old;
        ::setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
    }
    // The environment belongs to the whole process, so the variable goes back to its exact former
    // state. One that was unset is removed, not left behind as an empty string.
    ~ServerNameGuard()
    {
        if (previous_)
            ::setenv("JACK_DEFAULT_SERVER", previous_->c_str(), 1);
        else
            ::unsetenv("JACK_DEFAULT_SERVER");
    }

private:
    // Empty when the variable was not set at construction, which is kept apart from a variable set
    // to an empty string.
    std::optional<std::string> previous_;
};

class RtMidiOverJack : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A machine that cannot run the server skips the test, while a server that should run but
        // does not come up fails it. The skip leaves SetUp early with both pointers null, which
        // the resets in TearDown accept.
        if (const std::string why = JackServer::whyUnusable(); !why.empty())
            GTEST_SKIP() << why;
        server_ = std::make_unique<JackServer>();
        ASSERT_TRUE(server_->running()) << "jackd did not come up";
        // Made after the server, because it is a client of it. The name is the model under which
        // the tests look up its ports "in" and "out".
        thru_ = std::make_unique<JackMidiThru>("korvathru");
        ASSERT_TRUE(thru_->active());
    }

    // The thru client goes before the server.
    void TearDown() override
    {
        thru_.reset();
        server_.reset();
    }

    // Declared before thru_, so that implicit destruction also ends the thru client first.
    std::unique_ptr<JackServer> server_;
    std::unique_ptr<JackMidiThru> thru_;
};

}  // namespace

TEST(RtMidiWithoutSystem, a_machine_without_ALSA_or_a_running_JACK_server_gives_a_client_without_handle)
{
    // With ALSA in use the service would not depend on a JACK server, and the missing server set
    // up below would prove nothing.
    if (RtMidiService::probe() == QLatin1String("alsa"))
        GTEST_SKIP() << "this machine has an ALSA sequencer";
    // The process id keeps the name apart from that of a server which happens to be running.
    const std::string name = "korva-no-server-" + std::to_string(::getpid());
    // Set before the service and the client exist, so that they see the unused name. As the first
    // of these locals it is also destroyed last.
    const ServerNameGuard guard(name);
    RtMidiService service;
    MidiClient client(service);
    client.init("CoreMIDI");
    EXPECT_EQ(client.handle(), 0u);
    EXPECT_EQ(client.lastError(), err::invalidClient);
    // A client without a handle can still be called: creating a port reports an error, and the
    // source count is zero.
    MidiPort port;
    client.createOutputPort("outport", port);
    EXPECT_NE(client.lastError(), 0);
    EXPECT_EQ(client.numberOfSources(), 0);
    EXPECT_EQ(WindowsMidi(service).lastError(), err::winNoDriver);
}

TEST_F(RtMidiOverJack, every_byte_sent_by_one_client_arrives_in_order_at_another_on_the_event_thread)
{
    RtMidiService service;
    MidiClient sender(service);
    sender.init("korvasend");
    ASSERT_NE(sender.handle(), 0u);
    MidiPort out;
    sender.createOutputPort("outport", out);
    ASSERT_EQ(sender.lastError(), 0);

    MidiClient receiver(service);
    receiver.init("korvarecv");
    ASSERT_NE(receiver.handle(), 0u);
    MidiPort in;
    receiver.createInputPort("inport", in);
    ASSERT_EQ(receiver.lastError(), 0);

    // JACK port "korvathru:in" is a destination with model "korvathru" and name "in".
    const auto destination = findEndpoint(sender, MidiService::Direction::destination, "korvathru", "in");
    const auto source = findEndpoint(receiver, MidiService::Direction::source, "korvathru", "out");
    // Fatal on a miss, because the lines below dereference both endpoints.
    ASSERT_TRUE(destination && source);
    EXPECT_EQ(destination->deviceName(), QString::fromStdString(thru_->inName()));
    EXPECT_FALSE(source->binaryProperty(Property::connectionUniqueId));
    // The source was found through the receiver and is looked up here through the sender, so an id
    // must mean the same endpoint to both clients of one service.
    ASSERT_TRUE(sender.findObjectByUniqueId(source->uniqueId()));

    std::vector<ByteBuffer> got;
    bool offThread = false;
    QObject::connect(&in, &MidiPort::read, [&](const MidiEndpointPtr& from, const MidiPacketList& packets) {
        // The flag is sticky: a single delivery on another thread keeps it true, whatever the
        // later ones do.
        offThread = offThread || QThread::currentThread() != QCoreApplication::instance()->thread();
        EXPECT_EQ(from->uniqueId(), source->uniqueId());
        for (int i = 0; i < packets.count(); ++i)
            got.push_back(packets.item(i).dataMemory());
    });
    // The slot is connected before the source, so no packet can arrive while nobody listens.
    in.connectSource(source);
    ASSERT_EQ(in.lastError(), 0);

    // The long message heads the list because it is sent first. It takes the sysex request while
    // the short ones go through the output port, so the final comparison also checks the order
    // across both ways of sending.
    std::vector<ByteBuffer> expected{longSysex()};
    SysexSendRequest request;
    request.setData(longSysex());
    request.setDestination(destination);
    request.setLength(300);
    request.send();
    ASSERT_EQ(request.lastError(), 0);
    for (const ByteBuffer& m : shortMessages()) {
        MidiPacketList list;
        ASSERT_TRUE(list.fillList({MidiPacket(m)}));
        sender.send(out, destination, list);
        ASSERT_EQ(sender.lastError(), 0);
        expected.push_back(m);
    }

    // Waiting runs the event loop on this thread, which lets the deliveries happen. The test is >=
    // so that a surplus message ends the wait at once and then fails the exact comparison, instead
    // of running into the time limit.
    EXPECT_TRUE(waitUntil([&] { return got.size() >= expected.size(); }));
    EXPECT_EQ(got, expected);
    EXPECT_FALSE(offThread);
}

TEST_F(RtMidiOverJack, a_windows_input_opened_by_device_index_receives_short_and_long_messages)
{
    RtMidiService service;
    MidiClient sender(service);
    sender.init("korvasend");
    MidiPort out;
    sender.createOutputPort("outport", out);
    const auto destination = findEndpoint(sender, MidiService::Direction::destination, "korvathru", "in");
    ASSERT_TRUE(destination);

    const WindowsMidi devices(service);
    // Stays -1 when no input device carries the thru client's output name, and the assertion below
    // then stops the test before open gets a bad index.
    int index = -1;
    for (int i = 0; i < devices.numberOfMidiInputDevices(); ++i)
        if (devices.inputDevice(i).name == QString::fromStdString(thru_->outName()))
            index = i;
    ASSERT_GE(index, 0);

    WindowsMidiInput input(service);
    int opened = 0;
    std::vector<std::array<int, 3>> shorts;
    std::vector<QByteArray> longs;
    // All slots are in place before open, as the open event is counted without the test running
    // the event loop in between.
    QObject::connect(&input, &WindowsMidiInput::deviceOpen, [&] { ++opened; });
    QObject::connect(&input, &WindowsMidiInput::deviceData,
                     [&](int, int b, int c, int d) { shorts.push_back({b, c, d}); });
    QObject::connect(&input, &WindowsMidiInput::deviceLongData, [&](int, const QByteArray& s) { longs.push_back(s); });
    input.open(index, 65536);
    ASSERT_EQ(input.lastError(), 0);
    input.start();
    ASSERT_EQ(input.lastError(), 0);
    EXPECT_EQ(opened, 1);

    SysexSendRequest request;
    request.setData(longSysex());
    request.setDestination(destination);
    request.setLength(300);
    request.send();
    MidiPacketList list;
    // Two messages travel in one packet list and must come out as two events. The one-byte F8
    // arrives as F8 0 0, with zeros for the data bytes it does not have.
    list.fillList({MidiPacket(ByteBuffer{0x90, 0x40, 0x7F}), MidiPacket(ByteBuffer{0xF8})});
    sender.send(out, destination, list);

    // Here the counts must match exactly. The fatal size check that follows guards the access to
    // longs[0] should the wait have timed out.
    EXPECT_TRUE(waitUntil([&] { return longs.size() == 1 && shorts.size() == 2; }));
    ASSERT_EQ(longs.size(), 1u);
    EXPECT_EQ(ByteBuffer(std::span(reinterpret_cast<const std::uint8_t*>(longs[0].constData()), 300)), longSysex());
    EXPECT_EQ(shorts, (std::vector<std::array<int, 3>>{{0x90, 0x40, 0x7F}, {0xF8, 0, 0}}));
}

TEST_F(RtMidiOverJack, each_connected_source_keeps_delivering_to_the_same_input_port)
{
    // A local, declared before the clients, so it outlives them and is gone before TearDown stops
    // the server.
    JackMidiThru second("korvathru2");
    ASSERT_TRUE(second.active());
    RtMidiService service;
    MidiClient sender(service);
    sender.init("korvasend");
    MidiPort out;
    sender.createOutputPort("outport", out);
    MidiClient receiver(service);
    receiver.init("korvarecv");
    MidiPort in;
    receiver.createInputPort("inport", in);

    std::vector<std::pair<std::int32_t, ByteBuffer>> got;
    QObject::connect(&in, &MidiPort::read, [&](const MidiEndpointPtr& from, const MidiPacketList& packets) {
        for (int i = 0; i < packets.count(); ++i)
            got.emplace_back(from->uniqueId(), packets.item(i).dataMemory());
    });
    const auto first = findEndpoint(receiver, MidiService::Direction::source, "korvathru", "out");
    const auto other = findEndpoint(receiver, MidiService::Direction::source, "korvathru2", "out");
    ASSERT_TRUE(first && other);
    in.connectSource(first);
    in.connectSource(other);
    in.connectSource(first);  // again: still one delivery per message
    EXPECT_EQ(in.lastError(), 0);
    EXPECT_EQ(in.connectionCount(), 2);

    // The destination is looked up anew by model for each send. A failed assertion in here leaves
    // only the lambda, and the test goes on to the checks below.
    const auto send = [&](const char* model, const ByteBuffer& m) {
        MidiPacketList list;
        list.fillList({MidiPacket(m)});
        sender.send(out, findEndpoint(sender, MidiService::Direction::destination, model, "in"), list);
        ASSERT_EQ(sender.lastError(), 0);
    };
    send("korvathru", ByteBuffer{0x90, 0x40, 0x7F});
    send("korvathru2", ByteBuffer{0xF1, 0x12});
    EXPECT_TRUE(waitUntil([&] { return got.size() >= 2; }));
    // One more pass over the event queue after the second message, so that a duplicate delivery
    // already waiting there lands in the list and breaks the comparison.
    QCoreApplication::processEvents();
    // Messages from two sources have no fixed order between them. Sorting by length, longest
    // first, puts the three-byte note before the two-byte quarter frame whichever came first.
    std::sort(got.begin(), got.end(), [](const auto& a, const auto& b) { return a.second.size() > b.second.size(); });
    EXPECT_EQ(got, (std::vector<std::pair<std::int32_t, ByteBuffer>>{{first->uniqueId(), ByteBuffer{0x90, 0x40, 0x7F}},
                                                                     {other->uniqueId(), ByteBuffer{0xF1, 0x12}}}));
}

namespace {

// Needs a size of at least 2; with 1 the closing F7 would replace the F0. A size of 4 gives F0 01
// 02 F7. Data bytes count up and wrap to 0 at 128, so none looks like a status.
ByteBuffer sysexOf(std::size_t size)
{
    ByteBuffer b(size);
    b.set(0, 0xF0);
    for (std::size_t i = 1; i + 1 < size; ++i)
        b.set(static_cast<std::ptrdiff_t>(i), static_cast<std::uint8_t>(i & 0x7F));
    b.set(static_cast<std::ptrdiff_t>(size - 1), 0xF7);
    return b;
}

// Sends the whole buffer in one request and returns the request's error, where 0 means success.
// The tests use it both for sends that must work and for those that must be refused.
int sysexSend(const MidiEndpointPtr& destination, const ByteBuffer& message)
{
    SysexSendRequest request;
    request.setData(message);
    request.setDestination(destination);
    request.setLength(static_cast<std::int64_t>(message.size()));
    request.send();
    return request.lastError();
}

// One client with both ports, wired to the thru client "korvathru".
struct Loop {
    // Creates the ports and looks up both endpoints but does not connect the source; each test
    // does that itself. A failed lookup leaves a null pointer. The slot captures this, so the
    // object must stay at its address, which is why tests hold it as a local or through a
    // unique_ptr.
    explicit Loop(MidiService& service) : client(service)
    {
        client.init("korvaloop");
        client.createOutputPort("outport", out);
        client.createInputPort("inport", in);
        destination = findEndpoint(client, MidiService::Direction::destination, "korvathru", "in");
        source = findEndpoint(client, MidiService::Direction::source, "korvathru", "out");
        QObject::connect(&in, &MidiPort::read, [this](const MidiEndpointPtr&, const MidiPacketList& packets) {
            for (int i = 0; i < packets.count(); ++i)
                got.push_back(packets.item(i).dataMemory());
        });
    }
    // Sends the message and waits until it is back.
    bool roundTrip(const ByteBuffer& message)
    {
        // Earlier messages are cleared so they cannot pass for the new one. The chain stops at a
        // failed send without waiting. The input must be connected to the source beforehand, or
        // the wait runs to its time limit and the result is false.
        got.clear();
        return sysexSend(destination, message) == 0 && waitUntil([&] { return !got.empty(); }) && got.back() == message;
    }

    // Declared before the ports, so they are destroyed before the client they were created on.
    MidiClient client;
    MidiPort out;
    MidiPort in;
    MidiEndpointPtr destination;
    MidiEndpointPtr source;
    std::vector<ByteBuffer> got;
};

}  // namespace

TEST_F(RtMidiOverJack, once_the_server_is_gone_sends_connects_and_new_clients_fail_and_everything_can_be_dropped)
{
    RtMidiService service;
    auto loop = std::make_unique<Loop>(service);
    ASSERT_TRUE(loop->source && loop->destination);
    loop->in.connectSource(loop->source);
    ASSERT_EQ(loop->in.lastError(), 0);
    // Shows that the route works first, so that the errors below can be put down to the killed
    // server.
    ASSERT_TRUE(loop->roundTrip(longSysex()));

    server_->kill();
    EXPECT_NE(sysexSend(loop->destination, longSysex()), 0);
    loop->in.connectSource(loop->source);
    EXPECT_NE(loop->in.lastError(), 0);
    EXPECT_EQ(loop->client.numberOfSources(), 0);
    // The service object is the same one that served the earlier client, yet a new client must end
    // up without a handle.
    MidiClient later(service);
    later.init("korvalater");
    EXPECT_EQ(later.handle(), 0u);
    loop.reset();  // no call reaches the lost clients
}

TEST_F(RtMidiOverJack, a_server_started_again_serves_new_clients_while_the_old_ones_are_dropped_safely)
{
    RtMidiService service;
    auto before = std::make_unique<Loop>(service);
    before->in.connectSource(before->source);
    ASSERT_TRUE(before->roundTrip(longSysex()));

    server_->kill();
    ASSERT_TRUE(server_->start());
    // The new thru client is built before the assignment destroys the old one, which belonged to
    // the killed server.
    thru_ = std::make_unique<JackMidiThru>("korvathru");
    ASSERT_TRUE(thru_->active());

    // Uses the same service while the old loop still exists, so state left from the lost server
    // must not get in the way of a new client.
    Loop after(service);
    ASSERT_TRUE(after.source && after.destination);
    after.in.connectSource(after.source);
    ASSERT_EQ(after.in.lastError(), 0);
    EXPECT_TRUE(after.roundTrip(longSysex()));
    // The old loop goes while the new one is connected, and the round trip that follows shows that
    // this did not disturb the new connection.
    before.reset();
    EXPECT_TRUE(after.roundTrip(shortMessages().front()));
}

TEST_F(RtMidiOverJack, a_port_that_comes_back_under_its_name_is_used_again_by_the_next_connect_and_send)
{
    RtMidiService service;
    Loop loop(service);
    loop.in.connectSource(loop.source);
    ASSERT_TRUE(loop.roundTrip(longSysex()));

    // Only the thru client goes away here and the server keeps running, so the send fails with the
    // error for an unknown endpoint.
    thru_.reset();
    EXPECT_EQ(sysexSend(loop.destination, longSysex()), err::unknownEndpoint);
    loop.in.connectSource(loop.source);
    EXPECT_NE(loop.in.lastError(), 0) << "a connect that delivers nothing reports success";

    thru_ = std::make_unique<JackMidiThru>("korvathru");
    ASSERT_TRUE(thru_->active());
    // The endpoint objects are those found before the port vanished. They are not looked up again,
    // so they have to lead to the new port of the same name.
    loop.in.connectSource(loop.source);
    ASSERT_EQ(loop.in.lastError(), 0);
    // One connection, although connectSource has been called three times for this source.
    EXPECT_EQ(loop.in.connectionCount(), 1);
    EXPECT_TRUE(loop.roundTrip(longSysex()));
}

TEST_F(RtMidiOverJack, a_message_up_to_the_limit_arrives_whole_and_a_longer_one_is_refused)
{
    RtMidiService service;
    Loop loop(service);
    loop.in.connectSource(loop.source);
    // Exactly at the limit, the largest size that must still pass; one byte more is refused below.
    EXPECT_TRUE(loop.roundTrip(sysexOf(kMaxMessageSize)));
    // Expecting a refusal at 65536 bytes also pins kMaxMessageSize below that value.
    EXPECT_EQ(sysexSend(loop.destination, sysexOf(64 * 1024)), err::invalidParameter);
    EXPECT_EQ(sysexSend(loop.destination, sysexOf(kMaxMessageSize + 1)), err::invalidParameter);
    // A refused message must leave the route usable for the next one.
    EXPECT_TRUE(loop.roundTrip(longSysex()));
}
