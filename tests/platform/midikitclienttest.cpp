// The client-side kit classes on the in-memory MIDI service: listing,
// properties, input ports and their read event, packet lists, and both ways of
// sending, with the errors each call reports.
#include "bytebufferprint.h"

#include "platform/midikit/hexencoding.h"
#include "platform/midikit/memorymidiservice.h"
#include "platform/midikit/midiclient.h"
#include "platform/midikit/midikiterror.h"
#include "platform/midikit/midiport.h"
#include "platform/midikit/scopedmidiservice.h"
#include "platform/midikit/sysexsendrequest.h"

#include <gtest/gtest.h>

#include <string>

using namespace midikit;
using Call = MidiService::Call;
using Kind = MidiService::SendKind;

namespace {

// Googletest builds a new fixture for each test, so endpoints, injected failures and sent messages
// never carry over from one test to the next.
class MidiKitClient : public ::testing::Test {
protected:
    MemoryMidiService memory;
    // Declared after memory so that it is destroyed first, while the service it refers to still
    // exists. The clients below take no service argument; they reach memory through this scope.
    ScopedMidiService scope{memory};

    // A client with "outport" and "inport", as the back end makes them.
    struct Ready {
        MidiClient client;
        MidiPort out;
        MidiPort in;
    };
    // Returned by pointer because the ports are QObjects, which can be neither copied nor moved.
    // Errors are not checked here; a test that depends on the set-up sees them in its own
    // expectations.
    std::unique_ptr<Ready> ready()
    {
        auto r = std::make_unique<Ready>();
        r->client.init("CoreMIDI");
        r->client.createOutputPort("outport", r->out);
        r->client.createInputPort("inport", r->in);
        return r;
    }
};

// Records every read event as "source: packet | packet".
struct ReadLog {
    std::vector<std::string> rows;
    // The connection captures this log by address, so the log must stay in place for as long as
    // the port can still deliver.
    void attach(MidiPort& port)
    {
        QObject::connect(&port, &MidiPort::read, [this](const MidiEndpointPtr& from, const MidiPacketList& list) {
            // Source 5 with the packets F8 and FA gives "5: F8 | FA": the bar goes before each
            // packet but the first, and each byte brings its own leading space. An empty packet
            // adds no bytes, so alone it gives "5:".
            std::string row = std::to_string(from->uniqueId()) + ":";
            for (int i = 0; i < list.count(); ++i) {
                const auto& b = list.item(i).dataMemory();
                row += i ? " |" : "";
                for (std::uint8_t byte : b.bytes())
                    row += " " + encodingToHex(QByteArray(1, char(byte))).toStdString();
            }
            rows.push_back(row);
        });
    }
};

}  // namespace

TEST_F(MidiKitClient, init_gives_a_handle_only_when_the_MIDI_system_exists_and_the_call_succeeds)
{
    MidiClient ok;
    ok.init("CoreMIDI");
    EXPECT_NE(ok.handle(), 0u);
    EXPECT_EQ(ok.lastError(), 0);
    EXPECT_EQ(memory.sessions(), std::vector<QString>{"CoreMIDI"});

    // An arbitrary code, here and in the other tests: the service's own error must reach lastError
    // unchanged, not be mapped to one of the kit's.
    memory.setFailure(Call::clientInit, 77);
    MidiClient failed;
    failed.init("CoreMIDI");
    EXPECT_EQ(failed.handle(), 0u);
    EXPECT_EQ(failed.lastError(), 77);
    memory.clearFailures();

    // No call fails here; the system is simply absent, and the kit then reports its own
    // invalidClient.
    memory.setAvailable(false);
    MidiClient none;
    none.init("CoreMIDI");
    EXPECT_EQ(none.handle(), 0u);
    EXPECT_EQ(none.lastError(), err::invalidClient);
    // The refresh goes on after a failed init: every later call reports, none crashes.
    MidiPort port;
    none.createOutputPort("outport", port);
    EXPECT_EQ(none.lastError(), err::invalidClient);
    EXPECT_FALSE(port.isCreated());
    EXPECT_EQ(none.numberOfSources(), 0);
    EXPECT_EQ(none.getDestination(0), nullptr);
    EXPECT_EQ(none.findObjectByUniqueId(1), nullptr);
}

