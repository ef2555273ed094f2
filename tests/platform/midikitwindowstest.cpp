// The Windows-style device classes on the in-memory MIDI service: device
// lists, opening by index with its events, message assembly on input, short
// and long sends, loss counters and the errors each call reports.
#include "bytebufferprint.h"

#include "platform/midikit/hexencoding.h"
#include "platform/midikit/memorymidiservice.h"
#include "platform/midikit/midikiterror.h"
#include "platform/midikit/scopedmidiservice.h"
#include "platform/midikit/windowsmidi.h"
#include "platform/midikit/windowsmidiinput.h"
#include "platform/midikit/windowsmidioutput.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace midikit;
using Call = MidiService::Call;

namespace {

// Lets the tables write messages as hex text. QByteArray::fromHex skips characters that are not
// hex digits, so "f1 34" gives the two bytes F1 34, and an empty string gives an empty buffer.
ByteBuffer bytes(const char* hex)
{
    const QByteArray b = QByteArray::fromHex(hex);
    return ByteBuffer(std::span(reinterpret_cast<const std::uint8_t*>(b.constData()), static_cast<std::size_t>(b.size())));
}

// Records the input device's events as "data 90 40 7F", "long F0..F7", ...
struct EventLog {
    QStringList rows;
    // The slots write through this, so the log must stay at its address and outlive any event of
    // the input. Numbers are not padded: 5 is logged as "5" and 0x40 as "40", which is the form
    // the expected rows use.
    void attach(WindowsMidiInput& in)
    {
        const auto h = [](int v) { return QString::number(v, 16).toUpper(); };
        QObject::connect(&in, &WindowsMidiInput::deviceData,
                         [this, h](int, int b, int c, int d) { rows << "data " + h(b) + " " + h(c) + " " + h(d); });
        QObject::connect(&in, &WindowsMidiInput::deviceError,
                         [this, h](int, int b, int c, int d) { rows << "error " + h(b) + " " + h(c) + " " + h(d); });
        QObject::connect(&in, &WindowsMidiInput::deviceLongData,
                         [this](int, const QByteArray& s) { rows << "long " + encodingToHex(s); });
        QObject::connect(&in, &WindowsMidiInput::deviceLongError,
                         [this](int, const QByteArray& s) { rows << "longerror " + encodingToHex(s); });
        QObject::connect(&in, &WindowsMidiInput::deviceOpen, [this] { rows << "open"; });
        QObject::connect(&in, &WindowsMidiInput::deviceClose, [this] { rows << "close"; });
    }
};

class MidiKitWindows : public ::testing::Test {
protected:
    MemoryMidiService memory;
    // Declared after memory, so the scope ends before the service it refers to. Devices built
    // without a service argument work on memory while it lasts.
    ScopedMidiService scope{memory};
};

}  // namespace

TEST_F(MidiKitWindows, the_device_lists_name_sources_as_inputs_and_destinations_as_outputs_in_order)
{
    // The destination is added between sources to show that inputs and outputs are numbered
    // separately: B is input 1 although it was added third. A source without a name still takes an
    // index and shows an empty name.
    memory.addSource("A");
    memory.addDestination("Out");
    memory.addSource("B");
    memory.addSource(std::nullopt);
    const WindowsMidi devices;
    EXPECT_EQ(devices.lastError(), 0);
    ASSERT_EQ(devices.numberOfMidiInputDevices(), 3);
    EXPECT_EQ(devices.inputDevice(0).name, "A");
    EXPECT_EQ(devices.inputDevice(1).name, "B");
    EXPECT_EQ(devices.inputDevice(2).name, "");
    // An index just past the end, like the negative one below, gives a device with an empty name.
    EXPECT_EQ(devices.inputDevice(3).name, "");
    ASSERT_EQ(devices.numberOfMidiOutputDevices(), 1);
    EXPECT_EQ(devices.outputDevice(0).name, "Out");
    EXPECT_EQ(devices.outputDevice(-1).name, "");

    memory.setAvailable(false);
    // Built after the service became unavailable, so the error comes from construction; the later
    // idle call must not clear it.
    WindowsMidi none;
    EXPECT_EQ(none.numberOfMidiInputDevices(), 0);
    EXPECT_EQ(none.lastError(), err::winNoDriver);
    none.idle();
    EXPECT_EQ(none.lastError(), err::winNoDriver);
}