TEST_F(MidiKitClient, port_creation_reports_its_error_on_the_client_and_leaves_the_port_uncreated)
{
    MidiClient client;
    client.init("CoreMIDI");
    MidiPort out, in;
    // The same port object is used for the failed and the repeated attempt, which shows that a
    // failure leaves it fit for another try.
    memory.setFailure(Call::createPort, -50);
    client.createOutputPort("outport", out);
    EXPECT_EQ(client.lastError(), -50);
    EXPECT_FALSE(out.isCreated());
    memory.clearFailures();
    client.createOutputPort("outport", out);
    client.createInputPort("inport", in);
    EXPECT_EQ(client.lastError(), 0);
    EXPECT_TRUE(out.isCreated() && !out.isInput() && in.isInput());
    EXPECT_NE(in.handle(), 0u);
    // Three creation calls but two entries: the failed one left nothing behind in the service, so
    // "inport" stands at index 1.
    ASSERT_EQ(memory.ports().size(), 2u);
    EXPECT_EQ(memory.ports()[1], std::make_pair(MidiService::Direction::source, QString("inport")));
}

TEST_F(MidiKitClient, endpoints_are_listed_in_order_and_their_properties_are_read_live)
{
    const auto a = memory.addSource("A", "M");
    // No name and no model at all, unlike the destination below, whose model is present but empty.
    // The table checks that the two cases stay distinct.
    const auto b = memory.addSource(std::nullopt, std::nullopt);
    const auto d = memory.addDestination("D", "");
    MidiClient client;
    client.init("CoreMIDI");
    ASSERT_EQ(client.numberOfSources(), 2);
    ASSERT_EQ(client.numberOfDestinations(), 1);
    EXPECT_EQ(client.getSource(0)->uniqueId(), a);
    EXPECT_EQ(client.getSource(1)->uniqueId(), b);
    // An index past the end or below zero gives null rather than an error to catch, so callers can
    // test the pointer.
    EXPECT_EQ(client.getSource(2), nullptr);
    EXPECT_EQ(client.getSource(-1), nullptr);
    const auto dest = client.getDestination(0);
    EXPECT_EQ(dest->uniqueId(), d);
    EXPECT_FALSE(dest->isSource());

    struct Row {
        MidiEndpointPtr endpoint;
        Property key;
        std::optional<QString> value;
        int error;
    };
    // Fetched once and kept for the rest of the test, so the later reads through ea show what an
    // old endpoint object does after a change.
    const auto ea = client.getSource(0), eb = client.getSource(1);
    const Row rows[] = {
        {ea, Property::name, QString("A"), 0},
        {ea, Property::model, QString("M"), 0},
        {eb, Property::name, std::nullopt, err::unknownProperty},  // absent is not empty
        {dest, Property::model, QString(""), 0},
        {ea, Property::connectionUniqueId, std::nullopt, err::unknownProperty},  // not a text
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.endpoint->stringProperty(r.key), r.value);
        EXPECT_EQ(r.endpoint->lastError(), r.error);
    }

    // The rename is made in the service, not through ea. Seeing "A2" proves that the endpoint asks
    // the service on each read and holds no cached name.
    memory.setName(a, "A2");
    EXPECT_EQ(ea->stringProperty(Property::name), QString("A2"));
    // The object outlives the endpoint it stands for: reads give no value and an error, while the
    // client's count drops from 2 to 1.
    memory.removeEndpoint(a);
    EXPECT_EQ(ea->stringProperty(Property::name), std::nullopt);
    EXPECT_EQ(ea->lastError(), err::unknownEndpoint);
    EXPECT_EQ(client.numberOfSources(), 1);
}

TEST_F(MidiKitClient, connection_data_comes_back_byte_for_byte_with_big_endian_ids)
{
    // Four bytes per ID, highest byte first: 0x01020304 becomes 01 02 03 04, -1 becomes FF FF FF
    // FF in two's complement, and 0 becomes 00 00 00 00.
    EXPECT_EQ(MemoryMidiService::connectionIds({0x01020304, -1, 0}),
              QByteArray::fromHex("01020304ffffffff00000000"));
    const auto s = memory.addSource("S");
    MidiClient client;
    client.init("CoreMIDI");
    const auto e = client.getSource(0);
    // Before any data is set the property is absent, which must differ from the empty value set at
    // the end.
    EXPECT_EQ(e->binaryProperty(Property::connectionUniqueId), std::nullopt);
    // 7 takes four bytes, 00 00 00 07, and two more follow, six in all. The kit must return them
    // as they are and not cut the data to whole IDs.
    const QByteArray odd = MemoryMidiService::connectionIds({7}) + QByteArray("\x01\x02", 2);  // trailing short group
    memory.setConnectionData(s, odd);
    EXPECT_EQ(e->binaryProperty(Property::connectionUniqueId), odd);
    EXPECT_EQ(e->lastError(), 0);
    // The mirror of the text table in the test above: a text property cannot be read as binary.
    EXPECT_EQ(e->binaryProperty(Property::name), std::nullopt);
    memory.setConnectionData(s, QByteArray());
    EXPECT_EQ(e->binaryProperty(Property::connectionUniqueId), QByteArray());  // held, but empty
}

TEST_F(MidiKitClient, find_object_by_unique_id_finds_sources_and_destinations_and_nothing_else)
{
    const auto s = memory.addSource("S");
    const auto d = memory.addDestination("D");
    memory.addSource("chosen", "", 0x7F000001);
    MidiClient client;
    client.init("CoreMIDI");
    struct Row {
        std::int32_t id;
        std::optional<QString> name;
        int error;
    };
    // One table serves both outcomes: a null result is turned into an absent name, so the misses
    // compare against nullopt. A hit must also set the error to 0.
    const Row rows[] = {
        {s, QString("S"), 0},
        {d, QString("D"), 0},
        {0x7F000001, QString("chosen"), 0},
        {0, std::nullopt, err::objectNotFound},
        {12345, std::nullopt, err::objectNotFound},
    };
    for (const Row& r : rows) {
        const auto found = client.findObjectByUniqueId(r.id);
        EXPECT_EQ(found ? found->stringProperty(Property::name) : std::nullopt, r.name) << r.id;
        EXPECT_EQ(client.lastError(), r.error) << r.id;
    }
    // A result of 0 means the endpoint was refused; the table shows that no object is found under
    // 0, so it cannot be mistaken for an ID.
    EXPECT_EQ(memory.addSource("dup", "", 0x7F000001), 0);  // an ID is never given twice
    // s does exist, so the null result can come only from the injected failure.
    memory.setFailure(Call::findObject, 3);
    EXPECT_EQ(client.findObjectByUniqueId(s), nullptr);
    EXPECT_EQ(client.lastError(), 3);
}

TEST_F(MidiKitClient, an_input_port_reads_each_delivery_as_one_packet_list_from_every_source_connected)
{
    const auto a = memory.addSource("A");
    const auto b = memory.addSource("B");
    auto r = ready();
    ReadLog log;
    log.attach(r->in);
    memory.inject(a, ByteBuffer{0xF8});  // nothing connected yet
    r->in.connectSource(r->client.getSource(0));
    EXPECT_EQ(r->in.lastError(), 0);
    // One injection of three packets must arrive as one read with three items. The message split
    // over the last two stays split, F0 7E and then 01 F7; the port does not join them.
    memory.inject(a, {ByteBuffer{0x90, 0x40, 0x7F}, ByteBuffer{0xF0, 0x7E}, ByteBuffer{0x01, 0xF7}});
    memory.inject(b, ByteBuffer{0xFE});  // B is not connected yet
    // Connections accumulate; the same source again still delivers once.
    r->in.connectSource(r->client.getSource(1));
    r->in.connectSource(r->client.getSource(0));
    EXPECT_EQ(r->in.lastError(), 0);
    // Three successful connects but two connections, since A was connected twice. The single row
    // for A's last injection shows that it is not delivered twice either.
    EXPECT_EQ(r->in.connectionCount(), 2);
    memory.inject(b, ByteBuffer{0xF1, 0x23});
    memory.inject(a, std::vector<ByteBuffer>{ByteBuffer{}});  // an empty packet is still a packet
    const std::string sa = std::to_string(a), sb = std::to_string(b);
    // Five injections give three rows: the first F8 and B's FE came before their sources were
    // connected and are dropped, not held back for later.
    EXPECT_EQ(log.rows, (std::vector<std::string>{sa + ": 90 40 7F | F0 7E | 01 F7", sb + ": F1 23", sa + ":"}));
}