TEST_F(MidiKitWindows, an_input_opened_by_index_raises_open_and_close_and_reports_each_error)
{
    const auto a = memory.addSource("A");
    const auto b = memory.addSource("B");
    WindowsMidiInput in;
    EventLog log;
    log.attach(in);
    in.start();
    EXPECT_EQ(in.lastError(), err::winNotOpen);
    // Two sources take the indexes 0 and 1, which makes 2 the first bad one.
    in.open(2, 65536);
    EXPECT_EQ(in.lastError(), err::winBadDeviceId);
    in.open(-1, 65536);
    EXPECT_EQ(in.lastError(), err::winBadDeviceId);
    // A failure code set on the service must reach lastError unchanged. The failed opens up to
    // here raise no event, as the empty log shows.
    memory.setFailure(Call::winInputOpen, 4);
    in.open(1, 65536);
    EXPECT_EQ(in.lastError(), 4);
    memory.clearFailures();
    EXPECT_EQ(log.rows, QStringList());

    in.open(1, 65536);
    EXPECT_EQ(in.lastError(), 0);
    // Index 1 is B, so only B may gain a connection.
    EXPECT_EQ(memory.connectionCount(b), 1);
    EXPECT_EQ(memory.connectionCount(a), 0);
    // An input holds one device at a time, and asking for a different one while open is refused as
    // well.
    in.open(0, 65536);
    EXPECT_EQ(in.lastError(), err::winInputInUse);
    // A failed start leaves the device open: the next start succeeds without another open.
    memory.setFailure(Call::winInputStart, 2);
    in.start();
    EXPECT_EQ(in.lastError(), 2);
    memory.clearFailures();
    in.start();
    EXPECT_EQ(in.lastError(), 0);
    in.close();
    EXPECT_EQ(in.lastError(), 0);
    EXPECT_EQ(memory.connectionCount(b), 0);
    in.close();
    EXPECT_EQ(in.lastError(), err::winNotOpen);
    // The refused second open and the second close add no rows, so one pair remains.
    EXPECT_EQ(log.rows, (QStringList{"open", "close"}));

    memory.setAvailable(false);
    in.open(0, 65536);
    EXPECT_EQ(in.lastError(), err::winNoDriver);
}

TEST_F(MidiKitWindows, dropping_an_open_device_ends_it_without_an_event)
{
    const auto a = memory.addSource("A");
    memory.addDestination("D");
    // Lives outside the block because the slots would still write to it if destroying the devices
    // raised an event.
    EventLog log;
    {
        WindowsMidiInput in;
        log.attach(in);
        in.open(0, 65536);
        in.start();
        WindowsMidiOutput out;
        out.open(0);
        // Connected after the output was opened, so the only "open" row in the log comes from the
        // input.
        QObject::connect(&out, &WindowsMidiOutput::deviceClose, [&] { log.rows << "out close"; });
    }
    // Injected after both devices are gone; a source still connected would show up in the log or
    // in the connection count.
    memory.inject(a, bytes("f8"));
    EXPECT_EQ(log.rows, QStringList{"open"});
    EXPECT_EQ(memory.connectionCount(a), 0);
}

TEST_F(MidiKitWindows, received_bytes_become_short_and_long_messages_and_errors)
{
    struct Row {
        const char* what;
        std::vector<const char*> packets;
        QStringList events;
    };
    // In "90407f4100" the first three bytes complete a note, and 41 00 then reuses the status 90
    // for a second one. In "904080400a" the status 80 arrives after one data byte, so 90 40 is
    // reported as an error with 0 in the missing place, and 80 40 0A follows as a normal message.
    // A real-time F8 inside a sysex comes out first, because the sysex is not finished yet.
    const Row rows[] = {
        {"note on", {"90407f"}, {"data 90 40 7F"}},
        {"two-byte message", {"c005"}, {"data C0 5 0"}},
        {"running status", {"90407f4100"}, {"data 90 40 7F", "data 90 41 0"}},
        {"several messages in one packet", {"b00764f8fe"}, {"data B0 7 64", "data F8 0 0", "data FE 0 0"}},
        {"MTC quarter frames", {"f123", "f1 34"}, {"data F1 23 0", "data F1 34 0"}},
        {"no running status after system common", {"f12324"}, {"data F1 23 0", "error 24 0 0"}},
        {"one-byte system common", {"f6"}, {"data F6 0 0"}},
        {"sysex in one packet", {"f07e7f0601f7"}, {"long F07E7F0601F7"}},
        {"sysex over packets", {"f07e", "7f06", "01f7"}, {"long F07E7F0601F7"}},
        {"real time inside sysex", {"f001f802f7"}, {"data F8 0 0", "long F00102F7"}},
        {"sysex cut off by a status", {"f00102", "90407f"}, {"longerror F00102", "data 90 40 7F"}},
        {"sysex cut off by another sysex", {"f001f002f7"}, {"longerror F001", "long F002F7"}},
        {"stray data byte", {"40"}, {"error 40 0 0"}},
        {"stray end of sysex", {"f7"}, {"error F7 0 0"}},
        {"message cut short", {"904080400a"}, {"error 90 40 0", "data 80 40 A"}},
        {"empty packet", {""}, {}},
    };
    for (const Row& row : rows) {
        // Each row gets its own service and input, so that an unfinished sysex or a running status
        // cannot carry over into the next row.
        MemoryMidiService m;
        const auto s = m.addSource("S");
        WindowsMidiInput in(m);
        EventLog log;
        log.attach(in);
        in.open(0, 65536);
        in.start();
        // Drops the "open" row, which the table does not list.
        log.rows.clear();
        for (const char* p : row.packets)
            m.inject(s, bytes(p));
        EXPECT_EQ(log.rows, row.events) << row.what;
    }
}

TEST_F(MidiKitWindows, input_that_cannot_be_delivered_is_counted_as_lost)
{
    const auto s = memory.addSource("S");
    WindowsMidiInput in;
    EventLog log;
    log.attach(in);
    // The second argument limits the length of a long message; 8 is small enough to test both
    // sides of the limit.
    in.open(0, 8);
    memory.inject(s, {bytes("90407f"), bytes("f8")});  // open, not started
    EXPECT_EQ(memory.eventsLost(), 2);
    in.start();
    // F0 + six data bytes + F7 fits a buffer of 8; one more does not.
    memory.inject(s, bytes("f0010203040506f7"));
    // F0, seven data bytes and F7 make nine bytes, one too many. The whole message counts as one
    // loss with no shortened version delivered, and the C0 05 behind it in the same packet is
    // still decoded.
    memory.inject(s, bytes("f001020304050607f7c005"));
    EXPECT_EQ(memory.dataLost(), 1);
    EXPECT_EQ(log.rows, (QStringList{"open", "long F0010203040506F7", "data C0 5 0"}));
    // Fresh device lists report the same totals, so the counters belong to the service and not to
    // the input that lost the data.
    EXPECT_EQ(WindowsMidi().dataLost(), 1);
    EXPECT_EQ(WindowsMidi().eventsLost(), 2);
}

TEST_F(MidiKitWindows, an_input_may_be_closed_or_destroyed_from_its_own_event)
{
    const auto s = memory.addSource("S");
    // A cut-off sysex gives two events from one byte: the slot acts on the first.
    for (const bool destroy : {false, true}) {
        auto in = std::make_unique<WindowsMidiInput>();
        in->open(0, 65536);
        in->start();
        int seen = 0;
        // Ends the input from inside its own signal, either by closing it or by destroying it.
        const auto act = [&] {
            ++seen;
            if (destroy)
                in.reset();
            else
                in->close();
        };
        QObject::connect(in.get(), &WindowsMidiInput::deviceLongError, act);
        QObject::connect(in.get(), &WindowsMidiInput::deviceData, act);
        // The status 90 cuts off F0 01 and raises the long error, on which the slot acts. The note
        // in the same packet, the F8 in the next packet and the F8 injected afterwards must then
        // reach nobody, so the count stays at 1.
        memory.inject(s, {bytes("f00190407f"), bytes("f8")});
        memory.inject(s, bytes("f8"));
        EXPECT_EQ(seen, 1) << destroy;
        EXPECT_EQ(memory.connectionCount(s), 0) << destroy;
    }
}