TEST_F(MidiKitClient, connect_source_reports_each_error_on_the_port_and_connects_nothing)
{
    const auto s = memory.addSource("S");
    memory.addDestination("D");
    auto r = ready();
    const auto source = r->client.getSource(0);
    MidiPort uncreated;
    struct Row {
        const char* what;
        MidiPort* port;
        MidiEndpointPtr endpoint;
        int error;
    };
    // The error names the side that is wrong: the port in the first two rows, the endpoint in the
    // last two. Each is reported on the port used, not on the client.
    const Row rows[] = {
        {"output port", &r->out, source, err::invalidPort},
        {"uncreated port", &uncreated, source, err::invalidPort},
        {"nothing", &r->in, nullptr, err::unknownEndpoint},
        {"a destination", &r->in, r->client.getDestination(0), err::unknownEndpoint},
    };
    for (const Row& row : rows) {
        row.port->connectSource(row.endpoint);
        EXPECT_EQ(row.port->lastError(), row.error) << row.what;
    }
    memory.setFailure(Call::connectSource, -99);
    r->in.connectSource(source);
    EXPECT_EQ(r->in.lastError(), -99);
    memory.clearFailures();
    // The source pointer is still held, but what it stands for is gone, so connecting must look at
    // the service's present state.
    memory.removeEndpoint(s);
    r->in.connectSource(source);
    EXPECT_EQ(r->in.lastError(), err::unknownEndpoint);
    // Covers all the attempts on this port at once: the null, the destination, the injected
    // failure and the removed source.
    EXPECT_EQ(r->in.connectionCount(), 0);
}

TEST_F(MidiKitClient, ports_and_endpoints_keep_working_after_their_client_is_dropped)
{
    const auto s = memory.addSource("S");
    const auto d = memory.addDestination("D");
    auto client = std::make_unique<MidiClient>();
    client->init("CoreMIDI");
    MidiPort in;
    client->createInputPort("inport", in);
    in.connectSource(client->getSource(0));
    const auto dest = client->getDestination(0);
    ReadLog log;
    // The log is attached while the client still exists; the injection after the client is
    // replaced then has to arrive through the old port and its old connection.
    log.attach(in);
    // A refresh drops the client first and replaces the ports after it.
    client = std::make_unique<MidiClient>();
    memory.inject(s, ByteBuffer{0xF8});
    EXPECT_EQ(log.rows.size(), 1u);
    // The request is built after the client was dropped and has just the endpoint pointer to go
    // by, so that pointer must be enough to reach the destination.
    SysexSendRequest request;
    request.setData(ByteBuffer{0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7});
    request.setDestination(dest);
    request.setLength(6);
    request.send();
    EXPECT_EQ(request.lastError(), 0);
    EXPECT_EQ(memory.sentTo(d), std::vector<ByteBuffer>{request.data()});
}