TEST_F(MidiKitWindows, an_output_sends_short_messages_of_the_right_length_and_long_data_whole)
{
    const auto d = memory.addDestination("D");
    WindowsMidiOutput out;
    QStringList events;
    QObject::connect(&out, &WindowsMidiOutput::deviceOpen, [&] { events << "open"; });
    QObject::connect(&out, &WindowsMidiOutput::deviceClose, [&] { events << "close"; });
    QObject::connect(&out, &WindowsMidiOutput::deviceDataSent, [&] { events << "sent"; });
    out.sendMessage(0x90, 0x40, 0x7F);
    EXPECT_EQ(out.lastError(), err::winNotOpen);
    // The single destination has index 0, so 1 is already out of range.
    out.open(1);
    EXPECT_EQ(out.lastError(), err::winBadDeviceId);
    out.open(0);
    EXPECT_EQ(out.lastError(), 0);
    out.open(0);
    EXPECT_EQ(out.lastError(), err::winOutputInUse);

    struct Row {
        int status, d1, d2;
        int error;
        const char* sent;  // nullptr: nothing
    };
    // The status decides how many data bytes go out: C0 drops its second argument and F8 drops
    // both. In the row with 0x190, 0x140 and 0x17F the higher bits fall away and 90 40 7F is sent.
    // The rows with an error expect nothing to be sent.
    const Row rows[] = {
        {0x90, 0x40, 0x7F, 0, "90407f"},
        {0xC0, 0x05, 0x7F, 0, "c005"},  // program change takes one data byte
        {0xF8, 0x12, 0x34, 0, "f8"},
        {0xF2, 0x01, 0x02, 0, "f20102"},
        {0x190, 0x140, 0x17F, 0, "90407f"},  // only the low 8 bits count
        {0x40, 0x00, 0x00, err::winInvalidParameter, nullptr},
        {0xF0, 0x00, 0x00, err::winInvalidParameter, nullptr},
        {0xF7, 0x00, 0x00, err::winInvalidParameter, nullptr},
        {0x90, 0x80, 0x00, err::winInvalidParameter, nullptr},  // a data byte may not look like a status
    };
    for (const Row& r : rows) {
        // Cleared for each row, so the comparison sees only what this row sent.
        memory.clearSent();
        out.sendMessage(r.status, r.d1, r.d2);
        EXPECT_EQ(out.lastError(), r.error) << r.status;
        EXPECT_EQ(memory.sentTo(d), r.sent ? std::vector<ByteBuffer>{bytes(r.sent)} : std::vector<ByteBuffer>{})
            << r.status;
    }

    memory.clearSent();
    out.sendData(QByteArray::fromHex("f07e7f1100f7"));
    EXPECT_EQ(out.lastError(), 0);
    ASSERT_EQ(memory.sent().size(), 1u);
    EXPECT_EQ(memory.sent()[0].bytes, bytes("f07e7f1100f7"));
    EXPECT_EQ(memory.sent()[0].kind, MidiService::SendKind::winLong);
    // Empty data is an error, not a send that does nothing.
    out.sendData(QByteArray());
    EXPECT_EQ(out.lastError(), err::winInvalidParameter);
    memory.setFailure(Call::winSendData, 7);
    out.sendData(QByteArray::fromHex("f0f7"));
    EXPECT_EQ(out.lastError(), 7);
    memory.setFailure(Call::winSendMessage, 9);
    out.sendMessage(0x90, 0x40, 0x7F);
    EXPECT_EQ(out.lastError(), 9);
    // The set failures are removed first, so that the next error can only come from the missing
    // device.
    memory.clearFailures();
    memory.removeEndpoint(d);
    out.sendData(QByteArray::fromHex("f0f7"));
    EXPECT_EQ(out.lastError(), err::winBadDeviceId);  // the device went away
    // Closing still succeeds, and raises its event, after the destination was removed.
    out.close();
    EXPECT_EQ(out.lastError(), 0);
    out.close();
    EXPECT_EQ(out.lastError(), err::winNotOpen);
    // Only the first long send is on record; the four failed sends after it left nothing.
    EXPECT_EQ(memory.sent().size(), 1u);
    // One "sent" row, from the accepted long data. The five accepted short messages raise no such
    // event.
    EXPECT_EQ(events, (QStringList{"open", "sent", "close"}));
}