TEST_F(MidiKitClient, a_port_may_be_destroyed_from_its_own_read_event)
{
    const auto s = memory.addSource("S");
    auto r = ready();
    auto doomed = std::make_unique<MidiPort>();
    r->client.createInputPort("inport", *doomed);
    doomed->connectSource(r->client.getSource(0));
    // Connected after the doomed port to the same source, so it shows that delivery goes on to the
    // others when one port vanishes midway.
    r->in.connectSource(r->client.getSource(0));
    int doomedReads = 0;
    QObject::connect(doomed.get(), &MidiPort::read, [&](const MidiEndpointPtr&, const MidiPacketList&) {
        ++doomedReads;
        // This runs while the port's read signal is still being emitted, so the code that delivers
        // must not touch the port once the signal returns.
        doomed.reset();
    });
    ReadLog log;
    log.attach(r->in);
    // Two packets in one injection count as one read, and FC makes the second. The doomed port
    // sees just the first read, the surviving port both, and one of the two connections remains.
    memory.inject(s, {ByteBuffer{0xF8}, ByteBuffer{0xFA}});
    memory.inject(s, ByteBuffer{0xFC});
    EXPECT_EQ(doomedReads, 1);
    EXPECT_EQ(log.rows.size(), 2u);
    EXPECT_EQ(memory.connectionCount(s), 1);
}

TEST_F(MidiKitClient, a_sysex_send_request_sends_the_first_length_bytes_as_one_message_or_reports_why_not)
{
    const auto d = memory.addDestination("D");
    const auto s = memory.addSource("S");
    auto r = ready();
    const auto dest = r->client.findObjectByUniqueId(d);
    const auto source = r->client.findObjectByUniqueId(s);
    const ByteBuffer message{0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7};
    struct Row {
        const char* what;
        MidiEndpointPtr destination;
        std::int64_t length;
        int error;
        std::vector<ByteBuffer> sent;
    };
    // The length alone decides what goes out: 2 sends F0 7E although no F7 follows, while 7 is
    // refused because the message holds six bytes. Nothing is sent in part when a row reports an
    // error.
    const Row rows[] = {
        {"whole", dest, 6, 0, {message}},
        {"shorter length", dest, 2, 0, {ByteBuffer{0xF0, 0x7E}}},
        {"length beyond the data", dest, 7, err::invalidParameter, {}},
        {"length 0", dest, 0, err::invalidParameter, {}},
        {"negative length", dest, -1, err::invalidParameter, {}},
        {"no destination", nullptr, 6, err::unknownEndpoint, {}},
        {"a source", source, 6, err::unknownEndpoint, {}},
    };
    for (const Row& row : rows) {
        // Cleared for each row, so that a refused request is compared with an empty record and not
        // with the row before it.
        memory.clearSent();
        SysexSendRequest request;
        request.setData(message);
        request.setDestination(row.destination);
        request.setLength(row.length);
        request.send();
        EXPECT_EQ(request.lastError(), row.error) << row.what;
        EXPECT_EQ(memory.sentTo(d), row.sent) << row.what;
    }
    memory.clearSent();
    SysexSendRequest request;
    request.setData(message);
    request.setDestination(dest);
    request.setLength(6);
    memory.setFailure(Call::sysexSend, 1);
    request.send();
    EXPECT_EQ(request.lastError(), 1);
    memory.clearFailures();
    // Sent again without setting anything anew: a failed send leaves the request's data,
    // destination and length in place. One recorded message shows that the failed attempt sent
    // nothing.
    request.send();
    ASSERT_EQ(memory.sent().size(), 1u);
    EXPECT_EQ(memory.sent()[0].kind, Kind::sysexRequest);
    // The request still holds its destination, but the endpoint is looked up when sending, so its
    // removal is noticed.
    memory.removeEndpoint(d);
    request.send();
    EXPECT_EQ(request.lastError(), err::unknownEndpoint);
}

TEST_F(MidiKitClient, fill_list_keeps_packets_in_order_and_refuses_oversized_ones_or_an_injected_failure)
{
    MidiPacketList list;
    EXPECT_TRUE(list.fillList({MidiPacket(ByteBuffer{0x90, 0x40, 0x7F}), MidiPacket(ByteBuffer{0xF8}, 42)}));
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(1).dataMemory(), (ByteBuffer{0xF8}));
    EXPECT_EQ(list.item(1).timeStamp(), 42u);
    // An index out of range gives an empty packet instead of failing, on both sides of the list.
    EXPECT_TRUE(list.item(2).dataMemory().empty());
    EXPECT_TRUE(list.item(-1).dataMemory().empty());
    // A packet of exactly maxPacketSize bytes is still accepted; one byte more, in the next call,
    // is not.
    EXPECT_TRUE(list.fillList({MidiPacket(ByteBuffer(MidiPacketList::maxPacketSize))}));
    // One oversized packet refuses the whole list. The count of 0 shows that the valid F8 is not
    // kept and that the packet from the call before is gone too.
    EXPECT_FALSE(list.fillList({MidiPacket(ByteBuffer{0xF8}), MidiPacket(ByteBuffer(MidiPacketList::maxPacketSize + 1))}));
    EXPECT_EQ(list.count(), 0);
    memory.setFailure(Call::fillList, 1);
    EXPECT_FALSE(list.fillList({MidiPacket(ByteBuffer{0xF8})}));
    EXPECT_EQ(list.count(), 0);
}

TEST_F(MidiKitClient, client_send_sends_each_packet_as_one_message_through_an_output_port)
{
    const auto d = memory.addDestination("D");
    const auto s = memory.addSource("S");
    auto r = ready();
    const auto dest = r->client.findObjectByUniqueId(d);
    MidiPacketList list;
    // The empty packet in the middle is no message, so three packets lead to two sends, in their
    // order. An input port, by contrast, does deliver an empty packet.
    list.fillList({MidiPacket(ByteBuffer{0x90, 0x40, 0x7F}), MidiPacket(ByteBuffer{}), MidiPacket(ByteBuffer{0xF8})});
    r->client.send(r->out, dest, list);
    EXPECT_EQ(r->client.lastError(), 0);
    EXPECT_EQ(memory.sentTo(d), (std::vector<ByteBuffer>{{0x90, 0x40, 0x7F}, {0xF8}}));
    // The kind separates this path from a SysexSendRequest, which the service records as
    // sysexRequest.
    EXPECT_EQ(memory.sent()[0].kind, Kind::packet);

    memory.clearSent();
    // Never initialised, so its handle is missing although the port and the destination passed
    // with it are good.
    MidiClient noHandle;
    MidiPort uncreated;
    struct Row {
        const char* what;
        MidiClient* client;
        const MidiPort* port;
        MidiEndpointPtr destination;
        int error;
    };
    // Each row has one wrong part and the others right, so the expected error has a single cause.
    // Here errors land on the client, also when the port is at fault.
    const Row rows[] = {
        {"client without handle", &noHandle, &r->out, dest, err::invalidClient},
        {"input port", &r->client, &r->in, dest, err::invalidPort},
        {"uncreated port", &r->client, &uncreated, dest, err::invalidPort},
        {"no destination", &r->client, &r->out, nullptr, err::unknownEndpoint},
        {"a source", &r->client, &r->out, r->client.findObjectByUniqueId(s), err::unknownEndpoint},
    };
    for (const Row& row : rows) {
        row.client->send(*row.port, row.destination, list);
        EXPECT_EQ(row.client->lastError(), row.error) << row.what;
    }
    memory.setFailure(Call::packetSend, 8);
    r->client.send(r->out, dest, list);
    EXPECT_EQ(r->client.lastError(), 8);
    // Nothing has been cleared since before the table, so this covers the five refused rows as
    // well as the injected failure.
    EXPECT_TRUE(memory.sent().empty());
}

TEST(MidiKitHex, encoding_to_hex_gives_two_upper_case_digits_per_byte)
{
    EXPECT_EQ(encodingToHex(QByteArray()), QString());
    // The input is written in lower case, so the capitals come from the encoder. 0A and 00 show
    // that leading zeros are kept: five bytes give ten digits.
    EXPECT_EQ(encodingToHex(QByteArray::fromHex("f07e0a00ff")), QString("F07E0A00FF"));
}
